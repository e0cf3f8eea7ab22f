/*
 * Turns argv into a CommandLine and builds the texts that go with it: usage, help, version, the
 * hand-over options and the line for a run that found no screen. parse_command_line gives
 * cli::read_options an option table and a callback; the callback's text becomes the error, and an
 * empty text means that the option was taken. One table of refusal names serves both
 * hand_over_options, which writes a window refusal as an option, and read_window_refusal, which
 * reads it back. The functions share these constant tables and keep no state of their own.
 */
#include "cli/command_line.h"

#include "cli/program_conventions.h"

#include <string_view>
#include <utility>

namespace numerov {

namespace {

// An option with a short form uses its letter as the id, so that -w and --window arrive as the
// same case. The ids from 1000 on lie above every character code and cannot collide with a letter.
enum Option : int {
    help = 'h', version = 'V', window = 'w', stream = 's', terminal = 't', quiet = 'q', screens = 1000, lang = 1001,
    automatic_choice = 1002, window_refused = 1003,
};

// The hand-over's options, named so that no abbreviation of a user's option
// becomes ambiguous (getopt_long takes those).
constexpr std::string_view automatic_choice_option = "--after-automatic-choice";
// The closing '=' makes option and value a single argument, and lets is_hand_over_option recognise
// it by its beginning.
constexpr std::string_view window_refused_option = "--after-window-refused=";

// The kinds of a window refusal as the hand-over option spells them.
constexpr std::pair<WindowRefusal, std::string_view> refusal_names[] = {
    {WindowRefusal::Missing, "missing"},
    {WindowRefusal::CannotStart, "cannot-start"},
    {WindowRefusal::NoDisplay, "no-display"},
};

// getopt_long wants names without the dashes, hence data() + 2; that works because the view covers
// a whole string literal, which ends in a null character. The window refusal's name is written out
// again because its constant ends in '='. The row of nulls ends the table and must stay last.
const option long_options[] = {
    {"help", no_argument, nullptr, Option::help},
    {"version", no_argument, nullptr, Option::version},
    {"window", no_argument, nullptr, Option::window},
    {"stream", no_argument, nullptr, Option::stream},
    {"terminal", no_argument, nullptr, Option::terminal},
    {"quiet", no_argument, nullptr, Option::quiet},
    {"screens", required_argument, nullptr, Option::screens},
    {"lang", required_argument, nullptr, Option::lang},
    {automatic_choice_option.data() + 2, no_argument, nullptr, Option::automatic_choice},
    {"after-window-refused", required_argument, nullptr, Option::window_refused},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

ParsedCommandLine parse_command_line(int argc, char* const argv[]) {
    ParsedCommandLine parsed;
    CommandLine& options = parsed.options;
    std::string console_option;  // the option that chose the console, as a reader knows it
    // Remembers the console and the spelling that chose it, so that a later conflict can quote
    // both. With --window --terminal the first call stores Window, and the second finds a
    // different console and returns the error before it changes anything. Naming the same console
    // again passes and only updates the spelling.
    auto choose = [&](ConsoleChoice console, const std::string& name) -> std::string {
        if (options.console != ConsoleChoice::Automatic && options.console != console) {
            return "options '" + console_option + "' and '" + name + "' cannot go together: choose one console";
        }
        options.console = console;
        console_option = name;
        return {};
    };
    // No letter in "hVwstq" is followed by a colon, so no short option takes a value; a new one
    // that does needs the colon here as well as required_argument in the table.
    parsed.error = cli::read_options(argc, argv, "hVwstq", long_options, [&](const cli::ReadOption& read) -> std::string {
        switch (read.id) {
            case Option::help: options.help = true; return {};
            case Option::version: options.version = true; return {};
            case Option::window: return choose(ConsoleChoice::Window, read.name);
            case Option::stream: return choose(ConsoleChoice::Stream, read.name);
            case Option::terminal: return choose(ConsoleChoice::Terminal, read.name);
            case Option::quiet: options.quiet = true; return {};
            case Option::screens:
                // getopt_long accepts "--screens=" as a value that is present but empty, so it has
                // to be caught here. Whether the folder exists is not looked at.
                if (*read.argument == '\0') return "option '--screens' needs a folder name";
                options.screens_folder = read.argument;
                return {};
            case Option::lang:
                options.language = language_named(read.argument);
                if (!options.language) return "unknown language '" + std::string(read.argument) + "' for '--lang' (es or en)";
                return {};
            case Option::automatic_choice: options.handed_over.automatic = true; return {};
            case Option::window_refused:
                if (read_window_refusal(read.argument, options.handed_over)) return {};
                return "unknown value '" + std::string(read.argument) + "' for '--after-window-refused'";
            default: return "unknown option '" + read.name + "'";
        }
    });
    // The window and the terminal show the counter on the screen, as the
    // program always has; leaving it out is for the text that scripts read.
    if (parsed.error.empty() && options.quiet &&
        (options.console == ConsoleChoice::Window || options.console == ConsoleChoice::Terminal)) {
        // Tested after the whole line has been read, so that -q -t and -t -q are refused alike.
        // The automatic choice passes, since it may still turn out to be the stream.
        // console_option is set by now, because only choose selects either of these consoles.
        parsed.error = "option '--quiet' is for the text stream: it cannot go with '" + console_option + "'";
    }
    return parsed;
}

// For an automatic choice whose window failed with NoDisplay and the reason "no display", the
// result is "--after-automatic-choice" and "--after-window-refused=no-display:no display". The
// strings are whole arguments: the reason may hold spaces and is not quoted for a shell.
std::vector<std::string> hand_over_options(const HandedOver& handed_over) {
    std::vector<std::string> options;
    if (handed_over.automatic) options.emplace_back(automatic_choice_option);
    for (const auto& [refusal, name] : refusal_names) {
        // NotTried has no row in refusal_names, so it matches nothing and adds no option. A new
        // kind of refusal needs a row there, or it would be dropped here without a word.
        if (refusal == handed_over.window_refusal) {
            options.push_back(std::string(window_refused_option) + std::string(name) + ":" + handed_over.window_why_not);
        }
    }
    return options;
}

bool is_hand_over_option(std::string_view argument) {
    // One option carries no value and must match entirely; the other is known by its beginning,
    // whatever kind and reason follow.
    return argument == automatic_choice_option || argument.starts_with(window_refused_option);
}

bool read_window_refusal(std::string_view value, HandedOver& handed_over) {
    // Split at the first colon, so the reason may contain more of them: "cannot-start:error: no
    // file" gives CannotStart and "error: no file". For this to hold, no name in refusal_names may
    // contain a colon.
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return false;
    for (const auto& [refusal, name] : refusal_names) {
        // The kind must match in full, not just at its beginning. handed_over is written only
        // after a match, so a false result leaves it as it was.
        if (value.substr(0, colon) != name) continue;
        handed_over.window_refusal = refusal;
        handed_over.window_why_not = value.substr(colon + 1);
        return true;
    }
    return false;
}

std::string usage_line() {
    return "Usage: numerov [--window | --terminal | --stream] [--quiet] [--screens DIR] [--lang es|en]";
}

std::string help_text(const std::string& doc_folder) {
    std::string text = usage_line();
    // The raw string opens with a line break, which ends the usage line, and it stops in the
    // middle of a sentence that the installed or source-tree location completes below.
    text += R"(
       numerov --help | --version

Computes the radial wave function P(r) of one electron in a central potential
by inward Numerov integration, and draws P(r) and the charge density on a
640 x 200 screen with a text dialogue in Spanish (in English with --lang en).

Consoles:
  by default numerov opens a window, unless standard input or output is
  redirected; then it runs as a text stream: it reads the answers one per
  line and writes the dialogue to standard output in UTF-8. Without a
  display (over SSH, say) it shows the screen in the terminal itself.
  -w, --window       always open the window
  -t, --terminal     always show the screen in the terminal: as a picture
                     where the terminal draws sixel or kitty graphics, as
                     characters where it does not
  -s, --stream       always run as a text stream, even on a terminal
                     (at most one of --window, --terminal and --stream)
  -q, --quiet        leave the progress counter's lines (400 down to 2) out
                     of the text stream; every other line stays as it is
                     (the window and the terminal show the counter)
      --screens DIR  save the screen as a PNG in DIR (which must exist) each
                     time a plot is finished, in any console:
                     numerov-0001-calc01-radial-zoom1.png, ...-calc01-density.png
      --lang LANG    the dialogue's language: es (Spanish, the default) or en
                     (English, in the same places on the screen); the answers,
                     the numbers and the results file stay as they are
  -h, --help         print this help and exit
  -V, --version      print the version and exit
      --explore      instead of the dialogue, a live view where the energy
                     moves and P(r), the potential, the nodes and the levels
                     follow; numerov --explore --help tells its options

Keys while an answer is typed:
  Enter ends the answer, Backspace and Del delete, Left, Right, Home and End
  move the cursor, Esc deletes the line, Ins switches insert mode,
  Ctrl+C or Ctrl+Break ends the program. After the density plot any key
  goes on, Ctrl+C too; Ctrl+Break still ends it. In the window and the terminal F12 saves the screen; in the window
  Alt+Enter switches full screen.

In the window:
  dragging with the left button selects text and copies it; Ctrl+Shift+C
  copies the whole screen's text; Ctrl+V, Ctrl+Shift+V or the middle button
  type the clipboard's first line into the answer.

Pictures (F12 and --screens) are 1280 x 960 palette PNGs, the screen in the
window's 4:3 shape (each screen pixel a block of 2 x 4 or 2 x 5 pixels).
Environment:
  NUMEROV_RAW_SCREENSHOTS=1  save the raw 640 x 200 screen as well, beside
                             each picture as NAME-raw.png
  NUMEROV_LANG=en            the dialogue in English, as --lang en (which
                             overrides it); the locale never changes it

Example, as a text stream (401 points, hydrogen 1s, the table saved in psi.txt):
  printf '%s\n' '' 1 1 0 -0.5 30 '' '' '' n psi.txt | numerov
  the same with numerov --quiet prints 21 lines instead of 420

Exit status:
  0    normal end, and when the window is closed
  1    after a failure report (an arithmetic fault, the end of input, a file
       that cannot be written, a picture that cannot be saved, no display)
  2    a wrong command line (it is said in one line on standard error)
  129  after SIGHUP (the terminal or the connection closed)
  130  after a break (Ctrl+C) or SIGINT
  141  standard output's reader left (a broken pipe)
  143  after SIGTERM
  With the output redirected, a failing standard output is told on standard
  error (exit status 1), and so is every key the stream refuses.

More: the manual page, man numerov (man -l docs/numerov.1 in the source tree),
and the README and the guide to reading a saved file: )";
    // The + binds tighter than the ?:, so doc_folder is appended to the second text alone.
    text += doc_folder.empty() ? "README.md and\ndocs/reading-results.md in the source tree"
                               : "README.md and\nreading-results.md in " + doc_folder;
    text += "\n";
    return text;
}

std::string no_screen_message(const NoScreen& what) {
    // A reason that is not empty is the sign that a screen was tried; a caller that tried one must
    // fill in its text, or the message will pass over the attempt.
    const bool window_tried = !what.window_why_not.empty();
    const bool terminal_tried = !what.terminal_why_not.empty();
    // Which end keeps the terminal console from starting, as the user sees it.
    std::string redirected;
    if (!what.input_is_terminal && !what.output_is_terminal) {
        redirected = "standard input and output are not a terminal";
    } else if (!what.input_is_terminal) {
        redirected = "standard input is not a terminal (it is redirected)";
    } else if (!what.output_is_terminal) {
        redirected = "standard output is not a terminal (it is redirected)";
    }
    // A redirected end outranks the terminal's own reason, because it is the cause the user can
    // see and change.
    const std::string terminal_reason = redirected.empty() ? what.terminal_why_not : redirected;
    const std::string stream_advice = "--stream runs it as a text stream (numerov --stream < answers.txt)";

    if (what.asked == ConsoleChoice::Terminal) {
        std::string line = "cannot show the screen in the terminal: " + terminal_reason + "; ";
        // With just the output redirected and the keyboard still there, dropping --terminal is
        // enough, so this advice replaces the one about an answers file.
        if (!what.output_is_terminal && what.input_is_terminal) {
            line += "without --terminal a redirected output runs the text stream, the answers typed here";
        } else {
            line += stream_advice;
        }
        return line;
    }
    // A window that is not there at all or cannot run, or one that found no
    // display to open on.
    const bool window_missing = what.window_refusal == WindowRefusal::Missing;
    std::string line;
    if (!window_tried) {
        line = "no window";
    } else if (window_missing || what.window_refusal == WindowRefusal::CannotStart) {
        line = "no window (" + what.window_why_not + ")";
    } else if (std::string_view(what.window_why_not).starts_with("no display")) {
        // Swaps the opening words and keeps the rest: "no display at :0" becomes "no graphics
        // display at :0". Other reasons go in brackets, so that the line does not say the same
        // thing twice.
        line = "no graphics display" + what.window_why_not.substr(std::string_view("no display").size());
    } else {
        line = "no graphics display (" + what.window_why_not + ")";
    }
    // Someone who asked for the window is told of the terminal as an alternative; terminal_why_not
    // plays no part, so the function returns before it is used.
    if (what.asked == ConsoleChoice::Window) {
        return line + "; --terminal shows the screen in a terminal, " + stream_advice;
    }
    // Reached for the automatic choice, where both screens may have failed and both reasons belong
    // in the line.
    if (terminal_tried) line += ", and no terminal to show the screen in: " + terminal_reason;
    line += "; " + stream_advice;
    // A missing window has already named its package.
    return window_missing ? line : line + ", or run it on a terminal (--terminal) or where a display is";
}

std::string version_message() { return cli::version_text("numerov"); }

}  // namespace numerov
