#pragma once
// What the three programs of the dialogue share: the command line with
// --help and --version, the check of the --screens folder, the signals, a
// run of the dialogue on a console (through the picture recorder when
// pictures are asked for), the report when no screen can be had, and the
// hand-over to the program of another console.
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "ports/console.h"
#include "screen/screen_model.h"
#include "services/quit_signals.h"

namespace numerov {

// numerov runs the stream itself; the consoles that need more than the C
// library are programs of their own, found beside the running one (an
// installed bin/ or a build tree).
inline constexpr const char* stream_program = "numerov";
inline constexpr const char* window_program = "numerov-window";
inline constexpr const char* terminal_program = "numerov-terminal";

// Set by a program that hands over to the terminal's for the automatic
// choice: why the window could not be had, so that the last program's
// report names every reason.
inline constexpr const char* window_refusal_variable = "NUMEROV_WINDOW_REFUSAL";
// Set when the console was chosen automatically (no console option), so that
// the window's program goes on to the terminal's where no display opens.
inline constexpr const char* automatic_choice_variable = "NUMEROV_AUTOMATIC_CONSOLE";

struct ProgramStart {
    CommandLine options;
    // The status to end with at once: a wrong command line, --help, --version.
    std::optional<int> finished;
};

// Reads the command line and answers --help and --version; on a good one,
// ignores SIGPIPE and SIGXFSZ. The program then watches the quit signals
// (a QuitSignals of its own) before it runs anything.
ProgramStart start_program(int argc, char* argv[]);

// Runs the dialogue on `console`, the results file watching `quit`. A
// picture that could not be saved makes a normal end a failure.
int run_on(ScreenModel& screen, Console& console, const QuitWatch& quit, const CommandLine& options);

// Opens a console with `open` and runs the dialogue on it, the console put
// away before this returns; none when it does not open (the reason is then
// in `why_not`). A quit while the console is being set up ends it.
using ConsoleOpener = std::unique_ptr<Console> (*)(const ScreenModel& screen, QuitWatch& quit,
                                                   std::string& why_not);
std::optional<int> run_on_opened(ConsoleOpener open, ScreenModel& screen, QuitWatch& quit,
                                 const CommandLine& options, std::string& why_not);

// The exit status of a run, once its console is put away: what --screens
// saved is said first; a run that a quit signal ended ends by that signal
// instead, as a program that did not catch it would. A failure keeps its
// status, whatever came during its report.
int ended(int status, const QuitSignals& quit_signals);

// Without a screen there is nothing to report on: the report goes to the
// terminal, without its key wait, and standard error says why and what to do.
int report_no_screen(NoScreen what);

// Replaces this process by `program` (one of the names above), with the
// same arguments. Returns only when that cannot be done, with the reason.
std::string hand_over_to(const char* program, char* argv[]);

// hand_over_to, and where that cannot be done the report of `no_screen`
// with the reason in its field `reason`; returns the report's status.
int hand_over_or_report(const char* program, NoScreen no_screen, std::string NoScreen::*reason, char* argv[]);

}  // namespace numerov
