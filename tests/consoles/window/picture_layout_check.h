#pragma once
// The window's picture rule, written out on its own for the tests to check
// captures against: the largest 4:3 rectangle that fits the window, centred
// (an odd margin pixel right or below), margins black; picture pixel (i, j)
// of a w x h picture shows screen pixel (floor((i + 1/2) 640 / w),
// floor((j + 1/2) 200 / h)).
#include <cstdint>
#include <functional>
#include <string>

#include "consoles/window/x_display.h"

namespace numerov::testing {

// The capture's differences from the screen laid out at the capture's size,
// `screen_rgb(x, y)` being the colour (0xRRGGBB) of screen pixel (x, y);
// empty when there are none.
std::string differences_from_layout(const Capture& capture, const std::function<std::uint32_t(int, int)>& screen_rgb);

}  // namespace numerov::testing
