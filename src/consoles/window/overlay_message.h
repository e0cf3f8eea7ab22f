#pragma once
// A short message the window draws over its picture for a while (the saved
// picture's name), so that it shows in full screen too, where there is no
// title bar. It is the window's own: the screen model never holds it. White
// code page 437 glyphs on black, each glyph pixel a square of `scale` output
// pixels, with a border of 4 * scale; no SDL here.
#include <cstdint>
#include <string_view>
#include <vector>

#include "pictures/picture_layout.h"

namespace numerov {

struct OverlayImage {
    int left_px = 0;  // in the window's output
    int top_px = 0;
    int width_px = 0;
    int height_px = 0;
    std::vector<std::uint32_t> argb;  // row by row
};

inline constexpr std::uint32_t overlay_ink = 0xFFFFFFFFU;
inline constexpr std::uint32_t overlay_paper = 0xFF000000U;

// The message laid over `picture`, at its bottom left, a glyph's height from
// its edges. The scale is the picture's height / 240 (at least 1), smaller
// when the message would not fit across; what does not fit at scale 1 is
// cut off. Empty (0 x 0) when the picture is too small for one glyph.
OverlayImage make_overlay(std::string_view cp437, const PictureLayout& picture);

}  // namespace numerov
