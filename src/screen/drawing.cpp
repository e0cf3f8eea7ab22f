/*
 * Maps world points to pixels through the current window, has the rasterisers light them, and
 * leaves the pen on the last point reached. The window, pen and circle stamp are held by reference
 * in the screen's own state, so drawings made for the same screen share them. The batch operations
 * check the graphics mode once, and an unmappable point ends the run: the earlier points are drawn
 * and the pen is placed before the fault is raised. Pixels are written through a PixelBatch, whose
 * destructor marks the screen as changed.
 */
#include "screen/drawing.h"

#include <cstdint>
#include <vector>

#include "core/fault.h"
#include "screen/device_mapping.h"
#include "screen/screen_model.h"

namespace numerov {

Drawing::Drawing(ScreenModel& screen) : m_screen(screen), m_state(screen.drawing_state()) {}

void Drawing::require_graphics() const {
    if (!m_screen.graphics_active()) throw Fault(message::illegal_function_call);
}

void Drawing::set_pen(PixelPoint pixel, WorldPoint world) {
    m_state.pen = pixel;
    m_state.pen_world = m_state.window.is_set ? std::optional(world) : std::nullopt;
}

void Drawing::set_world_window(Stored x1, Stored y1, Stored x2, Stored y2) {
    require_graphics();
    // Checked before the window is assigned, so a refused call leaves the previous window and pen
    // in force.
    if (x1 == x2 || y1 == y2) throw Fault(message::illegal_function_call);
    m_state.window = window_over_screen(x1, y1, x2, y2);
    // The old world point belonged to the previous window, so it is worked out again from the
    // unchanged pixel. This must follow the assignment above.
    m_state.pen_world = world_of(m_state.window, m_state.pen);
}

PixelPoint Drawing::to_pixels(WorldPoint point) const { return pixel_of(m_state.window, point); }

std::optional<WorldPoint> Drawing::pen_world_position() const {
    if (!m_state.window.is_set) return std::nullopt;
    // The point as given is preferred, since working back from a rounded pixel loses the fraction.
    return m_state.pen_world.value_or(world_of(m_state.window, m_state.pen));
}

void Drawing::move_pen(WorldPoint point) {
    require_graphics();
    set_pen(to_pixels(point), point);
}

void Drawing::draw_line(WorldPoint start, WorldPoint end) {
    move_pen(start);
    const PixelPoint from = m_state.pen;
    // Mapped after the pen has moved: if `end` overflows, the pen stays on `start` and no pixel is
    // lit.
    const PixelPoint to = to_pixels(end);
    set_pen(to, end);
    trace_line(from, to, m_screen.foreground_colour());
}

void Drawing::trace_line(PixelPoint from, PixelPoint to, int colour) {
    ScreenModel::PixelBatch batch(m_screen);
    light_line(batch.pixels(), from, to, ScreenModel::pixel_colour(colour));
}

int Drawing::circle_pixel_radius(Stored radius) const {
    if (radius < 0) throw Fault(message::illegal_function_call);
    // Only the x scale sizes the circle; the vertical squeeze is the
    // rasteriser's.
    const Wide scaled = m_state.window.is_set ? Wide(radius) * m_state.window.sx : Wide(radius);
    if (scaled >= 32768) throw Fault(message::overflow);
    const Wide pixel_radius = round_half_even(scaled);
    // Rounding can reach the limit by itself: 32767.5 passes the first test, then goes to the even
    // 32768 and is caught here.
    if (pixel_radius >= 32768) throw Fault(message::overflow);
    return whole_number(pixel_radius);
}

void Drawing::draw_polyline(std::span<const WorldPoint> points, int colour, std::vector<PixelPoint>* mapped) {
    std::vector<PixelPoint> own;
    std::vector<PixelPoint>& ends = mapped ? *mapped : own;
    // Cleared even when there are no points, so the caller never keeps pixels from an earlier
    // call.
    ends.clear();
    if (points.empty()) return;
    require_graphics();
    // The pixels up to the first point that cannot be mapped, then the lines.
    const WindowMapping map(m_state.window);
    ends.reserve(points.size());
    bool overflow = false;
    for (const WorldPoint& point : points) {
        PixelPoint pixel;
        if (!map(point, pixel)) {
            overflow = true;
            break;
        }
        ends.push_back(pixel);
    }
    if (!ends.empty()) {
        ScreenModel::PixelBatch batch(m_screen);
        light_polyline(batch.pixels(), m_state.pen, ends, ScreenModel::pixel_colour(colour));
        // `ends` may be shorter than `points`: if points[2] cannot be mapped, it holds two pixels
        // and the pen goes to points[1].
        set_pen(ends.back(), points[ends.size() - 1]);
    }
    if (overflow) pixel_overflow();
}

void Drawing::draw_circles(std::span<const WorldPoint> centres, Stored radius, int colour,
                           std::span<const PixelPoint> mapped) {
    if (centres.empty()) return;
    require_graphics();
    const bool known = mapped.size() == centres.size();
    std::vector<PixelPoint> middles;
    if (!known) middles.push_back(to_pixels(centres[0]));
    // The pen moves before the radius is checked, so a bad radius still leaves it on the first
    // centre.
    set_pen(known ? mapped[0] : middles[0], centres[0]);
    const int r = circle_pixel_radius(radius);
    const std::uint8_t ink = ScreenModel::pixel_colour(colour);
    ScreenModel::PixelBatch batch(m_screen);
    // The circles up to the first centre that cannot be mapped.
    bool overflow = false;
    if (!known) {
        const WindowMapping map(m_state.window);
        middles.reserve(centres.size());
        // Centre 0 is already in `middles`, which is why `lit` is never empty below.
        for (std::size_t k = 1; k < centres.size(); ++k) {
            PixelPoint next;
            if (!map(centres[k], next)) {
                overflow = true;
                break;
            }
            middles.push_back(next);
        }
    }
    const std::span<const PixelPoint> lit = known ? mapped : std::span<const PixelPoint>(middles);
    m_state.circles.light(batch.pixels(), lit, r, ink);
    set_pen(lit.back(), centres[lit.size() - 1]);
    if (overflow) pixel_overflow();
}

void Drawing::plot_points(std::span<const WorldPoint> points) {
    if (points.empty()) return;
    require_graphics();
    const std::uint8_t ink = ScreenModel::pixel_colour(m_screen.foreground_colour());
    // The batch's pixels are taken at the first point on the screen, so that
    // points that all miss it change nothing.
    ScreenModel::PixelBatch batch(m_screen);
    std::uint8_t* screen = nullptr;
    const WindowMapping map(m_state.window);
    PixelPoint pixel = m_state.pen;
    for (std::size_t k = 0; k < points.size(); ++k) {
        PixelPoint next;
        if (!map(points[k], next)) {
            // When the very first point fails, the pen keeps both its pixel and its world point.
            if (k > 0) set_pen(pixel, points[k - 1]);
            pixel_overflow();
        }
        pixel = next;
        if (on_screen(pixel.x, pixel.y)) {
            if (!screen) screen = batch.pixels().data();
            screen[pixel_index(pixel.x, pixel.y)] = ink;
        }
    }
    set_pen(pixel, points.back());
}

}  // namespace numerov
