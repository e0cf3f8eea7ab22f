#pragma once
// The text a person reads on the screen, taken back from its pixels: the
// screen keeps no characters, only what they drew. A cell whose pixels are
// exactly one glyph in one colour over colour 0 shows that character; a cell
// of colour 0 alone is a blank, and so is a cell that shows no glyph (a plot
// across it, a cursor mark in two colours).
#include <array>
#include <cstdint>
#include <string>

#include "screen/screen_model.h"

namespace numerov {

// One cell as read back: text (a glyph in one colour, or a blank) or
// graphics (anything else), which only a picture or block characters show.
struct ScreenCell {
    bool is_text = false;
    std::uint8_t code = 32;       // code page 437, when is_text
    std::uint8_t foreground = 0;  // colour number, when is_text (0 for a blank)
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenCells = std::array<ScreenCell, ScreenModel::text_columns * ScreenModel::text_rows>;

// Row and column from 0.
ScreenCell read_screen_cell(const ScreenModel& screen, int row, int column);
ScreenCells read_screen_cells(const ScreenModel& screen);

// The code page 437 code of the cell at `row`, `column` (from 0); 32 for a
// blank and for graphics.
std::uint8_t read_cell(const ScreenModel& screen, int row, int column);

// The cells from `first` to `last` (row * 80 + column, in reading order,
// both included) as UTF-8: the rows' parts joined with line ends, each with
// its trailing blanks dropped.
std::string cells_text(const ScreenModel& screen, int first, int last);

// The whole screen's text the same way, without the empty rows at its end.
std::string screen_text(const ScreenModel& screen);

}  // namespace numerov
