#pragma once
// Which program shows the dialogue next, from one table: the console wanted
// (a console option, the program's own name, or numerov's automatic choice)
// and the one tried last. Each program runs its own console where it is
// next and hands over to the next one's program otherwise, so the three
// programs choose alike and a chain of hand-overs ends.
#include <optional>

#include "cli/command_line.h"

namespace numerov {

// The consoles that are programs of their own: the stream is numerov, the
// window and the terminal need more than the C library.
const char* program_of(ConsoleChoice console);

// The console to try after `tried` (none: the first) for `wanted`; none
// when every console it may have has been tried. The automatic choice is
// the window, then the terminal (numerov takes the stream itself where the
// input or output is redirected).
std::optional<ConsoleChoice> next_console(ConsoleChoice wanted, std::optional<ConsoleChoice> tried);

}  // namespace numerov
