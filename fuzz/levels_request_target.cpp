// numerov-levels' requests: any options and values, read and answered as
// the program does it. Every request must end with a status of the
// program's and say why when it is not 0: a refused command line (2) has
// its one line, a request answered (0 or 1) has its table with a line per
// state, and 1 comes with a line for each state not found or not held. No
// request may raise an exception or abort.
//
// Input: words separated by zero bytes; a word whose first byte is k in
// 1 ... 32 starts with the table's k-th word (options and values at their
// edges), the rest of its bytes following. To stay fast, a
// request of more than 41 points, or of more than 3 states, is read but not
// searched.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/levels_command_line.h"
#include "cli/program_conventions.h"
#include "programs/numerov-levels/levels_answer.h"
#include "report.h"

namespace {

const char* const words[] = {
    "--kind", "--charge", "--L", "--A", "--a1", "--a2", "--H", "--D", "--electrons", "--points",
    "--rmax", "--n", "--below", "--format", "--save", "--state", "--help", "-V", "auto", "tsv",
    "1..3", "1e38", "-1e38", "0", "1", "2", "3", "-0.5", "1e-45", "30", "--", "--rmax=",
};
constexpr std::size_t word_count = sizeof words / sizeof words[0];
constexpr int largest_points = 41;
constexpr std::size_t most_states = 3;

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

std::size_t line_count(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> argument_words{"numerov-levels"};
    for (std::size_t at = 0; at <= input.size();) {
        std::size_t end = input.find('\0', at);
        if (end == std::string_view::npos) end = input.size();
        std::string_view word = input.substr(at, end - at);
        std::string expanded;
        const unsigned first = word.empty() ? 0 : static_cast<unsigned char>(word.front());
        if (first >= 1 && first <= word_count) {
            expanded = words[first - 1];
            word.remove_prefix(1);
        }
        expanded += word;
        argument_words.push_back(expanded);
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : argument_words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const numerov::LevelsCommandLine parsed =
        numerov::parse_levels_command_line(static_cast<int>(argument_words.size()), argv.data(),
                                           numerov::calculation_options());
    if (!parsed.error.empty()) {
        // Status 2 and its one line, then the line that points to --help,
        // whatever bytes the words held.
        const std::string said = numerov::cli::refusal_text("numerov-levels", parsed.error);
        if (line_count(said) != 2 || said.back() != '\n') {
            fuzzing::disagreement("levels request", input, said, "two lines");
        }
        return 0;
    }
    if (parsed.help || parsed.version) return 0;  // status 0, the fixed texts
    const numerov::LevelsRequest& request = parsed.request;
    const auto asked = numerov::request_of(request);
    if (const std::string* refusal = std::get_if<std::string>(&asked)) {
        const std::string said = numerov::cli::refusal_text("numerov-levels", *refusal);
        if (line_count(said) != 2 || said.back() != '\n') {
            fuzzing::disagreement("levels request", input, said, "two lines");
        }
        return 0;
    }
    if (numerov::api::point_count_of(std::get<numerov::api::Request>(asked)) > largest_points ||
        request.states.size() > most_states) {
        return 0;
    }

    const numerov::LevelsAnswer outcome = numerov::answer_levels(request);
    if (outcome.status == 2) {
        if (!one_line(outcome.refusal)) fuzzing::disagreement("levels request", input, outcome.refusal, "one line");
        return 0;
    }
    if (outcome.status != 0 && outcome.status != 1) {
        fuzzing::disagreement("levels request", input, std::to_string(outcome.status), "status 0 or 1");
    }
    if ((outcome.status == 1) != !outcome.messages.empty()) {
        fuzzing::disagreement("levels request", input, std::to_string(outcome.messages.size()) + " messages",
                              outcome.status == 1 ? "a message for status 1" : "no message for status 0");
    }
    for (const std::string& message : outcome.messages) {
        if (!one_line(message)) fuzzing::disagreement("levels request", input, message, "one line");
    }
    if (outcome.levels.empty()) fuzzing::disagreement("levels request", input, "no state", "a line at least");
    if (line_count(outcome.text) != outcome.levels.size() + 1 || outcome.text.back() != '\n') {
        fuzzing::disagreement("levels request", input, outcome.text, "a header and a line per state");
    }
    for (const numerov::api::Level& level : outcome.levels) {
        if (!level.good() && level.message.empty()) {
            fuzzing::disagreement("levels request", input, "a state without its reason", "a message");
        }
    }
    return 0;
}
