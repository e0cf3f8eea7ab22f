#pragma once
// Where the 640 x 200 screen lands in a window's output pixels, or in a
// terminal's, and which screen pixel each output pixel shows. Pure, so the
// window and the terminal share it and the rule can be checked on its own.
//
// The picture is the largest 4:3 rectangle that fits the output: with an
// output of W x H pixels it is W wide and floor(3W / 4) high when 3W <= 4H,
// otherwise floor(4H / 3) wide and H high. It is centred, the odd pixel of a
// margin going to the right or bottom: left = floor((W - width) / 2),
// top = floor((H - height) / 2). The margins show palette entry 0.
//
// Scaling is nearest-neighbour with centre sampling: picture pixel d (0 ...
// size - 1 along one axis) shows screen pixel floor((d + 1/2) * source / size),
// the screen pixel under the centre of d.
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

// The source pixel under the centre of picture pixel `destination`; requires
// 0 <= destination < destination_size.
constexpr int source_pixel(int destination, int destination_size, int source_size) {
    return static_cast<int>((2LL * destination + 1) * source_size / (2LL * destination_size));
}

}  // namespace numerov
