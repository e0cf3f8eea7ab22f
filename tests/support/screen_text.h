#pragma once
// Reads the text of the screen back from its pixels, so that tests can check
// what a person would read.
#include <string>
#include <vector>

#include "screen/screen_model.h"

namespace numerov::testing {

// The code page 437 characters of text row `row` (1 ... 25), one per cell, its
// trailing blanks dropped, read by the rule of read_screen_cell (a glyph in one
// colour over colour 0): a blank cell reads ' ', a cell that shows no glyph
// (graphics) reads '\0'.
std::string text_row(const ScreenModel& screen, int row);
// Rows 1 ... 25.
std::vector<std::string> text_rows(const ScreenModel& screen);

}  // namespace numerov::testing
