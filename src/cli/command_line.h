#pragma once
// The program's command line: which console to use, where to keep pictures of
// the plots, or a request for help or the version. Parsing only; main prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"

namespace numerov {

enum class ConsoleChoice { Automatic, Window, Terminal, Stream };

// Why the window could not be had, as the advice depends on it: its program
// is not installed, is there but cannot run, or found no display to open.
enum class WindowRefusal : unsigned char { NotTried, Missing, CannotStart, NoDisplay };

// What the program that handed the run over passes on, as options of the
// programs' own (not in --help): that the console is numerov's automatic
// choice, and why the window could not be had when it was tried.
struct HandedOver {
    bool automatic = false;                         // --after-automatic-choice
    WindowRefusal window_refusal = WindowRefusal::NotTried;  // --after-window-refused=KIND:WHY
    std::string window_why_not;
};

struct CommandLine {
    ConsoleChoice console = ConsoleChoice::Automatic;
    std::optional<std::string> screens_folder;  // --screens DIR
    std::optional<Language> language;           // --lang es|en
    bool quiet = false;                         // --quiet: the stream without its counter
    bool help = false;
    bool version = false;
    HandedOver handed_over;
};

struct ParsedCommandLine {
    CommandLine options;
    // Empty when the command line is good; otherwise the one line that names
    // what is wrong, without the program's name or a line end.
    std::string error;
};

// Parses argv with getopt_long (cli/program_conventions.h). At most one
// console may be chosen: --window --terminal is refused, --stream --stream
// is not; --quiet, which is the stream's, goes with no other console. Not reentrant (getopt's state is global);
// resets it first, so it can be called more than once.
ParsedCommandLine parse_command_line(int argc, char* const argv[]);

// "Usage: numerov [--window | --terminal | --stream] [--quiet] [--screens DIR] [--lang es|en]",
// without a line end.
std::string usage_line();
// The whole text of --help, ending with a line end. `doc_folder` is where
// the README and the guide to reading a saved file are installed; empty for
// a build that is not installed.
std::string help_text(const std::string& doc_folder);
// The text of --version, ending with a line end.
std::string version_message();

// The options that hand `handed_over` on to the next program (none for an
// empty one).
std::vector<std::string> hand_over_options(const HandedOver& handed_over);
// Whether `argument` is one of those options, which the next program gets
// afresh instead.
bool is_hand_over_option(std::string_view argument);
// Reads the value of --after-window-refused (KIND:WHY) into `handed_over`;
// false when it is no such value.
bool read_window_refusal(std::string_view value, HandedOver& handed_over);

// What the program could not open, and why, when it finds no screen to show.
struct NoScreen {
    ConsoleChoice asked = ConsoleChoice::Automatic;
    WindowRefusal window_refusal = WindowRefusal::NotTried;
    std::string window_why_not;    // empty when the window was not tried
    std::string terminal_why_not;  // empty when the terminal was not tried
    bool input_is_terminal = false;
    bool output_is_terminal = false;
};

// The one line (without the program's name or a line end) that says what
// could not be opened, why, and what to do instead: --terminal, --stream, or
// the package that brings the window.
std::string no_screen_message(const NoScreen& what);

}  // namespace numerov
