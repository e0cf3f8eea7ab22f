#pragma once
// What the three programs of the dialogue share: the command line with
// --help and --version, the check of the --screens folder, the signals, a
// run of the dialogue on a console (through the picture recorder when
// pictures are asked for), the choice of the console along the route
// (programs/start/console_route.h) with the hand-over to another console's
// program, and the report when no screen can be had.
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "ports/console.h"
#include "screen/screen_model.h"
#include "services/quit_signals.h"

namespace numerov {

struct ProgramStart {
    CommandLine options;
    // The status to end with at once: a wrong command line, --help, --version.
    std::optional<int> finished;
};

// Reads the command line and answers --help and --version; on a good one,
// ignores SIGPIPE and SIGXFSZ. The program then watches the quit signals
// (a QuitSignals of its own) before it runs anything.
ProgramStart start_program(int argc, char* argv[]);

// How a run of the dialogue ended: its status, and what --screens saved (a
// line to say once the console is put away; empty without --screens).
struct RunEnd {
    int status = 0;
    std::string pictures_summary;
};

// Runs the dialogue on `console`, the results file watching `quit`. A
// picture that could not be saved makes a normal end a failure.
RunEnd run_on(ScreenModel& screen, Console& console, const DescriptorQuitWatch& quit, const CommandLine& options);

// Opens a console with `open` and runs the dialogue on it, the console put
// away before this returns; none when it does not open (the reason is then
// in `why_not`). A quit while the console is being set up ends it.
using ConsoleOpener = std::unique_ptr<Console> (*)(const ScreenModel& screen, DescriptorQuitWatch& quit,
                                                   std::string& why_not);
std::optional<RunEnd> run_on_opened(ConsoleOpener open, const CommandLine& options, QuitSignals& quit,
                                    std::string& why_not);

// A program's own console: the run of the dialogue there, or none with the
// reason in `why_not`.
using OwnConsole = std::optional<RunEnd> (*)(const CommandLine& options, QuitSignals& quit, std::string& why_not);

// The whole of a dialogue program: reads the command line; then, along the
// route from the console wanted, runs `own` where its console is next and
// hands over to the next console's program where another is, until one
// shows the screen or none is left (the report on the terminal, status 1).
// A run that a quit signal ended ends by that signal, as a program that did
// not catch it would.
int console_program_main(ConsoleChoice own, OwnConsole run_own, int argc, char* argv[]);

}  // namespace numerov
