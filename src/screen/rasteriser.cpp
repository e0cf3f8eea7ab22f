#include "screen/rasteriser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little, "circle row masks put the leftmost pixel in the lowest byte");

namespace numerov {

// The line is traced from its left end along its major axis, one pixel per
// step, both end pixels lit. The minor coordinate of step c is
// floor(c·m/M + 3/4) (M, m the major and minor extents): it advances as soon
// as the exact line is a quarter pixel beyond it. This is the error-term rule
// e = 4m - M, step when e >= 0 (then e += 4(m - M), else e += 4m), written in
// closed form so that only the steps on the screen need be visited; the pixels
// off the screen are skipped, and the visible ones are those of the whole line.
namespace {

// Inline into the polyline's loop, where it runs for hundreds of points.
[[gnu::always_inline]] inline void trace(PixelSpan pixels, PixelPoint from, PixelPoint to, std::uint8_t ink) {
    std::uint8_t* const screen = pixels.data();
    if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
    const std::int64_t dx = to.x - from.x;  // >= 0
    const std::int64_t dy = to.y - from.y;
    const std::int64_t step_y = dy < 0 ? -1 : 1;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    if (dx != 0 && ady != 0 && on_screen(from.x, from.y) && on_screen(to.x, to.y)) {
        // A slanting line with both ends on the screen, and so every pixel
        // between (level and upright lines have their own ways below): the
        // same steps walked through the pixels themselves, from the first end
        // (where the quotient is 0 and the remainder 3M), without a test per
        // pixel.
        const bool x_major = dx > ady;
        const int major = static_cast<int>(x_major ? dx : ady);
        const int minor = static_cast<int>(x_major ? ady : dx);
        const std::ptrdiff_t row_step = step_y * screen_width_px;
        const std::ptrdiff_t major_step = x_major ? 1 : row_step;
        const std::ptrdiff_t minor_step = x_major ? row_step : 1;
        const int denominator = 4 * major;
        int remainder = 3 * major;
        std::uint8_t* pixel = screen + pixel_index(from.x, from.y);
        for (int c = 0; c <= major; ++c) {
            *pixel = ink;
            pixel += major_step;
            remainder += 4 * minor;
            if (remainder >= denominator) {
                remainder -= denominator;
                pixel += minor_step;
            }
        }
        return;
    }
    auto light = [&](std::int64_t x, std::int64_t y) {
        if (on_screen(static_cast<int>(x), static_cast<int>(y))) {
            screen[pixel_index(static_cast<int>(x), static_cast<int>(y))] = ink;
        }
    };
    // floor((4c·m + 3M) / 4M) for c = first ... last: one division for the
    // first step, then the numerator grows by 4m < 4M per step and the
    // quotient by at most one.
    auto minor_steps = [](std::int64_t first, std::int64_t last, std::int64_t major, std::int64_t minor,
                          auto&& visit) {
        const std::int64_t denominator = 4 * major;
        const std::int64_t numerator = 4 * first * minor + 3 * major;
        // From the line's own end (mostly) the quotient is 0 without a division.
        std::int64_t quotient = first == 0 ? 0 : numerator / denominator;
        std::int64_t remainder = first == 0 ? numerator : numerator % denominator;
        for (std::int64_t c = first; c <= last; ++c) {
            visit(c, quotient);
            remainder += 4 * minor;
            if (remainder >= denominator) {
                remainder -= denominator;
                ++quotient;
            }
        }
    };
    if (dx > ady) {
        const std::int64_t first = std::max<std::int64_t>(0, -from.x);
        const std::int64_t last = std::min<std::int64_t>(dx, screen_width_px - 1 - from.x);
        if (ady == 0) {
            // A level line (the axes): its minor steps are all 0, so it is
            // the run of columns first ... last on its row.
            if (from.y >= 0 && from.y < screen_height_px && first <= last) {
                std::memset(screen + pixel_index(static_cast<int>(from.x + first), from.y), ink,
                            static_cast<std::size_t>(last - first + 1));
            }
            return;
        }
        minor_steps(first, last, dx, ady,
                    [&](std::int64_t c, std::int64_t q) { light(from.x + c, from.y + step_y * q); });
        return;
    }
    if (ady == 0) {
        light(from.x, from.y);
        return;
    }
    // Steps c whose row from.y + step_y·c lies on the screen.
    const std::int64_t first = step_y > 0 ? std::max<std::int64_t>(0, -from.y)
                                          : std::max<std::int64_t>(0, from.y - (screen_height_px - 1));
    const std::int64_t last = step_y > 0 ? std::min<std::int64_t>(ady, screen_height_px - 1 - from.y)
                                         : std::min<std::int64_t>(ady, from.y);
    if (dx == 0) {
        // An upright line (the axes, the tick marks): every minor step is 0.
        if (from.x >= 0 && from.x < screen_width_px) {
            for (std::int64_t c = first; c <= last; ++c) {
                screen[pixel_index(from.x, static_cast<int>(from.y + step_y * c))] = ink;
            }
        }
        return;
    }
    minor_steps(first, last, ady, dx, [&](std::int64_t c, std::int64_t q) { light(from.x + q, from.y + step_y * c); });
}

}  // namespace

void light_line(PixelSpan pixels, PixelPoint from, PixelPoint to, std::uint8_t ink) { trace(pixels, from, to, ink); }

void light_polyline(PixelSpan pixels, PixelPoint from, std::span<const PixelPoint> ends, std::uint8_t ink) {
    for (std::size_t k = 0; k < ends.size(); ++k) {
        if (k == 0 || ends[k] != from) trace(pixels, from, ends[k], ink);
        from = ends[k];
    }
}

// Inline into the loop below, where it runs for hundreds of marks.
[[gnu::always_inline]] inline void CircleStamp::light_one(PixelSpan pixels, PixelPoint middle,
                                                          std::uint8_t ink) const {
    std::uint8_t* const screen = pixels.data();
    const int r = m_radius;
    const int rows = m_reach_rows;
    // Every point lies within r columns and s(r) rows of the centre: a circle
    // wholly on the screen needs no test per point.
    if (on_screen(middle.x - r, middle.y - rows) && on_screen(middle.x + r, middle.y + rows)) {
        if (!m_row_masks.empty() && middle.x - r + 8 <= screen_width_px) {
            // A narrow circle: one masked eight-byte store per row, from its
            // leftmost column.
            const std::uint64_t ink_bytes = std::uint64_t{0x0101010101010101} * ink;
            std::uint8_t* row = screen + pixel_index(middle.x - r, middle.y - rows);
            for (const std::uint64_t mask : m_row_masks) {
                std::uint64_t bytes;
                std::memcpy(&bytes, row, sizeof bytes);
                bytes = (bytes & ~mask) | (ink_bytes & mask);
                std::memcpy(row, &bytes, sizeof bytes);
                row += screen_width_px;
            }
            return;
        }
        std::uint8_t* const centre_pixel = screen + pixel_index(middle.x, middle.y);
        for (const int step : m_steps) centre_pixel[step] = ink;
        return;
    }
    for (const PixelPoint offset : m_offsets) {
        const int x = middle.x + offset.x, y = middle.y + offset.y;
        if (on_screen(x, y)) screen[pixel_index(x, y)] = ink;
    }
}

void CircleStamp::light(PixelSpan pixels, std::span<const PixelPoint> middles, int radius, std::uint8_t ink) {
    if (middles.empty()) return;
    if (radius != m_radius) make(radius);
    light_one(pixels, middles[0], ink);
    for (std::size_t k = 1; k < middles.size(); ++k) {
        if (middles[k] != middles[k - 1]) light_one(pixels, middles[k], ink);
    }
}

// The points of the integer midpoint rule on one octant, mirrored eight
// ways, each once.
void CircleStamp::make(int r) {
    // The vertical offset of a horizontal distance t: t·107/256, halves up.
    auto squeeze = [](int t) { return (107 * t + 128) / 256; };
    std::vector<PixelPoint> points;
    auto light_eight = [&](int u, int v) {
        const int su = squeeze(u), sv = squeeze(v);
        for (int sign_x : {-1, 1}) {
            for (int sign_y : {-1, 1}) {
                points.push_back({sign_x * v, sign_y * su});
                points.push_back({sign_x * u, sign_y * sv});
            }
        }
    };
    int u = 0;
    int v = r;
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
    std::sort(points.begin(), points.end(),
              [](PixelPoint a, PixelPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    m_reach_rows = squeeze(r);
    m_steps.clear();
    for (const PixelPoint point : points) m_steps.push_back(point.y * screen_width_px + point.x);
    // Up to 8 columns wide, each row of the circle as a byte mask from its
    // leftmost column, rows from the top.
    m_row_masks.clear();
    if (2 * r + 1 <= 8) {
        m_row_masks.assign(static_cast<std::size_t>(2 * m_reach_rows + 1), 0);
        for (const PixelPoint point : points) {
            m_row_masks[static_cast<std::size_t>(point.y + m_reach_rows)] |= std::uint64_t{0xFF}
                                                                             << (8 * (point.x + r));
        }
    }
    m_offsets = std::move(points);
    m_radius = r;
}

}  // namespace numerov
