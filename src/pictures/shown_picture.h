#pragma once
// How the 640 x 200 screen is shown in a picture of another size: nearest
// neighbour with centre sampling, picture pixel d (0 ... size - 1 along one
// axis) showing screen pixel floor((d + 1/2) * source / size), the screen
// pixel under the centre of d. The window scales by it, and the saved
// pictures are the screen in the window's 4:3 shape at 1280 x 960, where a
// screen pixel becomes a block of 2 x 4 or 2 x 5 picture pixels.
namespace numerov {

inline constexpr int shown_picture_width_px = 1280;
inline constexpr int shown_picture_height_px = 960;

// The source pixel under the centre of picture pixel `destination`; requires
// 0 <= destination < destination_size.
constexpr int source_pixel(int destination, int destination_size, int source_size) {
    return static_cast<int>((2LL * destination + 1) * source_size / (2LL * destination_size));
}

}  // namespace numerov
