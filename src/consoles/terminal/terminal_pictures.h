#pragma once
// The screen's pixels as a terminal can show them, encoded by libchafa: one
// picture in the sixel or kitty graphics protocol, or, for a terminal
// without pictures, one block or braille character per text cell with its
// two colours.
#include <string>
#include <vector>

#include "screen/palette.h"
#include "screen/screen_model.h"

namespace numerov {

enum class PictureProtocol : unsigned char { None, Sixel, Kitty };

struct BlockCell {
    char32_t character = U' ';
    Rgb foreground;
    Rgb background;
    friend bool operator==(const BlockCell&, const BlockCell&) = default;
};

// One character per text cell (80 x 25, row by row) that draws the cell's
// 8 x 8 pixels as closely as block and braille characters can.
std::vector<BlockCell> block_cells(const ScreenModel& screen);

// The screen, scaled to `width_px` x `height_px` by the window's sampling
// rule, as RGBA bytes.
std::vector<unsigned char> scaled_rgba(const ScreenModel& screen, int width_px, int height_px);

// The screen, scaled to `width_px` x `height_px` by the window's sampling
// rule, as one sixel picture drawn from the cursor's cell: the screen's 16
// colours as colour registers 0-15 (so that a VT340's 16 registers hold
// them, each exact to the percent sixels give), the picture in bands of 6
// pixel rows, each colour of a band one run-length coded row of sixels; no
// graphics new line after the last band, which would move the picture's
// bottom down to the next band.
std::string sixel_picture(const ScreenModel& screen, int width_px, int height_px);

// The escape sequence that shows an RGBA picture of width_px x height_px over
// `columns` x `rows` cells of `cell_width_px` x `cell_height_px`, drawn from
// the cursor's cell.
std::string picture_sequence(const std::vector<unsigned char>& rgba, int width_px, int height_px, int columns,
                             int rows, int cell_width_px, int cell_height_px, PictureProtocol protocol);

}  // namespace numerov
