#include "cli/command_line.h"

#include <getopt.h>

#include <string_view>

#include "core/version.h"

#ifndef NUMEROV_RELEASE
#define NUMEROV_RELEASE "unknown"
#endif

namespace numerov {

namespace {

enum Option : int { help = 'h', version = 'V', window = 'w', stream = 's', terminal = 't', screens = 1000, lang = 1001 };

const option long_options[] = {
    {"help", no_argument, nullptr, Option::help},
    {"version", no_argument, nullptr, Option::version},
    {"window", no_argument, nullptr, Option::window},
    {"stream", no_argument, nullptr, Option::stream},
    {"terminal", no_argument, nullptr, Option::terminal},
    {"screens", required_argument, nullptr, Option::screens},
    {"lang", required_argument, nullptr, Option::lang},
    {nullptr, 0, nullptr, 0},
};

// The option getopt_long has just refused, as it was written ("--screens",
// "--nonsense", "-x"): a long one is the word before optind, a short one is
// optopt (which may stand inside a cluster such as -hx).
std::string refused_option(char* const argv[]) {
    std::string_view word = argv[optind - 1];
    if (word.starts_with("--")) return std::string(word.substr(0, word.find('=')));
    return std::string("-") + char(optopt);
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, char* const argv[]) {
    ParsedCommandLine parsed;
    optind = 0;  // 0, not 1: makes glibc reinitialise its state
    opterr = 0;  // the errors are reported by the caller, in one line
    for (;;) {
        const int got = getopt_long(argc, argv, "+:hVwst", long_options, nullptr);
        if (got == -1) break;
        switch (got) {
            case Option::help: parsed.options.help = true; break;
            case Option::version: parsed.options.version = true; break;
            case Option::window: parsed.options.console = ConsoleChoice::Window; break;
            case Option::stream: parsed.options.console = ConsoleChoice::Stream; break;
            case Option::terminal: parsed.options.console = ConsoleChoice::Terminal; break;
            case Option::screens:
                if (*optarg == '\0') {
                    parsed.error = "option '--screens' needs a folder name";
                    return parsed;
                }
                parsed.options.screens_folder = optarg;
                break;
            case Option::lang:
                parsed.options.language = language_named(optarg);
                if (!parsed.options.language) {
                    parsed.error = "unknown language '" + std::string(optarg) + "' for '--lang' (es or en)";
                    return parsed;
                }
                break;
            case ':':
                parsed.error = "option '" + refused_option(argv) + "' needs an argument";
                return parsed;
            default:
                // getopt_long reports an ambiguous long option as an unknown one.
                parsed.error = "unknown option '" + refused_option(argv) + "'";
                return parsed;
        }
    }
    if (optind < argc) {
        parsed.error = "unexpected argument '" + std::string(argv[optind]) + "'";
    }
    return parsed;
}

std::string usage_line() {
    return "usage: numerov [--window | --terminal | --stream] [--screens DIR] [--lang es|en]";
}

std::string help_text(const std::string& doc_folder) {
    std::string text = usage_line();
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
      --screens DIR  save the screen as a PNG in DIR (which must exist) each
                     time a plot is finished, in any console:
                     numerov-0001-calc01-radial-zoom1.png, ...-calc01-density.png
      --lang LANG    the dialogue's language: es (Spanish, the default) or en
                     (English, in the same places on the screen); the answers,
                     the numbers and the results file stay as they are
  -h, --help         print this help and exit
  -V, --version      print the version and exit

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

Exit status:
  0    normal end, and when the window is closed
  1    after a failure report (an arithmetic fault, the end of input, a file
       that cannot be written, a picture that cannot be saved, no display)
  2    a wrong command line
  129  after SIGHUP (the terminal or the connection closed)
  130  after a break (Ctrl+C) or SIGINT
  141  standard output's reader left (a broken pipe)
  143  after SIGTERM
  With the output redirected, a failing standard output is told on standard
  error (exit status 1), and so is every key the stream refuses.

More: the manual page, man numerov (man -l docs/numerov.1 in the source tree),
and the README and the guide to reading a saved file: )";
    text += doc_folder.empty() ? "README.md and\ndocs/reading-results.md in the source tree"
                               : "README.md and\nreading-results.md in " + doc_folder;
    text += "\n";
    return text;
}

std::string version_message() {
    std::string_view dated = version_text;
    if (!dated.empty() && dated.front() == ' ') dated.remove_prefix(1);
    return "numerov " NUMEROV_RELEASE " (" + std::string(dated) + ")\n";
}

}  // namespace numerov
