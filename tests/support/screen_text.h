#pragma once
// Reads the text of the screen back from its pixels, so that tests can check
// what a person would read.
#include <string>
#include <vector>

#include "screen/screen_model.h"

namespace numerov::testing {

// The code page 437 characters of text row `row` (1 ... 25), one per cell, its
// trailing blanks dropped. A cell is read as a glyph when its pixels in the
// foreground colour are exactly the glyph's and all others are colour 0; a
// blank cell reads ' ', a cell that shows no glyph reads '\0'.
std::string text_row(const ScreenModel& screen, int row);
// Rows 1 ... 25.
std::vector<std::string> text_rows(const ScreenModel& screen);

}  // namespace numerov::testing
