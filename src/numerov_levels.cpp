// numerov-levels: the bound-state energies at which the dialogue's by-hand
// search converges, found with the same solver. The search itself is in
// levels/; this reads the options, prints, and writes the --save file through
// the dialogue's results file and channel.
#include <getopt.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"
#include "levels/level_search.h"
#include "levels/level_table.h"
#include "levels/levels_request.h"
#include "output/results_channel.h"
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"
#include "results/results_file.h"

namespace {

using namespace numerov;

constexpr const char* program = "numerov-levels";

namespace exit_code {
constexpr int found = 0;
// Also the status when standard output or the results file could not be written.
constexpr int not_found = 1;
constexpr int usage = 2;
}  // namespace exit_code

constexpr const char* help_text =
    "Usage: numerov-levels --rmax R (--n LIST | --below E) [OPTION]...\n"
    "Find the bound-state energies at which numerov's by-hand search converges:\n"
    "where 2P(1) - P(2), the start of the radial plot, vanishes and P(r) has\n"
    "n - L - 1 nodes. Numbers are read as the dialogue reads its answers.\n"
    "\n"
    "The calculation (the dialogue's answers):\n"
    "  --kind K        potential: 1 hydrogen-like (default), 2 Orsenda,\n"
    "                  3 Green-Sellin-Zachor, 0 none\n"
    "  --charge Z      nuclear charge (default 1)\n"
    "  --A A --a1 a1 --a2 a2     parameters of kind 2 (default 0)\n"
    "  --H H --D D --electrons N parameters of kind 3 (default 0; D not 0)\n"
    "  --L L           angular momentum, a whole number (default 0)\n"
    "  --points N      point count as the dialogue takes it (default 400: 401)\n"
    "  --rmax R        maximum radius of the grid (needed)\n"
    "Which states:\n"
    "  --n LIST        principal quantum numbers n > L: 1,2,3 or 1..5\n"
    "  --below E       every state of that L with an energy below E (E <= 0)\n"
    "Output:\n"
    "  --format F      table (default) or tsv (shortest round-trip numbers)\n"
    "  --save FILE --state n   also write the dialogue's results file of state n\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when every state was found, 1 when one was not or the file\n"
    "could not be written, 2 for a wrong command line.\n";

// Returns the usage status, so that main can report and leave in one statement.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
    return exit_code::usage;
}

// A progress line on a terminal once the search has taken half a second.
class ProgressLine {
public:
    // Standard error is tested, not standard output, because the line goes there: it still shows
    // when the table is sent to a file.
    ProgressLine() : m_terminal(isatty(STDERR_FILENO) == 1), m_start(Clock::now()) {}
    // The carriage return goes to the start of the line and the escape sequence erases to its end,
    // so the terminal keeps no trace of the progress.
    ~ProgressLine() {
        if (m_shown) std::fputs("\r\033[K", stderr);
    }

    // Called during the search, so it returns early most of the time it has nothing new to show.
    // The first line appears after 500 ms and later ones at least 100 ms apart: with calls at 490,
    // 510, 560 and 620 ms, those at 510 and 620 print.
    void operator()(int n, int trials) {
        if (!m_terminal) return;
        const auto now = Clock::now();
        if (now - m_start < std::chrono::milliseconds(500)) return;
        // m_last holds no print time until a line has been shown, so m_shown must be tested first.
        if (m_shown && now - m_last < std::chrono::milliseconds(100)) return;
        m_shown = true;
        m_last = now;
        // An n of 0 or less stands for the counting step, which belongs to no single state.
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

// Needs both save_state and save_path set. It solves the state once more at the energy found,
// because the file needs the whole wave function.
int save_state(const LevelsRequest& request, const std::vector<Level>& levels) {
    const Level* level = nullptr;
    // The loop does not stop at a match, so the last level with that n is the one saved.
    for (const Level& l : levels) {
        if (l.n == *request.save_state) level = &l;
    }
    // This comes before the file is created, so a state that was not found leaves an existing file
    // as it was.
    if (level == nullptr || !level->found) {
        std::fprintf(stderr, "%s: state n = %d was not found; %s not written\n", program,
                     *request.save_state, request.save_path->c_str());
        return exit_code::not_found;
    }
    // The calculation the dialogue makes for this energy, then its file.
    CalculationInput input = request.input;
    input.energy = level->found->energy;
    const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
    WaveFunction wave(input.point_count);
    run_trial(input, grid, wave);
    PosixFileSystem files;
    SystemClock clock;
    // Creating, writing and closing share the try block, so a Fault from any of them is told with
    // the file's name and becomes status 1.
    try {
        ResultsFileChannel channel(files.create_or_replace(*request.save_path));
        write_results_file(channel, clock, input, grid, wave);
        channel.close();
    } catch (const Fault& fault) {
        std::fprintf(stderr, "%s: %s: %s\n", program, request.save_path->c_str(),
                     std::string(fault.report_message()).c_str());
        return exit_code::not_found;
    }
    return exit_code::found;
}

}  // namespace

int main(int argc, char** argv) {
    // The position in this list is also the code getopt_long returns, and names[got] turns it back
    // into the name for apply_option. An abbreviation such as --el therefore still arrives as
    // "electrons".
    static const char* const names[] = {"kind", "charge", "L",      "A",     "a1",
                                        "a2",   "H",      "D",      "electrons", "points",
                                        "rmax", "n",      "below",  "format", "save",
                                        "state"};
    constexpr int option_count = sizeof names / sizeof names[0];
    // The 16 names take the codes 0 to 15, so help is 16 and version 17. All codes must stay below
    // ':' (58) and '?' (63), which getopt_long returns for errors.
    constexpr int help = option_count, version = option_count + 1;
    std::vector<option> options;
    for (int i = 0; i < option_count; ++i) options.push_back({names[i], required_argument, nullptr, i});
    options.push_back({"help", no_argument, nullptr, help});
    options.push_back({"version", no_argument, nullptr, version});
    // getopt_long finds the end of the table by this entry of zeros.
    options.push_back({nullptr, 0, nullptr, 0});

    LevelsRequest request;
    // Silences getopt's own messages, so that errors are told by usage_error alone.
    opterr = 0;
    for (;;) {
        // getopt_long moves optind on, so the index from before the call is kept for naming the
        // argument in a message.
        const int index = optind;
        // The leading colon in the short options makes a missing value come back as ':' instead of
        // '?', which lets the two errors have different messages.
        const int got = getopt_long(argc, argv, ":", options.data(), nullptr);
        if (got == -1) break;
        // Help and version end the program as soon as they are met, before later options are read
        // and before the request is checked as a whole.
        if (got == help) {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (got == version) {
            std::printf("%s%s\n", program, std::string(version_text).c_str());
            return 0;
        }
        if (got == ':') return usage_error(std::string(argv[index]) + " needs a value");
        if (got == '?') return usage_error("unknown option '" + std::string(argv[index]) + "'");
        if (auto refused = apply_option(request, names[got], optarg)) return usage_error(*refused);
    }
    if (optind < argc) return usage_error("unexpected argument '" + std::string(argv[optind]) + "'");
    // Rules between options can be tested only once all are read, since they may come in any
    // order.
    if (auto refused = check_request(request)) return usage_error(*refused);

    std::vector<Level> levels;
    {
        // The inner block ends the progress line's life before the table is printed, so its
        // destructor clears the terminal line first. The lambda refers to this one object, so the
        // times and the shown flag are not split between copies.
        ProgressLine progress_line;
        const SearchProgress progress = [&](int n, int trials) { progress_line(n, trials); };
        if (request.below) {
            levels = find_levels_below(request.input, *request.below, progress);
        } else {
            for (int n : request.states) levels.push_back(find_level(request.input, n, progress));
        }
    }
    const std::string text = request.format == TableFormat::Tsv ? level_tsv(levels, request.input)
                                                                : level_table(levels, request.input);
    std::fputs(text.c_str(), stdout);
    // The flush makes a failed write show now rather than at exit. The return comes before the
    // save, so no results file is written when the table could not be.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: standard output could not be written\n", program);
        return exit_code::not_found;
    }

    int status = exit_code::found;
    // One missing state is enough for status 1, but the states that were found have been printed
    // all the same.
    for (const Level& level : levels) {
        if (!level.found) status = exit_code::not_found;
    }
    // A successful save does not reset the status: if state 2 is saved but state 3 was not found,
    // the program still ends with 1.
    if (request.save_path) {
        const int saved = save_state(request, levels);
        if (saved != exit_code::found) status = saved;
    }
    return status;
}
