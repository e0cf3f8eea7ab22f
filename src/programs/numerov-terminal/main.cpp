// numerov-terminal: numerov's dialogue on its screen in the terminal itself
// (sixel or kitty pictures, or characters), for a terminal without a
// graphics display, as over SSH. Another console named on its command line
// goes to that console's program.
#include <stdlib.h>

#include <string>

#include "consoles/terminal/terminal_console.h"
#include "programs/start/console_program.h"
#include "screen/screen_model.h"

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ProgramStart start = start_program(argc, argv);
    if (start.finished) return *start.finished;
    NoScreen no_screen;
    no_screen.asked = start.options.console;
    if (start.options.console == ConsoleChoice::Window) {
        return hand_over_or_report(window_program, no_screen, &NoScreen::window_why_not, argv);
    }
    if (start.options.console == ConsoleChoice::Stream) {
        return hand_over_or_report(stream_program, no_screen, &NoScreen::terminal_why_not, argv);
    }
    // Why the window could not be had, when numerov or numerov-window tried it first.
    if (const char* refusal = getenv(window_refusal_variable)) no_screen.window_why_not = refusal;
    unsetenv(window_refusal_variable);
    unsetenv(automatic_choice_variable);
    if (no_screen.window_why_not.empty()) no_screen.asked = ConsoleChoice::Terminal;
    ScreenModel screen;
    QuitSignals quit_signals;
    if (const auto status = run_on_opened(open_terminal_console, screen, quit_signals, start.options, no_screen.terminal_why_not)) {
        return ended(*status, quit_signals);
    }
    return report_no_screen(no_screen);
}
