// numerov: the radial wave function of one electron by inward Numerov
// integration. With standard input or output redirected (or a terminal that
// can show nothing but text) it runs as a text stream itself; otherwise it
// hands over to the program that shows the screen: numerov-window where a
// display opens, numerov-terminal in the terminal (over SSH, say). This
// program links neither SDL nor libchafa, and carries its C++ runtime.
#include <stdlib.h>

#include <optional>
#include <string>

#include "consoles/stream/stream_console.h"
#include "core/fault.h"
#include "dialogue/program.h"
#include "programs/start/console_program.h"
#include "screen/screen_model.h"
#include "services/io_mode.h"
#include "services/quit_signals.h"

namespace {

// The run on the text stream, its output written out before this returns.
int run_stream(const numerov::CommandLine& options, const numerov::QuitSignals& quit_signals) {
    using namespace numerov;
    ScreenModel screen;
    StreamConsole console(quit_signals, 0, 1);
    if (options.quiet) console.leave_out_progress();
    const int status = run_on(screen, console, quit_signals, options);
    // An output that failed at its last write-out still changes a normal
    // end; a failure or a signal keeps its own status.
    const std::optional<QuitReason> output_failure = console.finish();
    if (output_failure && status == exit_status::normal) return exit_status_of(*output_failure);
    if (const auto signal = quit_signals.pending(); signal && status == exit_status::normal) {
        return exit_status_of(*signal);
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ProgramStart start = start_program(argc, argv);
    if (start.finished) return *start.finished;
    const CommandLine& options = start.options;

    const bool stream = options.console == ConsoleChoice::Stream ||
                        (options.console == ConsoleChoice::Automatic &&
                         (detect_io_mode().stream() || dumb_terminal(getenv("TERM"))));
    if (stream) {
        QuitSignals quit_signals;
        return ended(run_stream(options, quit_signals), quit_signals);
    }

    // The window where a display opens; the terminal itself where none does
    // and both ends are a terminal.
    unsetenv(window_refusal_variable);
    if (options.console == ConsoleChoice::Automatic) {
        setenv(automatic_choice_variable, "1", 1);
    } else {
        unsetenv(automatic_choice_variable);
    }
    NoScreen no_screen;
    no_screen.asked = options.console;
    if (options.console == ConsoleChoice::Terminal) {
        return hand_over_or_report(terminal_program, no_screen, &NoScreen::terminal_why_not, argv);
    }
    no_screen.window_why_not = hand_over_to(window_program, argv);
    if (options.console == ConsoleChoice::Window) return report_no_screen(no_screen);
    // Automatic, and the window's program is not there.
    setenv(window_refusal_variable, no_screen.window_why_not.c_str(), 1);
    return hand_over_or_report(terminal_program, no_screen, &NoScreen::terminal_why_not, argv);
}
