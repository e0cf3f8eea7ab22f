// The drawing's fast paths against the rules written out plainly here: the
// window mapping at full width with halves to even, lines by the closed-form
// quarter-pixel rule, circles by the midpoint rule with a test per point, and
// characters drawn again over cells that something else has touched.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include <random>
#include <set>
#include <span>
#include <utility>

#include "core/fault.h"
#include "screen/device_mapping.h"
#include "screen/drawing.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Collects the coordinates of every pixel whose value is not 0. The colour itself is dropped, so a
// test that uses this checks where a shape lies and not what colour it has.
PixelSet lit_pixels(const ScreenModel& screen) {
    PixelSet lit;
    for (int y = 0; y < ScreenModel::height_px; ++y)
        for (int x = 0; x < ScreenModel::width_px; ++x)
            if (screen.pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

// round((a - b)·s) at full width, halves to even; none outside 16 bits.
std::optional<int> plain_device_coordinate(float a, float b, float s) {
    // The operands are widened before the subtraction, because a difference in singles would
    // already lose a tiny b. With a = 2.5, b = -2^-40 and s = 1 the value stays just above 2.5 and
    // rounds to 3; in singles it would be exactly 2.5 and round to 2.
    const long double value = (static_cast<long double>(a) - b) * s;
    // Infinity minus infinity and infinity times zero end here. An infinite value goes on: its
    // fraction is not a number, both comparisons below are false, and the range check turns it
    // away.
    if (std::isnan(value)) return std::nullopt;
    const long double below = std::floor(value);
    const long double fraction = value - below;
    long double rounded = below;
    // floor goes down for negative values too, so one rule serves both signs: -1.5 has below = -2,
    // which is even and stays, while -2.5 has below = -3, which is odd and goes up to -2.
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0)) rounded = below + 1;
    // The range is tested after rounding, since rounding decides the edges: 32767.5 becomes 32768
    // and is out, but -32768.5 becomes -32768 and is in.
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<int>(rounded);
}

// Turns the Fault of device_coordinate_of into an empty optional, so that failures can be compared
// with the plain rule by equality. Which fault it was is not looked at here.
std::optional<int> fast_device_coordinate(float a, float b, float s) {
    try {
        return device_coordinate_of(a, b, s);
    } catch (const Fault&) {
        return std::nullopt;
    }
}

// Reads 32 random bits as a single, which reaches all finite exponents, both signs and the
// subnormals, unlike a uniform range. Infinities and NaNs are thrown back; they take one exponent
// out of 256, so a second try is rarely needed.
float random_finite(std::mt19937& random) {
    for (;;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) return value;
    }
}

TEST(DrawingFastPaths, MappingAgreesWithTheFullWidthRuleOnAnySingles) {
    std::mt19937 random(20040201);
    std::uniform_real_distribution<float> near(-700, 700);
    std::uniform_real_distribution<float> scale(0.01f, 300);
    for (int k = 0; k < 240000; ++k) {
        // Arbitrary bit patterns, plot-like values, and halves.
        float a, b, s;
        // The six kinds of operands take turns, so each is tried 40000 times.
        switch (k % 6) {
            // A half plus a part so small that only the full width keeps it:
            // the rounding then goes up, or down, instead of to even.
            case 4:
                a = std::round(near(random)) + 0.5f;
                // The exponent lies between -40 and -63, while singles from 0.5 upwards are at
                // least 2^-24 apart, so a - b in single precision would give a back unchanged.
                b = std::ldexp(k % 2 ? 1.0f : -1.0f, -40 - static_cast<int>(random() % 24));
                s = 1;
                break;
            case 0: a = random_finite(random), b = random_finite(random), s = random_finite(random); break;
            case 1: a = near(random), b = near(random), s = scale(random); break;
            // Here b is at most 700·2^-40 in size: close to the zero operand of case 3 without
            // being one.
            case 2: a = near(random), b = std::ldexp(near(random), -40), s = scale(random); break;
            case 3:
                // One operand zero (of either sign), the rest anything.
                a = random_finite(random), b = k % 2 ? 0.0f : -0.0f, s = random_finite(random);
                // Every other pass through this case, such as k = 9 and 21 but not 3 and 15, moves
                // the zero from b to a, so both positions are tried.
                if (k % 4 == 1) std::swap(a, b);
                break;
            // The remaining kind, k % 6 == 5, is an exact tie, which only the halves-to-even rule
            // decides: 2.5 goes to 2 and 3.5 to 4.
            default: a = std::round(near(random)) + 0.5f, b = 0, s = 1; break;
        }
        // Two optionals are equal only if both are empty or both hold the same number, so a
        // missing fault or a needless one fails as well.
        ASSERT_EQ(fast_device_coordinate(a, b, s), plain_device_coordinate(a, b, s))
            << std::hexfloat << a << " " << b << " " << s;
    }
}

TEST(DrawingFastPaths, MappingAtTheEdgesOfSixteenBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 65535.5 rounds to 65536, whose low sixteen bits are all zero, so a result cut to sixteen
    // bits before the range test would look valid.
    for (const float edge : {32767.5f, -32768.5f, 32766.5f, -32769.5f, 32767.0f, -32768.0f, 65535.5f, -65536.5f}) {
        // Each edge comes with its neighbouring singles on both sides. For either sign 2 * edge
        // lies further from zero, so the second nextafter steps outwards.
        for (const float a : {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 2 * edge), nan, inf, -inf}) {
            // Through a zero operand, through a difference, and scaled.
            const float cases[][3] = {{a, 0, 1}, {0, -a, 1}, {a + 100, 100, 1}, {a / 4, 0, 4}, {1000, 1000 - a, 1}};
            // A sum such as a + 100 may itself round in single precision, so the value under test
            // need not be a. The plain rule therefore works from the same three operands and no
            // expected number is written down.
            for (const auto& c : cases) {
                EXPECT_EQ(fast_device_coordinate(c[0], c[1], c[2]), plain_device_coordinate(c[0], c[1], c[2]))
                    << std::hexfloat << c[0] << " " << c[1] << " " << c[2];
            }
        }
    }
}

TEST(DrawingFastPaths, WindowMappingIsThePlainRuleForBothAxes) {
    std::mt19937 random(175);
    std::uniform_real_distribution<float> corner(-50, 300), width(51, 400);
    std::uniform_real_distribution<float> point(-100, 400);
    ScreenModel screen;
    screen.open_graphics_screen();
    for (int k = 0; k < 2000; ++k) {
        // The widths are at least 51, so x1 < x2 and y1 < y2 hold and no window is degenerate or
        // has its corners swapped.
        const float x1 = corner(random), x2 = x1 + width(random), y1 = corner(random), y2 = y1 + width(random);
        // Each call makes a new Drawing, so the window has to outlive the object that set it.
        Drawing(screen).set_world_window(x1, y1, x2, y2);
        const WorldWindow& w = Drawing(screen).window();
        for (int j = 0; j < 20; ++j) {
            const WorldPoint p{point(random), j % 5 == 0 ? std::ldexp(point(random), -60) : point(random)};
            const auto px = plain_device_coordinate(p.x, w.x1, w.sx);
            // The row is measured from the top edge y2, since rows count downwards while world y
            // grows upwards. The factors are the window's own, so this checks the mapping and not
            // how sx and sy were worked out.
            const auto py = plain_device_coordinate(w.y2, p.y, w.sy);
            // A point lies less than 450 to the right of x1 and sx is at most about 639 / 51,
            // which gives fewer than 5700 pixels. Every result therefore fits, and the optionals
            // may be read below.
            ASSERT_TRUE(px && py);
            EXPECT_EQ(Drawing(screen).to_pixels(p), (PixelPoint{*px, *py}));
        }
    }
}

// Column x0 + c gets row y0 ± floor(c·m/M + 3/4) (or the same with rows and
// columns exchanged), from the left end (the upper end of a vertical line).
PixelSet plain_line(PixelPoint from, PixelPoint to) {
    // Putting the ends in a fixed order makes the pixels independent of the direction in which the
    // line is drawn.
    if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
    const long long dx = to.x - from.x, dy = to.y - from.y, ady = dy < 0 ? -dy : dy;
    const long long sign = dy < 0 ? -1 : 1;
    PixelSet pixels;
    // Pixels off the screen are dropped one by one and the ends are never cut, so the visible part
    // is exactly what the whole line has there.
    auto light = [&](long long x, long long y) {
        if (ScreenModel::on_screen(static_cast<int>(x), static_cast<int>(y))) pixels.insert({int(x), int(y)});
    };
    if (dx > ady) {
        // Both terms are non-negative, so the integer division is the floor. With dx = 4 and ady =
        // 1, column 0 gives 12 / 16 = 0 and column 1 gives 16 / 16 = 1: the row changes as soon as
        // the line is a quarter pixel away.
        for (long long c = 0; c <= dx; ++c) light(from.x + c, from.y + sign * ((4 * c * ady + 3 * dx) / (4 * dx)));
    } else if (ady == 0) {
        // dx is zero here too, since dx > ady failed; the branch below would divide by zero.
        light(from.x, from.y);
    } else {
        // Diagonals come here as well: with dx = ady the quotient is c, one column for each row.
        for (long long c = 0; c <= ady; ++c) light(from.x + (4 * c * dx + 3 * ady) / (4 * ady), from.y + sign * c);
    }
    return pixels;
}

TEST(DrawingFastPaths, LinesAreTheClosedFormRuleWhereverTheyLie) {
    std::mt19937 random(639);
    std::uniform_int_distribution<int> x(-900, 1500), y(-400, 600), small(-6, 6);
    ScreenModel screen;
    screen.open_graphics_screen();
    for (int k = 0; k < 3000; ++k) {
        const PixelPoint from{x(random), y(random)};
        // Even k keep the second end within 6 pixels of the first, which brings up steep, flat and
        // single-pixel lines that two free ends would seldom give.
        const PixelPoint to = k % 2 ? PixelPoint{x(random), y(random)}
                                    : PixelPoint{from.x + small(random), from.y + small(random)};
        screen.clear_screen();
        Drawing(screen).trace_line(from, to, 4);
        ASSERT_EQ(lit_pixels(screen), plain_line(from, to))
            << from.x << "," << from.y << " to " << to.x << "," << to.y;
    }
}

// The midpoint rule on one octant, each of the eight points tested alone.
PixelSet plain_circle(PixelPoint c, int r) {
    PixelSet pixels;
    // Scales a vertical offset by 107/256 and rounds it: s(3) = 449 / 256 = 1 and s(10) = 1198 /
    // 256 = 4.
    auto s = [](int t) { return (107 * t + 128) / 256; };
    auto light = [&](int dx, int dy) {
        if (ScreenModel::on_screen(c.x + dx, c.y + dy)) pixels.insert({c.x + dx, c.y + dy});
    };
    // For r = 3 the pair (u, v) runs through (0, 3), (1, 3) and (2, 2), which with their mirror
    // images light twelve different pixels.
    int u = 0, v = r, d = 1 - r;
    for (;;) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                light(sx * v, sy * s(u));
                light(sx * u, sy * s(v));
            }
        // The test comes after the lighting, so the last pair is still drawn and radius 0 lights
        // its centre before the loop ends.
        if (u >= v) break;
        if (d >= 0) {
            // d is corrected with v before its step, and below with u before its step; moving
            // either update after the step would change the circle.
            d += 2 - 2 * v;
            --v;
        }
        d += 2 * u + 3;
        ++u;
    }
    return pixels;
}

TEST(DrawingFastPaths, CirclesAreTheMidpointRuleOnAndOffTheScreen) {
    std::mt19937 random(107);
    std::uniform_int_distribution<int> x(-60, 700), y(-40, 240), r(0, 45);
    ScreenModel screen;
    screen.open_graphics_screen();
    for (int k = 0; k < 3000; ++k) {
        const PixelPoint centre{x(random), y(random)};
        // Two circles in three have radius 3, the others 0 to 45. The centres reach up to 60
        // pixels beyond the screen, so some circles are cut by an edge and some miss the screen.
        const int radius = k % 3 ? 3 : r(random);
        screen.clear_screen();
        // Without a window world coordinates are pixels.
        Drawing(screen).draw_circles(std::array{WorldPoint{float(centre.x), float(centre.y)}}, float(radius), 2);
        ASSERT_EQ(lit_pixels(screen), plain_circle(centre, radius)) << centre.x << "," << centre.y << " R " << radius;
    }
}

// A cell's character drawn again must show the character, whatever touched
// the cell in between.
TEST(DrawingFastPaths, CharacterDrawnAgainRepaintsATouchedCell) {
    // The reference is a single A on a new screen. Row 3, column 5 covers the pixels x = 32 to 39
    // and y = 16 to 23, and the touches below stay inside them because the whole screen is
    // compared.
    auto expected = [] {
        ScreenModel clean;
        clean.open_graphics_screen();
        clean.move_text_cursor(3, 5);
        clean.put_char('A');
        return clean.pixels();
    }();
    struct Touch {
        const char* name;
        void (*apply)(ScreenModel&);
    };
    const Touch touches[] = {
        {"a pixel", [](ScreenModel& s) { s.set_pixel(33, 17, 9); }},
        {"a line", [](ScreenModel& s) { Drawing(s).trace_line({32, 16}, {39, 23}, 12); }},
        {"a circle", [](ScreenModel& s) { Drawing(s).draw_circles(std::array{WorldPoint{36, 19}}, 3, 5); }},
        {"a point", [](ScreenModel& s) {
             // The point gets a colour of its own; the colour is then set back so that the second
             // A matches the reference.
             s.set_colours(14, 0);
             Drawing(s).plot_points(std::array{WorldPoint{35, 18}});
             s.set_colours(1, 0);
         }},
        {"a polyline", [](ScreenModel& s) {
             const WorldPoint points[] = {{33, 20}, {38, 17}};
             Drawing(s).move_pen({32, 16});
             Drawing(s).draw_polyline(points, 12);
         }},
        {"circles", [](ScreenModel& s) {
             const WorldPoint centres[] = {{35, 19}, {36, 19}};
             Drawing(s).draw_circles(centres, 2, 5);
         }},
        {"points", [](ScreenModel& s) {
             const WorldPoint points[] = {{33, 17}, {35, 18}};
             Drawing(s).plot_points(points);
         }},
        {"the cursor mark", [](ScreenModel& s) { s.move_text_cursor(3, 5); s.toggle_cursor_mark(false); }},
        {"a clear", [](ScreenModel& s) { s.clear_screen(); }},
    };
    for (const Touch& touch : touches) {
        // A new screen for each touch keeps one touch from hiding the effect of another.
        ScreenModel screen;
        screen.open_graphics_screen();
        screen.move_text_cursor(3, 5);
        screen.put_char('A');
        touch.apply(screen);
        screen.move_text_cursor(3, 5);
        screen.put_char('A');
        EXPECT_EQ(screen.pixels(), expected) << touch.name;
    }
    // In another colour the character is drawn again too.
    ScreenModel screen;
    screen.open_graphics_screen();
    screen.move_text_cursor(3, 5);
    screen.put_char('A');
    // Nothing touches the cell here. Only the foreground differs, so comparing the character alone
    // would wrongly leave the old colour standing.
    screen.set_colours(4, 0);
    screen.move_text_cursor(3, 5);
    screen.put_char('A');
    EXPECT_EQ(screen.pixel(4 * 8 + 3, 2 * 8 + 1), 4) << "a lit pixel of A in the new colour";
}

TEST(DrawingFastPaths, ScrolledCellsAreDrawnAgain) {
    ScreenModel screen;
    screen.open_graphics_screen();
    screen.move_text_cursor(24, 1);
    screen.put_char('B');
    screen.move_text_cursor(23, 1);
    screen.put_char('A');
    screen.new_line();  // row 24
    screen.new_line();  // scrolls: A on row 22, B on row 23, row 24 empty
    // Before the scroll the character drawn at this position was also an A. A record of the cells
    // that did not move with the rows would take the cell as done and leave the B.
    screen.move_text_cursor(23, 1);
    screen.put_char('A');  // A over the B that scrolled here
    ScreenModel expected;
    expected.open_graphics_screen();
    expected.move_text_cursor(22, 1);
    expected.put_char('A');
    expected.move_text_cursor(23, 1);
    expected.put_char('A');
    EXPECT_EQ(screen.pixels(), expected.pixels());
}

// A batch against the same batch for each of its points in turn: the same
// pixels, the same pen (pixel and world point) and the same fault at the same
// point, with points on and off the screen, repeated pixels and, now and then,
// one that maps beyond 16 bits.
struct Outcome {
    ScreenModel::Pixels pixels;
    PixelPoint pen;
    std::optional<WorldPoint> pen_world;
    // Empty when the drawing raised no fault.
    std::string fault;
};

// The state is read after the fault is caught, so whatever was drawn before the fault is part of
// the outcome. The callback must draw on the screen passed here.
Outcome outcome_of(ScreenModel& screen, const std::function<void()>& draw) {
    Outcome outcome;
    try {
        draw();
    } catch (const Fault& fault) {
        outcome.fault = fault.report_message();
    }
    outcome.pixels = screen.pixels();
    outcome.pen = Drawing(screen).pen();
    outcome.pen_world = Drawing(screen).pen_world_position();
    return outcome;
}

std::vector<WorldPoint> random_points(std::mt19937& random, int k) {
    std::uniform_real_distribution<float> x(-40, 300), y(-30, 210), step(-3, 3);
    std::uniform_int_distribution<int> count(0, 60);
    std::vector<WorldPoint> points;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        // Of the points after the first, about a quarter repeat the one before, a quarter move a
        // short step from it and half lie anywhere.
        if (i > 0 && random() % 4 == 0) {
            points.push_back(points.back());  // the same pixel again
        } else if (i > 0 && random() % 3 == 0) {
            points.push_back({points.back().x + step(random), points.back().y + step(random)});
        } else {
            points.push_back({x(random), y(random)});
        }
    }
    if (n > 0 && k % 3 == 0) points[0] = {50, 50};  // the pen's own point first
    // The check for n > 0 also keeps the remainder from dividing by zero. This may overwrite the
    // first point set above.
    if (n > 0 && k % 5 == 0) points[random() % n].y = 1e9f;  // beyond 16 bits
    if (n > 0 && k % 7 == 0) points[random() % n].x = -1e9f;
    return points;
}

TEST(DrawingFastPaths, BatchesDrawAsTheirPointsOneByOne) {
    std::mt19937 random(401);
    for (int k = 0; k < 3000; ++k) {
        const std::vector<WorldPoint> points = random_points(random, k);
        const bool window = k % 4 != 0;
        // A radius of -1 is illegal and one of 1e6 is beyond 16 bits in every window used here, so
        // the batch must also match in the faults of the radius.
        const Stored radius = k % 11 == 0 ? -1.0f : k % 13 == 0 ? 1e6f : static_cast<Stored>(random() % 5);
        auto fresh = [&](ScreenModel& screen) {
            screen.open_graphics_screen();
            // The plots' window, one whose top is zero, one off the origin.
            if (window && k % 3 == 0) Drawing(screen).set_world_window(0, 0, 255, 175);
            if (window && k % 3 == 1) Drawing(screen).set_world_window(-20, -210, 300, 0);
            if (window && k % 3 == 2) Drawing(screen).set_world_window(5.5f, 3, 260, 180.25f);
            Drawing(screen).move_pen({10, 10});
            screen.set_colours(9, 0);  // something under the drawing
            // This also leaves the pen at (50, 50), the point that random_points puts first in
            // every third batch.
            Drawing(screen).plot_points(std::array{WorldPoint{50, 50}});
            screen.set_colours(1, 0);
        };
        for (int operation = 0; operation < 4; ++operation) {
            ScreenModel single, batch;
            fresh(single);
            fresh(batch);
            const Outcome expected = outcome_of(single, [&] {
                for (const WorldPoint& point : points) {
                    const std::span<const WorldPoint> one(&point, 1);
                    if (operation == 0 || operation == 3) Drawing(single).draw_polyline(one, 4);
                    if (operation == 1) Drawing(single).draw_circles(one, radius, 2);
                    if (operation == 2) Drawing(single).plot_points(one);
                }
                // The curve with its marks, as the plot draws them.
                if (operation == 3) {
                    // The marks come after the whole curve, so they lie over it. If the curve
                    // raises a fault, neither form gets as far as the marks.
                    for (const WorldPoint& point : points) Drawing(single).draw_circles(std::span(&point, 1), radius, 2);
                }
            });
            const Outcome got = outcome_of(batch, [&] {
                if (operation == 0) Drawing(batch).draw_polyline(points, 4);
                if (operation == 1) Drawing(batch).draw_circles(points, radius, 2);
                if (operation == 2) Drawing(batch).plot_points(points);
                if (operation == 3) {
                    std::vector<PixelPoint> pixels;
                    // The pixels collected by the polyline are handed to draw_circles, and the
                    // result must not differ from giving the circles their world points alone.
                    Drawing(batch).draw_polyline(points, 4, &pixels);
                    Drawing(batch).draw_circles(points, radius, 2, pixels);
                }
            });
            ASSERT_EQ(got.fault, expected.fault) << "case " << k << " operation " << operation;
            ASSERT_EQ(got.pixels, expected.pixels) << "case " << k << " operation " << operation;
            ASSERT_EQ(got.pen, expected.pen) << "case " << k << " operation " << operation;
            ASSERT_EQ(got.pen_world, expected.pen_world) << "case " << k << " operation " << operation;
        }
    }
}

TEST(DrawingFastPaths, BatchesNeedTheGraphicsModeOnlyForAPoint) {
    ScreenModel screen;
    // The graphics mode was never opened. An empty batch does nothing and passes, while a single
    // point is enough for the fault.
    const WorldPoint one[] = {{1, 1}};
    EXPECT_NO_THROW(Drawing(screen).draw_polyline({}, 4));
    EXPECT_NO_THROW(Drawing(screen).draw_circles({}, 1, 2));
    EXPECT_NO_THROW(Drawing(screen).plot_points({}));
    EXPECT_THROW(Drawing(screen).draw_polyline(one, 4), Fault);
    EXPECT_THROW(Drawing(screen).draw_circles(one, 1, 2), Fault);
    EXPECT_THROW(Drawing(screen).plot_points(one), Fault);
}

}  // namespace
}  // namespace numerov
