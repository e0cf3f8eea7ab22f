/*
 * Turns world coordinates into pixels and back, and builds the window that both directions use.
 * The inner mapping reports an overflow as false, and it becomes a Fault here.
 */
#include "screen/device_mapping.h"

#include <cstdint>
#include <utility>

#include "core/fault.h"
#include "screen/pixel_span.h"

namespace numerov {

namespace {

constexpr Wide last_column = screen_width_px - 1;  // 639: the window's pixel width
constexpr Wide last_row = screen_height_px - 1;    // 199

// round((a - b)·s), b taken as the fixed operand.
[[gnu::always_inline]] inline int mapped(Stored a, Stored b, Stored s) {
    using device_detail::Side;
    int pixel;
    if (!device_detail::device<Side::subtrahend>(a, device_detail::FixedOperands(b, s), pixel)) pixel_overflow();
    return pixel;
}

}  // namespace

void pixel_overflow() { throw Fault(message::overflow); }

bool device_detail::wide_device(Stored a, Stored b, Stored s, int& pixel) {
    const Wide value = (Wide(a) - b) * s;
    // Written as a negated test so that a value that is not a number is refused too.
    if (!(value > -65536 && value < 65536)) return false;
    const Wide rounded = round_half_even(value);
    // Tested after rounding, since that decides the edges: 32767.5 goes to 32768 and is refused,
    // -32768.5 goes to -32768 and passes.
    if (rounded < INT16_MIN || rounded > INT16_MAX) return false;
    pixel = whole_number(rounded);
    return true;
}

int device_coordinate_of(Stored a, Stored b, Stored s) { return mapped(a, b, s); }

PixelPoint pixel_of(const WorldWindow& window, WorldPoint point) {
    if (!window.is_set) return {mapped(point.x, 0, 1), mapped(point.y, 0, 1)};
    // For y the window's top is the first operand, so y2 lands on row 0 and rows grow as y falls.
    return {mapped(point.x, window.x1, window.sx), mapped(window.y2, point.y, window.sy)};
}

WorldPoint world_of(const WorldWindow& window, PixelPoint pixel) {
    return {store(Wide(pixel.x) / window.sx + window.x1), store(Wide(window.y2) - Wide(pixel.y) / window.sy)};
}

WorldWindow window_over_screen(Stored x1, Stored y1, Stored x2, Stored y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    WorldWindow window;
    window.is_set = true;
    window.x1 = x1;
    window.y1 = y1;
    window.x2 = x2;
    window.y2 = y2;
    // With y from -1 to 1, sy is 199 / 2 = 99.5, and y = 0 maps to 99.5, which rounds to row 100.
    window.sx = store(last_column / (Wide(x2) - x1));
    window.sy = store(last_row / (Wide(y2) - y1));
    return window;
}

}  // namespace numerov
