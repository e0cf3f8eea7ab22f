#pragma once
// What numerov and numerov-levels do alike at their command lines, as GNU
// tools do it: options read by getopt_long with the same words for what is
// wrong, a refusal in two lines on standard error and status 2, one version
// text, and a write to standard output that names its failure.
#include <getopt.h>

#include <functional>
#include <string>
#include <string_view>

namespace numerov::cli {

// The status of a command line that is refused, in both programs.
inline constexpr int wrong_command_line = 2;
// The status when --help or --version cannot be written (both programs use 1
// for an output that failed).
inline constexpr int output_failed = 1;

// "numerov-levels 2.2", the copyright line and the licence, ending with a
// line end.
std::string version_text(std::string_view program);

// The text with each control character (below 32, and 127) written as
// \n, \t or \xHH, so that a word from the command line cannot break the
// one line it is quoted in.
std::string printable(std::string_view text);

// "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information.", each
// ending with a line end; the message is made printable.
std::string refusal_text(std::string_view program, std::string_view message);
// Writes refusal_text to standard error and returns wrong_command_line.
int refuse(std::string_view program, std::string_view message);

// Writes the text to standard output and flushes it. When that fails, says
// "PROGRAM: write error: REASON" on standard error and returns false.
bool write_standard_output(std::string_view program, std::string_view text);

// An option as getopt_long returned it: its value (the long option's `val`
// or the short option's letter), its argument (null without one), and its
// name as a reader knows it ("--window" for -w as well as for --win).
struct ReadOption {
    int id = 0;
    const char* argument = nullptr;
    std::string name;
};

// Called for each option in order; returns the reason it is refused, or an
// empty text. The name and argument are valid during the call.
using OptionHandler = std::function<std::string(const ReadOption&)>;

// Reads argv with getopt_long (short options as `short_options` gives them,
// without the leading "+:", which this adds: options end at the first
// operand, and a missing argument is told apart from an unknown option). No
// operands are taken. Returns the first reason the command line is refused,
// empty when it is good:
//   unknown option '--nonsense'       (also for an ambiguous abbreviation)
//   option '--rmax' needs an argument
//   unexpected argument 'extra'
// or what the handler said. Resets getopt's global state first, so it can
// be called more than once; not reentrant.
std::string read_options(int argc, char* const argv[], std::string_view short_options,
                         const option* long_options, const OptionHandler& handle);

}  // namespace numerov::cli
