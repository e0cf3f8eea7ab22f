#include "screen/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/fault.h"

namespace numerov {
namespace {

constexpr Wide last_column = ScreenModel::width_px - 1;  // 639: the window's pixel width
constexpr Wide last_row = ScreenModel::height_px - 1;    // 199

void require_graphics(const ScreenModel& screen) {
    if (!screen.graphics_active()) throw Fault(message::illegal_function_call);
}

// Nearest integer, halves to even.
Wide round_half_even(Wide value) {
    const Wide below = wide_floor(value);
    const Wide fraction = value - below;  // exact: below has no more bits than value
    if (fraction > Wide(0.5f)) return below + 1;
    if (fraction < Wide(0.5f)) return below;
    return wide_fmod(below, Wide{2}) == 0 ? below : below + 1;
}

// A device coordinate: a signed 16-bit integer.
int device_coordinate(Wide value) {
    const Wide rounded = round_half_even(value);
    if (rounded < INT16_MIN || rounded > INT16_MAX) throw Fault(message::overflow);
    return static_cast<int>(rounded);
}

int colour_or_foreground(const ScreenModel& screen, std::optional<int> colour) {
    return colour.value_or(screen.foreground_colour());
}

void set_pen(ScreenModel& screen, PixelPoint pixel, WorldPoint world) {
    DrawingState& state = screen.drawing();
    state.pen = pixel;
    state.pen_world = state.window.is_set ? std::optional(world) : std::nullopt;
}

// A world point for a pixel through the window: the inverse of the mapping.
WorldPoint world_of(const WorldWindow& window, PixelPoint pixel) {
    return {store(Wide(pixel.x) / window.sx + window.x1),
            store(Wide(window.y2) - Wide(pixel.y) / window.sy)};
}

}  // namespace

void set_world_window(ScreenModel& screen, Stored x1, Stored y1, Stored x2, Stored y2) {
    require_graphics(screen);
    if (x1 == x2 || y1 == y2) throw Fault(message::illegal_function_call);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    DrawingState& state = screen.drawing();
    WorldWindow& window = state.window;
    window.is_set = true;
    window.x1 = x1;
    window.y1 = y1;
    window.x2 = x2;
    window.y2 = y2;
    window.sx = store(last_column / (Wide(x2) - x1));
    window.sy = store(last_row / (Wide(y2) - y1));
    state.pen_world = world_of(window, state.pen);
}

PixelPoint to_pixels(const ScreenModel& screen, WorldPoint point) {
    const WorldWindow& window = screen.drawing().window;
    if (!window.is_set) return {device_coordinate(point.x), device_coordinate(point.y)};
    // The products are formed from the single operands at full width and
    // rounded only to the pixel.
    return {device_coordinate((Wide(point.x) - window.x1) * window.sx),
            device_coordinate((Wide(window.y2) - point.y) * window.sy)};
}

std::optional<WorldPoint> pen_world_position(const ScreenModel& screen) {
    const DrawingState& state = screen.drawing();
    if (!state.window.is_set) return std::nullopt;
    return state.pen_world.value_or(world_of(state.window, state.pen));
}

void move_pen(ScreenModel& screen, WorldPoint point) {
    require_graphics(screen);
    set_pen(screen, to_pixels(screen, point), point);
}

void draw_line(ScreenModel& screen, std::optional<WorldPoint> start, WorldPoint end,
               std::optional<int> colour) {
    require_graphics(screen);
    if (start) move_pen(screen, *start);
    const PixelPoint from = screen.drawing().pen;
    const PixelPoint to = to_pixels(screen, end);
    set_pen(screen, to, end);
    trace_line(screen, from, to, colour_or_foreground(screen, colour));
}

// The line is traced from its left end along its major axis, one pixel per
// step, both end pixels lit. The minor coordinate of step c is
// floor(c·m/M + 3/4) (M, m the major and minor extents): it advances as soon
// as the exact line is a quarter pixel beyond it. This is the error-term rule
// e = 4m - M, step when e >= 0 (then e += 4(m - M), else e += 4m), written in
// closed form so that only the steps on the screen need be visited; the pixels
// off the screen are skipped, and the visible ones are those of the whole line.
void trace_line(ScreenModel& screen, PixelPoint from, PixelPoint to, int colour) {
    if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
    const std::int64_t dx = to.x - from.x;  // >= 0
    const std::int64_t dy = to.y - from.y;
    const std::int64_t step_y = dy < 0 ? -1 : 1;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    auto light = [&](std::int64_t x, std::int64_t y) {
        if (ScreenModel::on_screen(static_cast<int>(x), static_cast<int>(y))) {
            screen.set_pixel(static_cast<int>(x), static_cast<int>(y), colour);
        }
    };
    if (dx > ady) {
        const std::int64_t first = std::max<std::int64_t>(0, -from.x);
        const std::int64_t last = std::min<std::int64_t>(dx, ScreenModel::width_px - 1 - from.x);
        for (std::int64_t c = first; c <= last; ++c) {
            light(from.x + c, from.y + step_y * ((4 * c * ady + 3 * dx) / (4 * dx)));
        }
        return;
    }
    if (ady == 0) {
        light(from.x, from.y);
        return;
    }
    // Steps c whose row from.y + step_y·c lies on the screen.
    const std::int64_t first = step_y > 0 ? std::max<std::int64_t>(0, -from.y)
                                          : std::max<std::int64_t>(0, from.y - (ScreenModel::height_px - 1));
    const std::int64_t last = step_y > 0 ? std::min<std::int64_t>(ady, ScreenModel::height_px - 1 - from.y)
                                         : std::min<std::int64_t>(ady, from.y);
    for (std::int64_t c = first; c <= last; ++c) {
        light(from.x + (4 * c * dx + 3 * ady) / (4 * ady), from.y + step_y * c);
    }
}

void draw_circle(ScreenModel& screen, WorldPoint centre, Stored radius, std::optional<int> colour) {
    require_graphics(screen);
    const PixelPoint middle = to_pixels(screen, centre);
    set_pen(screen, middle, centre);
    if (radius < 0) throw Fault(message::illegal_function_call);
    // Only the x scale sizes the circle; the vertical squeeze is s(t) below.
    const WorldWindow& window = screen.drawing().window;
    const Wide pixel_radius = round_half_even(window.is_set ? Wide(radius) * window.sx : Wide(radius));
    if (pixel_radius >= 32768) throw Fault(message::overflow);
    const int ink = colour_or_foreground(screen, colour);

    // The vertical offset of a horizontal distance t: t·107/256, halves up.
    auto squeeze = [](int t) { return (107 * t + 128) / 256; };
    auto light = [&](int dx, int dy) {
        const int x = middle.x + dx, y = middle.y + dy;
        if (ScreenModel::on_screen(x, y)) screen.set_pixel(x, y, ink);
    };
    auto light_eight = [&](int u, int v) {
        const int su = squeeze(u), sv = squeeze(v);
        for (int sign_x : {-1, 1}) {
            for (int sign_y : {-1, 1}) {
                light(sign_x * v, sign_y * su);
                light(sign_x * u, sign_y * sv);
            }
        }
    };
    // The integer midpoint rule on one octant, mirrored eight ways.
    int u = 0;
    int v = static_cast<int>(pixel_radius);
    int d = 1 - v;
    for (;;) {
        light_eight(u, v);
        if (u >= v) break;
        if (d >= 0) {
            d += 2 - 2 * v;
            --v;
        }
        d += 2 * u + 3;
        ++u;
    }
}

void plot_point(ScreenModel& screen, WorldPoint point, std::optional<int> colour) {
    require_graphics(screen);
    const PixelPoint pixel = to_pixels(screen, point);
    set_pen(screen, pixel, point);
    if (ScreenModel::on_screen(pixel.x, pixel.y)) {
        screen.set_pixel(pixel.x, pixel.y, colour_or_foreground(screen, colour));
    }
}

}  // namespace numerov
