#pragma once
// The text a person reads on the screen, taken back from its pixels: the
// screen keeps no characters, only what they drew. A cell whose pixels are
// exactly one glyph in one colour over colour 0 shows that character; a cell
// of colour 0 alone is a blank, and so is a cell that shows no glyph (a plot
// across it, a cursor mark in two colours).
#include <cstdint>
#include <string>

#include "screen/screen_model.h"

namespace numerov {

// The code page 437 code of the cell at `row`, `column` (from 0); 32 for a
// blank.
std::uint8_t read_cell(const ScreenModel& screen, int row, int column);

// The cells from `first` to `last` (row * 80 + column, in reading order,
// both included) as UTF-8: the rows' parts joined with line ends, each with
// its trailing blanks dropped.
std::string cells_text(const ScreenModel& screen, int first, int last);

// The whole screen's text the same way, without the empty rows at its end.
std::string screen_text(const ScreenModel& screen);

}  // namespace numerov
