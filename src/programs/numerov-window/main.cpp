// numerov-window: numerov's dialogue on its screen in a window (SDL2). Where
// numerov chose it for the automatic choice, it hands over to
// numerov-terminal when no display opens; asked for by name or with
// --window, it says so and fails. Another console named on its command line
// goes to that console's program.
#include <stdlib.h>

#include <string>

#include "consoles/window/window_console.h"
#include "programs/start/console_program.h"
#include "screen/screen_model.h"

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ProgramStart start = start_program(argc, argv);
    if (start.finished) return *start.finished;
    NoScreen no_screen;
    no_screen.asked = start.options.console;
    if (start.options.console == ConsoleChoice::Terminal) {
        return hand_over_or_report(terminal_program, no_screen, &NoScreen::terminal_why_not, argv);
    }
    if (start.options.console == ConsoleChoice::Stream) {
        return hand_over_or_report(stream_program, no_screen, &NoScreen::window_why_not, argv);
    }
    const bool automatic = start.options.console == ConsoleChoice::Automatic && getenv(automatic_choice_variable);
    unsetenv(automatic_choice_variable);
    ScreenModel screen;
    QuitSignals quit_signals;
    if (const auto status = run_on_opened(open_window_console, screen, quit_signals, start.options, no_screen.window_why_not)) {
        return ended(*status, quit_signals);
    }
    if (!automatic) {
        no_screen.asked = ConsoleChoice::Window;
        return report_no_screen(no_screen);
    }
    setenv(window_refusal_variable, no_screen.window_why_not.c_str(), 1);
    return hand_over_or_report(terminal_program, no_screen, &NoScreen::terminal_why_not, argv);
}
