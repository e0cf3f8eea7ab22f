#pragma once
// Where the 640 x 200 screen lands in a window's output pixels, or in a
// terminal's, and which screen pixel each output pixel shows. Pure, so the
// window and the terminal share it and the rule can be checked on its own.
//
// The picture is the largest 4:3 rectangle that fits the output: with an
// output of W x H pixels it is W wide and floor(3W / 4) high when 3W <= 4H,
// otherwise floor(4H / 3) wide and H high. It is centred, the odd pixel of a
// margin going to the right or bottom: left = floor((W - width) / 2),
// top = floor((H - height) / 2). The margins are black, whatever the
// screen's background, so that the edge of the screen shows.
//
// Scaling is shown_picture.h's centre sampling (source_pixel).
#include "pictures/shown_picture.h"

namespace numerov {

struct PictureLayout {
    int left_px = 0;
    int top_px = 0;
    int width_px = 0;
    int height_px = 0;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

constexpr PictureLayout layout_picture(int output_width_px, int output_height_px) {
    PictureLayout layout;
    if (3 * output_width_px <= 4 * output_height_px) {
        layout.width_px = output_width_px;
        layout.height_px = 3 * output_width_px / 4;
    } else {
        layout.width_px = 4 * output_height_px / 3;
        layout.height_px = output_height_px;
    }
    layout.left_px = (output_width_px - layout.width_px) / 2;
    layout.top_px = (output_height_px - layout.height_px) / 2;
    return layout;
}

}  // namespace numerov
