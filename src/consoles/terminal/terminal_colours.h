#pragma once
// How a screen colour is asked of a terminal: one table per kind of terminal
// colour, so every cell and every picture of the terminal console picks its
// colours the same way.
#include <string>

#include "screen/palette.h"

namespace numerov {

enum class TerminalColourDepth : unsigned char {
    Sixteen,    // the 16 colours of SGR 30-37/90-97 and 40-47/100-107
    Indexed,    // the 256-colour palette of SGR 38;5;n
    TrueColour, // 24-bit SGR 38;2;r;g;b
};

// COLORTERM=truecolor or 24bit gives TrueColour; a TERM naming 256 colours
// gives Indexed; anything else Sixteen.
TerminalColourDepth colour_depth_of(const char* colorterm, const char* term);

// The terminal colour index (0 ... 15) of the nearest of the 16 standard
// colours: exact for every colour of the screen's palette.
int sixteen_colour_index(Rgb colour);
// The nearest colour of the 256-colour palette's 6 x 6 x 6 cube and grey ramp
// (indexes 16 ... 255, whose values are fixed; 0 ... 15 vary by terminal).
int indexed_colour_index(Rgb colour);

// The SGR parameters ("38;2;170;0;0", "31", ...) that select the colour as
// foreground or as background.
std::string sgr_colour(TerminalColourDepth depth, Rgb colour, bool background);

}  // namespace numerov
