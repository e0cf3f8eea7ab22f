#pragma once
// The screen's pixels as the rasterisers write them: 640 x 200 colour
// numbers, row by row from the top, each row from the left.
#include <cstddef>
#include <cstdint>
#include <span>

namespace numerov {

inline constexpr int screen_width_px = 640;
inline constexpr int screen_height_px = 200;

using PixelSpan = std::span<std::uint8_t, std::size_t{screen_width_px} * screen_height_px>;

inline constexpr bool on_screen(int x, int y) {
    return x >= 0 && x < screen_width_px && y >= 0 && y < screen_height_px;
}

// The place of pixel (x, y) in the span.
inline constexpr std::ptrdiff_t pixel_index(int x, int y) { return std::ptrdiff_t{y} * screen_width_px + x; }

}  // namespace numerov
