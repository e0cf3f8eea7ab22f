// numerov: the radial wave function of one electron by inward Numerov
// integration. With standard input or output redirected (or a terminal that
// can show nothing but text) it runs as a text stream itself; otherwise it
// hands over to the program that shows the screen: numerov-window where a
// display opens, numerov-terminal in the terminal (over SSH, say). This
// program links neither SDL nor libchafa, and carries its C++ runtime.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/explore_command_line.h"
#include "consoles/stream/stream_console.h"
#include "core/fault.h"
#include "dialogue/program.h"
#include "programs/start/console_program.h"
#include "programs/start/hand_over.h"
#include "screen/screen_model.h"
#include "services/quit_signals.h"

namespace {

// The run on the text stream, its output written out before this returns.
std::optional<numerov::RunEnd> run_stream(const numerov::CommandLine& options, numerov::QuitSignals& quit_signals,
                                          std::string&) {
    using namespace numerov;
    ScreenModel screen;
    StreamConsole console(quit_signals, 0, 1);
    if (options.quiet) console.leave_out_progress();
    RunEnd end = run_on(screen, console, quit_signals, options);
    // An output that failed at its last write-out still changes a normal
    // end; a failure or a signal keeps its own status.
    const std::optional<QuitReason> output_failure = console.finish();
    if (output_failure && end.status == exit_status::normal) {
        end.status = exit_status_of(*output_failure);
    } else if (const auto signal = quit_signals.pending(); signal && end.status == exit_status::normal) {
        end.status = exit_status_of(*signal);
    }
    return end;
}

// The explore view is a program of its own beside this one (it links
// cairo): replaced by it, with the same arguments; returns only on failure.
int hand_over_to_explore(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const numerov::ProgramRefusal refusal = numerov::run_beside("numerov-explore", "numerov", "numerov", arguments);
    std::fprintf(stderr, "numerov: %s\n", refusal.why.c_str());
    return numerov::exit_status::failure;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (numerov::asks_for_explore(argc, argv)) return hand_over_to_explore(argc, argv);
    return numerov::console_program_main(numerov::ConsoleChoice::Stream, run_stream, argc, argv);
}
