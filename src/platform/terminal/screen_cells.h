#pragma once
// Reads the 80 x 25 text cells back out of the screen's pixels, so that a
// terminal can show text as characters: a cell whose pixels are one glyph of
// the font in one colour over colour 0 is that character; a cell of colour 0
// alone is a blank; anything else (a curve, an axis, a tick through a cell)
// is graphics, which only a picture or block characters can show.
#include <array>
#include <cstdint>

#include "screen/screen_model.h"

namespace numerov {

struct ScreenCell {
    bool is_text = false;
    std::uint8_t code = 32;       // code page 437, when is_text
    std::uint8_t foreground = 0;  // colour number, when is_text
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenCells = std::array<ScreenCell, ScreenModel::text_columns * ScreenModel::text_rows>;

// Row and column from 0.
ScreenCell read_cell(const ScreenModel& screen, int row, int column);
ScreenCells read_cells(const ScreenModel& screen);

}  // namespace numerov
