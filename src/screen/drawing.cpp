#include "screen/drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/fault.h"
#include "screen/screen_model.h"

static_assert(std::endian::native == std::endian::little, "circle row masks put the leftmost pixel in the lowest byte");

namespace numerov {
namespace {

constexpr Wide last_column = ScreenModel::width_px - 1;  // 639: the window's pixel width
constexpr Wide last_row = ScreenModel::height_px - 1;    // 199

// Nearest integer, halves to even, for |value| < 2^62: the sum with 1.5·2^63
// lies where the extended format has no fraction bits, so the one rounding of
// the addition (to nearest, ties to even, and 1.5·2^63 is even) is the
// rounding of value itself; the subtraction is then exact.
[[gnu::always_inline]] inline Wide round_half_even(Wide value) {
    const Wide shift = Wide(0x1.8p63f);  // exactly 1.5·2^63
    const Wide sum = value + shift;
    return sum - shift;
}

// A whole number below 2^24 in magnitude as an int. Through the single,
// which holds it exactly: the direct conversion from the extended format
// switches the FPU's rounding mode twice, which costs more than all the
// drawing around it.
[[gnu::always_inline]] inline int whole_number(Wide value) { return static_cast<int>(store(value)); }

[[noreturn, gnu::noinline, gnu::cold]] void pixel_overflow() { throw Fault(message::overflow); }

// A device coordinate: a signed 16-bit integer. Values beyond +-65536 are
// refused before rounding, so the rounding only meets small magnitudes.
// Inline: every drawn point passes here twice.
[[gnu::always_inline]] inline int device_coordinate(Wide value) {
    if (!(value > -65536 && value < 65536)) pixel_overflow();
    const Wide rounded = round_half_even(value);
    if (rounded < INT16_MIN || rounded > INT16_MAX) pixel_overflow();
    return whole_number(rounded);
}

std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

// The float's exponent field: 0 for zeros and subnormals, 255 for the rest
// that are not normal numbers.
int exponent_field(float value) { return static_cast<int>((bits_of(value) >> 23) & 0xFF); }

bool normal_single(float value) {
    const int field = exponent_field(value);
    return field != 0 && field != 255;
}

// Bits from the leading one to the last one of a normal number's significand.
int significant_bits(double value) {
    const std::uint64_t mantissa = (std::bit_cast<std::uint64_t>(value) & ((std::uint64_t{1} << 52) - 1)) |
                                   (std::uint64_t{1} << 52);
    return 53 - std::countr_zero(mantissa);
}

int significant_bits(float value) {
    const std::uint32_t mantissa = (bits_of(value) & ((std::uint32_t{1} << 23) - 1)) | (std::uint32_t{1} << 23);
    return 24 - std::countr_zero(mantissa);
}

// (a - b)·s when a double holds the difference and the product exactly, as
// the full-width evaluation then has them too; none otherwise. The difference
// of two singles whose exponents lie at most 28 apart needs at most 53 bits;
// a product is exact when its factors' significant bits fit in 53.
[[gnu::always_inline]] inline bool exact_in_double(float a, float b, float s, double& product) {
    // With one of a and b zero the difference is the other single, and the
    // product of two singles has at most 48 bits and an exponent far inside
    // the double's range: exact for any s, or infinite or not a number in
    // both formats alike.
    if (a == 0 || b == 0) {
        product = (static_cast<double>(a) - static_cast<double>(b)) * static_cast<double>(s);
        return true;
    }
    if (!normal_single(s)) return false;
    const bool difference_exact =
        normal_single(a) && normal_single(b) && std::abs(exponent_field(a) - exponent_field(b)) <= 28;
    if (!difference_exact) return false;
    const double difference = static_cast<double>(a) - static_cast<double>(b);
    if (difference != 0 && significant_bits(difference) + significant_bits(s) > 53) return false;
    product = difference * static_cast<double>(s);
    return true;
}

}  // namespace

// The pixel coordinate of (a - b)·s. Mostly the double has every bit of the
// product and rounds it (halves to even, through 1.5·2^52 as above) far
// faster than the extended format; otherwise the product is formed at full
// width.
namespace {

// The pixel of an exact product, false where it is an overflow. Halves go
// to even, so the products that round into -32768 ... 32767 are those from
// -32768.5 up to, not including, 32767.5: one test for both the range and a
// product that is not a number.
[[gnu::always_inline]] inline bool exact_device(double product, int& pixel) {
    if (!(product >= -32768.5 && product < 32767.5)) return false;
    constexpr double shift = 0x1.8p52;
    const double sum = product + shift;
    pixel = static_cast<int>(sum - shift);
    return true;
}

[[gnu::always_inline]] inline int rounded_device(double product) {
    int pixel;
    if (!exact_device(product, pixel)) pixel_overflow();
    return pixel;
}

[[gnu::always_inline]] inline int map_coordinate(Stored a, Stored b, Stored s) {
    double product;
    if (exact_in_double(a, b, s, product)) return rounded_device(product);
    return device_coordinate((Wide(a) - b) * s);
}

}  // namespace

int device_coordinate_of(Stored a, Stored b, Stored s) { return map_coordinate(a, b, s); }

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

std::uint8_t* Drawing::pixels() { return m_screen->m_pixels.data(); }

void Drawing::changed() {
    m_screen->m_cells_stale = true;
    ++m_screen->m_generation;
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

namespace {

// The products are formed from the single operands at full width and rounded
// only to the pixel. Inline: the plots' loops map hundreds of points.
[[gnu::always_inline]] inline PixelPoint map_point(const WorldWindow& window, WorldPoint point) {
    if (!window.is_set) return {map_coordinate(point.x, 0, 1), map_coordinate(point.y, 0, 1)};
    return {map_coordinate(point.x, window.x1, window.sx), map_coordinate(window.y2, point.y, window.sy)};
}

// The mapping of one window for many points, with what depends on the window
// alone worked out once: the cases of exact_in_double for the x coordinate
// from a left edge at zero (the plots' windows), and for y from a fixed top.
class WindowMapping {
public:
    explicit WindowMapping(const WorldWindow& window)
        : m_window(window),
          m_x_from_zero(window.is_set && window.x1 == 0),
          m_y_checked(window.is_set && window.y2 != 0 && normal_single(window.y2) && normal_single(window.sy)),
          m_top_exponent(exponent_field(window.y2)),
          m_sy_bits(significant_bits(window.sy)) {}

    // The pixel of a point, or false where it is an overflow: the loops
    // raise it themselves once they have set the pen.
    [[gnu::always_inline]] bool operator()(WorldPoint point, PixelPoint& pixel) const {
        if (!m_window.is_set) {
            return map_or_overflow(point.x, 0, 1, pixel.x) && map_or_overflow(point.y, 0, 1, pixel.y);
        }
        const bool x_mapped = m_x_from_zero ? exact_device(static_cast<double>(point.x) * static_cast<double>(m_window.sx), pixel.x)
                                            : map_or_overflow(point.x, m_window.x1, m_window.sx, pixel.x);
        return x_mapped && y_of(point.y, pixel.y);
    }

private:
    [[gnu::noinline]] static bool map_or_overflow(Stored a, Stored b, Stored s, int& pixel) {
        try {
            pixel = map_coordinate(a, b, s);
            return true;
        } catch (const Fault&) {
            return false;  // an overflow, the one fault of the mapping
        }
    }

    [[gnu::always_inline]] bool y_of(float b, int& pixel) const {
        const float a = m_window.y2;
        if (m_y_checked) {
            if (b == 0) return exact_device(static_cast<double>(a) * static_cast<double>(m_window.sy), pixel);
            const int field = exponent_field(b);
            if (field != 0 && field != 255 && std::abs(m_top_exponent - field) <= 28) {
                const double difference = static_cast<double>(a) - static_cast<double>(b);
                if (difference == 0 || significant_bits(difference) + m_sy_bits <= 53) {
                    return exact_device(difference * static_cast<double>(m_window.sy), pixel);
                }
            }
        }
        return map_or_overflow(a, b, m_window.sy, pixel);
    }

    WorldWindow m_window;
    bool m_x_from_zero;
    bool m_y_checked;
    int m_top_exponent;
    int m_sy_bits;
};

}  // namespace

PixelPoint Drawing::to_pixels(WorldPoint point) const { return map_point(m_window, point); }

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
    changed();
    light_line(from, to, ScreenModel::pixel_colour(colour));
}

void Drawing::light_line(PixelPoint from, PixelPoint to, std::uint8_t ink) {
    std::uint8_t* const screen = pixels();
    if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
    const std::int64_t dx = to.x - from.x;  // >= 0
    const std::int64_t dy = to.y - from.y;
    const std::int64_t step_y = dy < 0 ? -1 : 1;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    if (dx != 0 && ady != 0 && ScreenModel::on_screen(from.x, from.y) && ScreenModel::on_screen(to.x, to.y)) {
        // A slanting line with both ends on the screen, and so every pixel
        // between (level and upright lines have their own ways below): the same steps
        // walked through the pixels themselves, from the first end (where
        // the quotient is 0 and the remainder 3M), without a test per pixel.
        const bool x_major = dx > ady;
        const int major = static_cast<int>(x_major ? dx : ady);
        const int minor = static_cast<int>(x_major ? ady : dx);
        const std::ptrdiff_t row_step = step_y * ScreenModel::width_px;
        const std::ptrdiff_t major_step = x_major ? 1 : row_step;
        const std::ptrdiff_t minor_step = x_major ? row_step : 1;
        const int denominator = 4 * major;
        int remainder = 3 * major;
        std::uint8_t* pixel = screen + ScreenModel::index(from.x, from.y);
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
        if (ScreenModel::on_screen(static_cast<int>(x), static_cast<int>(y))) {
            screen[ScreenModel::index(static_cast<int>(x), static_cast<int>(y))] = ink;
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
        const std::int64_t last = std::min<std::int64_t>(dx, ScreenModel::width_px - 1 - from.x);
        if (ady == 0) {
            // A level line (the axes): its minor steps are all 0, so it is
            // the run of columns first ... last on its row.
            if (from.y >= 0 && from.y < ScreenModel::height_px && first <= last) {
                std::memset(screen + ScreenModel::index(static_cast<int>(from.x + first), from.y), ink,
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
                                          : std::max<std::int64_t>(0, from.y - (ScreenModel::height_px - 1));
    const std::int64_t last = step_y > 0 ? std::min<std::int64_t>(ady, ScreenModel::height_px - 1 - from.y)
                                         : std::min<std::int64_t>(ady, from.y);
    if (dx == 0) {
        // An upright line (the axes, the tick marks): every minor step is 0.
        if (from.x >= 0 && from.x < ScreenModel::width_px) {
            for (std::int64_t c = first; c <= last; ++c) {
                screen[ScreenModel::index(from.x, static_cast<int>(from.y + step_y * c))] = ink;
            }
        }
        return;
    }
    minor_steps(first, last, ady, dx, [&](std::int64_t c, std::int64_t q) { light(from.x + q, from.y + step_y * c); });
}

void Drawing::draw_circle(WorldPoint centre, Stored radius, std::optional<int> colour) {
    require_graphics();
    const PixelPoint middle = to_pixels(centre);
    set_pen(middle, centre);
    const int r = circle_pixel_radius(radius);
    const std::uint8_t ink = ScreenModel::pixel_colour(colour_or_foreground(colour));
    changed();
    light_circle(middle, r, ink);
}

int Drawing::circle_pixel_radius(Stored radius) const {
    if (radius < 0) throw Fault(message::illegal_function_call);
    // Only the x scale sizes the circle; the vertical squeeze is s(t) below.
    const Wide scaled = m_window.is_set ? Wide(radius) * m_window.sx : Wide(radius);
    if (scaled >= 32768) throw Fault(message::overflow);
    const Wide pixel_radius = round_half_even(scaled);
    if (pixel_radius >= 32768) throw Fault(message::overflow);
    return whole_number(pixel_radius);
}

// Inline into the plots' loops, where it runs for hundreds of marks.
[[gnu::always_inline]] inline void Drawing::light_circle(PixelPoint middle, int r, std::uint8_t ink) {
    std::uint8_t* const screen = pixels();
    const std::vector<PixelPoint>& offsets = r == m_circle_radius ? m_circle_offsets : circle_offsets(r);
    // Locals: the pixel stores could otherwise be taken to change the lists.
    const PixelPoint* const points = offsets.data();
    const std::size_t count = offsets.size() - 1;
    // Every point lies within R columns and s(R) rows of the centre: a circle
    // wholly on the screen needs no test per point.
    const int rows = points[count].y;  // s(R), kept last
    if (ScreenModel::on_screen(middle.x - r, middle.y - rows) && ScreenModel::on_screen(middle.x + r, middle.y + rows)) {
        if (!m_circle_rows.empty() && middle.x - r + 8 <= ScreenModel::width_px) {
            // A narrow circle: one masked eight-byte store per row, from its
            // leftmost column.
            const std::uint64_t ink_bytes = std::uint64_t{0x0101010101010101} * ink;
            std::uint8_t* row = screen + ScreenModel::index(middle.x - r, middle.y - rows);
            for (const std::uint64_t mask : m_circle_rows) {
                std::uint64_t bytes;
                std::memcpy(&bytes, row, sizeof bytes);
                bytes = (bytes & ~mask) | (ink_bytes & mask);
                std::memcpy(row, &bytes, sizeof bytes);
                row += ScreenModel::width_px;
            }
            return;
        }
        std::uint8_t* const centre_pixel = screen + ScreenModel::index(middle.x, middle.y);
        const int* const steps = m_circle_steps.data();
        for (std::size_t k = 0; k < count; ++k) centre_pixel[steps[k]] = ink;
        return;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const int x = middle.x + points[k].x, y = middle.y + points[k].y;
        if (ScreenModel::on_screen(x, y)) screen[ScreenModel::index(x, y)] = ink;
    }
}

// The points of the integer midpoint rule on one octant, mirrored eight ways,
// each once; the same for every circle of one pixel radius, so the last
// radius's are kept (the plots draw hundreds of equal marks).
const std::vector<PixelPoint>& Drawing::circle_offsets(int r) {
    if (r == m_circle_radius) return m_circle_offsets;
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
    points.push_back({0, squeeze(r)});  // the reach in rows, read by draw_circle
    m_circle_steps.clear();
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        m_circle_steps.push_back(points[k].y * ScreenModel::width_px + points[k].x);
    }
    // Up to 8 columns wide, each row of the circle as a byte mask from its
    // leftmost column, rows from the top.
    m_circle_rows.clear();
    if (2 * r + 1 <= 8) {
        const int rows = squeeze(r);
        m_circle_rows.assign(static_cast<std::size_t>(2 * rows + 1), 0);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            m_circle_rows[static_cast<std::size_t>(points[k].y + rows)] |= std::uint64_t{0xFF}
                                                                           << (8 * (points[k].x + r));
        }
    }
    m_circle_offsets = std::move(points);
    m_circle_radius = r;
    return m_circle_offsets;
}

void Drawing::plot_point(WorldPoint point, std::optional<int> colour) {
    require_graphics();
    const PixelPoint pixel = to_pixels(point);
    set_pen(pixel, point);
    if (ScreenModel::on_screen(pixel.x, pixel.y)) {
        m_screen->set_pixel(pixel.x, pixel.y, colour_or_foreground(colour));
    }
}

void Drawing::draw_polyline(std::span<const WorldPoint> points, int colour, std::vector<PixelPoint>* mapped) {
    if (mapped) mapped->clear();
    if (points.empty()) return;
    require_graphics();
    const std::uint8_t ink = ScreenModel::pixel_colour(colour);
    // A local mapping: the pixel stores could otherwise be taken to change
    // the window.
    const WindowMapping map(m_window);
    PixelPoint from = m_pen;
    for (std::size_t k = 0; k < points.size(); ++k) {
        PixelPoint to;
        if (!map(points[k], to)) {
            if (k > 0) {
                set_pen(from, points[k - 1]);
                changed();
            }
            pixel_overflow();
        }
        if (mapped) mapped->push_back(to);
        // A step that stays on its pixel would light only the pixel the step
        // before ended on, in the same colour.
        if (k == 0 || to != from) light_line(from, to, ink);
        from = to;
    }
    set_pen(from, points.back());
    changed();
}

void Drawing::draw_circles(std::span<const WorldPoint> centres, Stored radius, int colour,
                           std::span<const PixelPoint> mapped) {
    if (centres.empty()) return;
    require_graphics();
    const bool known = mapped.size() == centres.size();
    const WindowMapping map(m_window);
    PixelPoint middle = known ? mapped[0] : to_pixels(centres[0]);
    set_pen(middle, centres[0]);
    const int r = circle_pixel_radius(radius);
    const std::uint8_t ink = ScreenModel::pixel_colour(colour);
    changed();
    light_circle(middle, r, ink);
    for (std::size_t k = 1; k < centres.size(); ++k) {
        PixelPoint next;
        if (known) {
            next = mapped[k];
        } else if (!map(centres[k], next)) {
            set_pen(middle, centres[k - 1]);
            pixel_overflow();
        }
        // Around the same pixel the circle lights the same pixels again.
        if (next != middle) light_circle(next, r, ink);
        middle = next;
    }
    set_pen(middle, centres.back());
}

void Drawing::plot_points(std::span<const WorldPoint> points) {
    if (points.empty()) return;
    require_graphics();
    const std::uint8_t ink = ScreenModel::pixel_colour(m_screen->foreground_colour());
    std::uint8_t* const screen = pixels();
    const WindowMapping map(m_window);
    PixelPoint pixel = m_pen;
    bool lit = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        PixelPoint next;
        if (!map(points[k], next)) {
            if (k > 0) set_pen(pixel, points[k - 1]);
            if (lit) changed();
            pixel_overflow();
        }
        pixel = next;
        if (ScreenModel::on_screen(pixel.x, pixel.y)) {
            screen[ScreenModel::index(pixel.x, pixel.y)] = ink;
            lit = true;
        }
    }
    set_pen(pixel, points.back());
    if (lit) changed();
}

}  // namespace numerov
