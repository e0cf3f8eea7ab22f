// numerov-levels: the bound-state energies at which the dialogue's by-hand
// search converges, found with the same solver. The command line is read in
// cli/; the states, their table and the --save file come from the library's
// public face (include/numerov/), as any program of its users gets them;
// this prints them and writes the file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <numerov/calculation.h>
#include <numerov/levels.h>
#include <numerov/results_text.h>

#include "cli/levels_command_line.h"
#include "cli/program_conventions.h"
#include "programs/numerov-levels/levels_answer.h"
#include "services/file_replacement.h"

namespace {

using namespace numerov;

constexpr const char* program = "numerov-levels";

namespace exit_code {
constexpr int found = 0;
constexpr int not_found = 1;
}  // namespace exit_code

// One line on standard error; a file name in it cannot break the line.
void say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", program, cli::printable(line).c_str()); }

// A progress line on a terminal once the search has taken half a second.
class ProgressLine {
public:
    ProgressLine() : m_terminal(isatty(STDERR_FILENO) == 1), m_start(Clock::now()) {}
    ~ProgressLine() {
        if (m_shown) std::fputs("\r\033[K", stderr);
    }

    void operator()(int n, int trials) {
        if (!m_terminal) return;
        const auto now = Clock::now();
        if (now - m_start < std::chrono::milliseconds(500)) return;
        if (m_shown && now - m_last < std::chrono::milliseconds(100)) return;
        m_shown = true;
        m_last = now;
        if (n > 0) {
            std::fprintf(stderr, "\r\033[K%s: searching n = %d, trial %d", program, n, trials);
        } else {
            std::fprintf(stderr, "\r\033[K%s: counting the states", program);
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    bool m_terminal;
    bool m_shown = false;
    Clock::time_point m_start, m_last;
};

// Writes the whole text to the file at path, replacing an old file only once
// the new one is whole; the reason it could not, with what became of the
// file, or an empty text.
std::string write_file(const std::string& path, const std::string& bytes) { return write_whole_file(path, bytes); }

int save_state(const LevelsRequest& request, const LevelsAnswer& answer) {
    const std::vector<api::Level>& levels = answer.levels;
    const api::Level* level = nullptr;
    for (const api::Level& l : levels) {
        if (l.n == *request.save_state) level = &l;
    }
    if (level == nullptr || !level->good()) {
        say("state n = " + std::to_string(*request.save_state) + " was not " +
            (level == nullptr || !level->found ? "found"
             : !level->held                    ? "held by its Rmax"
                                               : "resolved by its points") +
            "; " + *request.save_path +
            " not written");
        return exit_code::not_found;
    }
    // The calculation the dialogue makes for this energy and Rmax, then its
    // file, written here, where a failure has the system's reason.
    api::Request asked = answer.asked;
    asked.energy = level->energy;
    asked.rmax = level->rmax;
    const std::string bytes = api::results_text(api::calculate(asked));
    if (const std::string failure = write_file(*request.save_path, bytes); !failure.empty()) {
        say("cannot write " + *request.save_path + ": " + failure);
        return exit_code::not_found;
    }
    return exit_code::found;
}

int run(int argc, char** argv) {
    const LevelsCommandLine parsed = parse_levels_command_line(argc, argv, calculation_options());
    if (!parsed.error.empty()) return cli::refuse(program, parsed.error);
    if (parsed.help || parsed.version) {
        const std::string text = parsed.help ? levels_help_text() : cli::version_text(program);
        return cli::write_standard_output(program, text) ? exit_code::found : cli::output_failed;
    }
    const LevelsRequest& request = parsed.request;

    LevelsAnswer outcome;
    {
        ProgressLine progress_line;
        const api::SearchProgress progress = [&](int n, int trials) { progress_line(n, trials); };
        outcome = answer_levels(request, progress);
    }
    if (outcome.status == 2) return cli::refuse(program, outcome.refusal);
    int status = outcome.status;
    // The table first, then why a state is missing; a failed output does
    // not keep the file asked for from being written.
    if (!cli::write_standard_output(program, outcome.text)) status = exit_code::not_found;
    for (const std::string& message : outcome.messages) say(message);
    if (request.save_path) {
        const int saved = save_state(request, outcome);
        if (saved != exit_code::found) status = saved;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing of a request may end the program by an exception: a fault the
    // search did not turn into a state's message is still said in one line,
    // with the failure report's message the library's error carries.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        say(error.what());
    }
    return exit_code::not_found;
}
