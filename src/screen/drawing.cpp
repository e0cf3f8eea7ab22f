#include "screen/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/fault.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

constexpr Wide last_column = ScreenModel::width_px - 1;  // 639: the window's pixel width
constexpr Wide last_row = ScreenModel::height_px - 1;    // 199

// Nearest integer, halves to even.
Wide round_half_even(Wide value) {
    const Wide below = std::floor(value);
    const Wide fraction = value - below;  // exact: below has no more bits than value
    if (fraction > 0.5L) return below + 1;
    if (fraction < 0.5L) return below;
    return std::fmod(below, Wide{2}) == 0 ? below : below + 1;
}

// A device coordinate: a signed 16-bit integer.
int device_coordinate(Wide value) {
    const Wide rounded = round_half_even(value);
    if (rounded < INT16_MIN || rounded > INT16_MAX) throw Fault(message::overflow);
    return static_cast<int>(rounded);
}

}  // namespace

Drawing& Drawing::operator=(const Drawing& other) {
    m_window = other.m_window;
    m_pen = other.m_pen;
    m_pen_world = other.m_pen_world;
    return *this;
}

void Drawing::require_graphics() const {
    if (!m_screen->graphics_active()) throw Fault(message::illegal_function_call);
}

int Drawing::colour_or_foreground(std::optional<int> colour) const {
    return colour.value_or(m_screen->foreground_colour());
}

void Drawing::set_pen(PixelPoint pixel, WorldPoint world) {
    m_pen = pixel;
    m_pen_world = m_window.is_set ? std::optional(world) : std::nullopt;
}

// A world point for a pixel through the window: the inverse of the mapping.
WorldPoint Drawing::world_of(PixelPoint pixel) const {
    return {store(Wide(pixel.x) / m_window.sx + m_window.x1),
            store(Wide(m_window.y2) - Wide(pixel.y) / m_window.sy)};
}

void Drawing::reset_pen() {
    m_pen = screen_centre;
    m_pen_world.reset();
}

void Drawing::reset() {
    m_window = WorldWindow{};
    reset_pen();
}

void Drawing::set_world_window(Stored x1, Stored y1, Stored x2, Stored y2) {
    require_graphics();
    if (x1 == x2 || y1 == y2) throw Fault(message::illegal_function_call);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    m_window.is_set = true;
    m_window.x1 = x1;
    m_window.y1 = y1;
    m_window.x2 = x2;
    m_window.y2 = y2;
    m_window.sx = store(last_column / (Wide(x2) - x1));
    m_window.sy = store(last_row / (Wide(y2) - y1));
    m_pen_world = world_of(m_pen);
}

PixelPoint Drawing::to_pixels(WorldPoint point) const {
    if (!m_window.is_set) return {device_coordinate(point.x), device_coordinate(point.y)};
    // The products are formed from the single operands at full width and
    // rounded only to the pixel.
    return {device_coordinate((Wide(point.x) - m_window.x1) * m_window.sx),
            device_coordinate((Wide(m_window.y2) - point.y) * m_window.sy)};
}

std::optional<WorldPoint> Drawing::pen_world_position() const {
    if (!m_window.is_set) return std::nullopt;
    return m_pen_world.value_or(world_of(m_pen));
}

void Drawing::move_pen(WorldPoint point) {
    require_graphics();
    set_pen(to_pixels(point), point);
}

void Drawing::draw_line(std::optional<WorldPoint> start, WorldPoint end, std::optional<int> colour) {
    require_graphics();
    if (start) move_pen(*start);
    const PixelPoint from = m_pen;
    const PixelPoint to = to_pixels(end);
    set_pen(to, end);
    trace_line(from, to, colour_or_foreground(colour));
}

// The line is traced from its left end along its major axis, one pixel per
// step, both end pixels lit. The minor coordinate of step c is
// floor(c·m/M + 3/4) (M, m the major and minor extents): it advances as soon
// as the exact line is a quarter pixel beyond it. This is the error-term rule
// e = 4m - M, step when e >= 0 (then e += 4(m - M), else e += 4m), written in
// closed form so that only the steps on the screen need be visited; the pixels
// off the screen are skipped, and the visible ones are those of the whole line.
void Drawing::trace_line(PixelPoint from, PixelPoint to, int colour) {
    ScreenModel& screen = *m_screen;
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

void Drawing::draw_circle(WorldPoint centre, Stored radius, std::optional<int> colour) {
    require_graphics();
    const PixelPoint middle = to_pixels(centre);
    set_pen(middle, centre);
    if (radius < 0) throw Fault(message::illegal_function_call);
    // Only the x scale sizes the circle; the vertical squeeze is s(t) below.
    const Wide pixel_radius = round_half_even(m_window.is_set ? Wide(radius) * m_window.sx : Wide(radius));
    if (pixel_radius >= 32768) throw Fault(message::overflow);
    const int ink = colour_or_foreground(colour);
    ScreenModel& screen = *m_screen;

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

void Drawing::plot_point(WorldPoint point, std::optional<int> colour) {
    require_graphics();
    const PixelPoint pixel = to_pixels(point);
    set_pen(pixel, point);
    if (ScreenModel::on_screen(pixel.x, pixel.y)) {
        m_screen->set_pixel(pixel.x, pixel.y, colour_or_foreground(colour));
    }
}

}  // namespace numerov
