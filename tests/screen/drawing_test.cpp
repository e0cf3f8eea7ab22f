// The world window mapping and the pixel rules of lines, circles and points.
#include "screen/drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/fault.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// A pixel counts as lit when its value is not 0. Colours are lost here, so the tests that care
// about them ask screen.pixel() as well.
PixelSet lit_pixels(const ScreenModel& screen) {
    PixelSet lit;
    for (int y = 0; y < ScreenModel::height_px; ++y)
        for (int x = 0; x < ScreenModel::width_px; ++x)
            if (screen.pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

// Moves a set of pixels without cutting it at the screen's edges, so a caller that compares with a
// clipped drawing must filter the result itself.
PixelSet shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet out;
    for (auto [x, y] : pixels) out.insert({x + dx, y + dy});
    return out;
}

// Gives the message of the Fault that the action raises, or "no fault", so one comparison can
// demand either a certain fault or none. Exceptions of other types pass through and fail the test.
std::string fault_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Fault& fault) {
        return std::string(fault.report_message());
    }
    return "no fault";
}

class DrawingTest : public ::testing::Test {
protected:
    // The test library builds a new fixture for each test, so each starts with its own screen, no
    // window and foreground 1, the colour that draw_line and plot_points are expected to use.
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    ScreenModel screen;
};

// --- The window mapping ------------------------------------------------------

struct MappingCase {
    WorldPoint world;
    PixelPoint pixel;
};

TEST_F(DrawingTest, PlotWindowMapsItsCornersAndLevelsToTheirRows) {
    // The factors are 639/255 across and 199/175 down. Level 86 lies 89 below the top, and 89 ·
    // 199/175 = 101.2 gives row 101; level 4 gives 171 · 199/175 = 194.5, just under the half, and
    // so row 194.
    Drawing(screen).set_world_window(0, 0, 255, 175);
    const MappingCase cases[] = {
        {{0, 175}, {0, 0}},   {{255, 0}, {639, 199}}, {{0, 86}, {0, 101}}, {{0, 88}, {0, 99}},
        {{0, 84}, {0, 103}},  {{0, 2}, {0, 197}},     {{0, 4}, {0, 194}},  {{0, 0}, {0, 199}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Drawing(screen).to_pixels(c.world), c.pixel) << c.world.x << ", " << c.world.y;
    }
}

TEST_F(DrawingTest, CornersGivenTheWrongWayRoundAreSwapped) {
    Drawing(screen).set_world_window(255, 175, 0, 0);
    EXPECT_EQ(Drawing(screen).to_pixels({0, 175}), (PixelPoint{0, 0}));
    EXPECT_EQ(Drawing(screen).to_pixels({255, 0}), (PixelPoint{639, 199}));
    // The window is stored with its corners already in order, so code that reads it may rely on x1
    // < x2 and y1 < y2.
    EXPECT_EQ(Drawing(screen).window().x1, 0);
    EXPECT_EQ(Drawing(screen).window().y2, 175);
}

TEST_F(DrawingTest, PixelsRoundToNearestWithHalvesToEven) {
    // Window (0, 0)-(639, 199): sx = sy = 1, so the products are the offsets.
    Drawing(screen).set_world_window(0, 0, 639, 199);
    // The ties tell the rule apart from rounding halves up, which would send 2.5 to 3, and from
    // rounding them away from zero, which would send -0.5 to -1. For y the offset is taken from
    // the top: 197.5 is 1.5 below 199 and goes to row 2.
    const MappingCase cases[] = {
        {{0.5f, 199}, {0, 0}},     {{1.5f, 199}, {2, 0}},  {{2.5f, 199}, {2, 0}},
        {{2.5001f, 199}, {3, 0}},  {{3, 198.5f}, {3, 0}},  {{3, 197.5f}, {3, 2}},
        {{-0.5f, 199}, {0, 0}},    {{-1.5f, 199}, {-2, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Drawing(screen).to_pixels(c.world), c.pixel) << c.world.x << ", " << c.world.y;
    }
}

TEST_F(DrawingTest, ProductIsRoundedOnlyToThePixel) {
    // sx = single(639/255). For this x the exact product is 1.49999998835,
    // which a single-precision product would round to 1.5 and then to 2
    // (found with exact rational arithmetic in python).
    Drawing(screen).set_world_window(0, 0, 255, 175);
    // The hexadecimal literal names the exact single. A neighbouring value could round to the same
    // pixel either way and the test would show nothing. The y is the top edge and plays no part.
    EXPECT_EQ(Drawing(screen).to_pixels({0x1.327a98p-1f, 175}).x, 1);
}

TEST_F(DrawingTest, WithoutWindowCoordinatesArePixels) {
    // Without a window y is not turned over: 11.5 becomes row 12, counted downwards from the top.
    EXPECT_EQ(Drawing(screen).to_pixels({10.5f, 11.5f}), (PixelPoint{10, 12}));
    EXPECT_EQ(Drawing(screen).to_pixels({32767, -32768}), (PixelPoint{32767, -32768}));
    EXPECT_EQ(Drawing(screen).to_pixels({-32768.5f, 0}), (PixelPoint{-32768, 0})) << "the half goes to even";
}

TEST_F(DrawingTest, PixelBeyondSixteenBitsIsAnOverflow) {
    // 32767.5 is a tie between 32767 and 32768 and goes to the even 32768, the first value out of
    // range.
    EXPECT_EQ(fault_of([&] { Drawing(screen).to_pixels({32767.5f, 0}); }), "Overflow");
    EXPECT_EQ(fault_of([&] { Drawing(screen).to_pixels({0, -32769}); }), "Overflow");
    Drawing(screen).set_world_window(0, 0, 255, 175);
    // With a window it is the scaled value that counts: 1e6 · 639/255 is about 2.5 million.
    // move_pen and plot_points raise the same fault as to_pixels.
    EXPECT_EQ(fault_of([&] { Drawing(screen).move_pen({1e6f, 0}); }), "Overflow");
    EXPECT_EQ(fault_of([&] { Drawing(screen).plot_points(std::array{WorldPoint{0, -1e7f}}); }), "Overflow");
}

// --- Lines -------------------------------------------------------------------

struct LineCase {
    const char* name;
    PixelPoint from, to;
    // The pixels are the same from either end, so one set serves both directions.
    PixelSet expected;
};

TEST_F(DrawingTest, LineAdvancesItsMinorCoordinateAtAQuarterPixel) {
    // In the shallow line the row is off by 0.25 at column 1 and has already moved to 1. In the
    // steep x-major line the exact rows 0.75, 1.5, 2.25 and 3 become 1, 2, 3 and 3.
    const LineCase cases[] = {
        {"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"steep x-major", {0, 0}, {4, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}}},
        {"y-major", {0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"rising to the right", {0, 3}, {4, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}}},
        {"diagonal", {5, 5}, {8, 8}, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {"vertical", {7, 2}, {7, 5}, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
        {"horizontal", {2, 9}, {5, 9}, {{2, 9}, {3, 9}, {4, 9}, {5, 9}}},
        {"single pixel", {3, 3}, {3, 3}, {{3, 3}}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            screen.clear_screen();
            const PixelPoint a = reversed ? c.to : c.from, b = reversed ? c.from : c.to;
            // Without a window the world coordinates are the pixels.
            Drawing(screen).draw_line(WorldPoint{Stored(a.x), Stored(a.y)}, WorldPoint{Stored(b.x), Stored(b.y)});
            EXPECT_EQ(lit_pixels(screen), c.expected) << c.name << (reversed ? " reversed" : "");
            // The direction shows only in the pen, which stays at the end given last.
            EXPECT_EQ(Drawing(screen).pen(), b) << c.name;
        }
    }
}

TEST_F(DrawingTest, LineInColourOrForeground) {
    // Each line has a row of its own, so the pixel in column 1 can come from that line alone. The
    // first takes the foreground colour, the other two the colour passed to draw_polyline.
    Drawing(screen).draw_line(WorldPoint{0, 0}, WorldPoint{2, 0});
    Drawing(screen).move_pen({0, 1});
    Drawing(screen).draw_polyline(std::array{WorldPoint{2, 1}}, 4);
    Drawing(screen).move_pen({0, 2});
    Drawing(screen).draw_polyline(std::array{WorldPoint{2, 2}}, 20);
    EXPECT_EQ(screen.pixel(1, 0), 1);
    EXPECT_EQ(screen.pixel(1, 1), 4);
    EXPECT_EQ(screen.pixel(1, 2), 15) << "colours above 15 are drawn as 15";
}

TEST_F(DrawingTest, LineFromAboveTheScreenIsDrawnFromTheTopEdge) {
    Drawing(screen).draw_line(WorldPoint{10, -20}, WorldPoint{20, 10});
    // Pixels and pen are read before the screen is cleared, since clearing also puts the pen back
    // at the centre.
    const PixelSet drawn = lit_pixels(screen);
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{20, 10}));

    // The same line shifted 20 rows down lies wholly on the screen; its part
    // from row 20 on is what the clipped one must show.
    screen.clear_screen();
    Drawing(screen).draw_line(WorldPoint{10, 0}, WorldPoint{20, 30});
    PixelSet whole_visible_part;
    for (auto [x, y] : lit_pixels(screen))
        if (y >= 20) whole_visible_part.insert({x, y - 20});
    // Clipping must not start a new line at the edge. The exact column in row 0 is 10 + 20/3 =
    // 16.7, drawn as 17, and the steps below it depend on that fraction.
    EXPECT_EQ(drawn, whole_visible_part);
    EXPECT_EQ(drawn.size(), 11u) << "one pixel in each of the rows 0 ... 10";
    EXPECT_TRUE(drawn.count({20, 10}));
}

TEST_F(DrawingTest, LinesLeavingTheScreenKeepTheirVisiblePixels) {
    struct Case {
        PixelPoint from, to;
    };
    // Each line is compared with the same line moved wholly onto the screen.
    const Case cases[] = {
        {{600, 100}, {700, 120}},   // off the right edge, x-major
        {{-50, 30}, {10, 60}},      // in from the left edge
        {{300, 150}, {310, 260}},   // off the bottom, y-major
        {{-30000, 100}, {30000, 101}},  // far outside on both sides
    };
    for (const auto& c : cases) {
        screen.clear_screen();
        Drawing(screen).draw_line(WorldPoint{Stored(c.from.x), Stored(c.from.y)}, WorldPoint{Stored(c.to.x), Stored(c.to.y)});
        const PixelSet clipped = lit_pixels(screen);
        EXPECT_FALSE(clipped.empty());
        for (auto [x, y] : clipped) EXPECT_TRUE(ScreenModel::on_screen(x, y));
        EXPECT_EQ(Drawing(screen).pen(), c.to);
        // This line is 60001 columns wide and cannot be moved wholly onto the screen. It is
        // checked by its count alone: it is x-major, so each of the 640 columns holds one pixel.
        if (c.from.x < -1000) {
            EXPECT_EQ(clipped.size(), 640u) << "one pixel in every column";
            continue;
        }
        // Moved by (dx, dy) so that both ends are on the screen.
        const int dx = c.from.x < 0 ? 100 : (c.to.x > 639 ? -200 : 0);
        const int dy = c.to.y > 199 ? -100 : 0;
        ScreenModel moved;
        moved.open_graphics_screen();
        moved.set_colours(1, 7);
        Drawing(moved).draw_line(WorldPoint{Stored(c.from.x + dx), Stored(c.from.y + dy)},
                  WorldPoint{Stored(c.to.x + dx), Stored(c.to.y + dy)});
        PixelSet expected;
        // Moved back, the reference again has pixels beyond the edges, and these are dropped
        // because the clipped line cannot show them.
        for (auto [x, y] : shifted(lit_pixels(moved), -dx, -dy))
            if (ScreenModel::on_screen(x, y)) expected.insert({x, y});
        EXPECT_EQ(clipped, expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(DrawingTest, LineWhollyOutsideDrawsNothingButMovesThePen) {
    Drawing(screen).set_world_window(0, 0, 255, 175);
    // Both ends are left of the window's edge, so every pixel has a negative column.
    Drawing(screen).draw_line(WorldPoint{-10, 5}, WorldPoint{-3, 150});
    EXPECT_TRUE(lit_pixels(screen).empty());
    EXPECT_EQ(Drawing(screen).pen(), Drawing(screen).to_pixels({-3, 150}));
    EXPECT_EQ(Drawing(screen).pen_world_position(), (WorldPoint{-3, 150}));
    // Levels 200 and 180 are above the window's top of 175 and map to negative rows. The screen
    // was not cleared, so the check covers both lines.
    Drawing(screen).draw_line(WorldPoint{10, 200}, WorldPoint{250, 180});
    EXPECT_TRUE(lit_pixels(screen).empty()) << "both ends above the top";
}

// --- The pen -----------------------------------------------------------------

TEST_F(DrawingTest, EachOperationLeavesThePenAtItsPoint) {
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{320, 100})) << "a new screen has it at the centre";
    EXPECT_EQ(Drawing(screen).pen_world_position(), std::nullopt) << "no window yet";
    // This window has a scale of 1 in both directions, so the row is simply 199 - y.
    Drawing(screen).set_world_window(0, 0, 639, 199);

    Drawing(screen).move_pen({10, 189});  // pixel (10, 10)
    Drawing(screen).draw_polyline(std::array{WorldPoint{12, 189}}, 1);
    // A polyline starts at the pen and lights the pen's pixel too, hence three pixels for a move
    // of two.
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{10, 10}, {11, 10}, {12, 10}}));
    EXPECT_EQ(Drawing(screen).pen_world_position(), (WorldPoint{12, 189}));

    Drawing(screen).plot_points(std::array{WorldPoint{-5, 189}});  // off the screen: nothing lit, the pen moves
    EXPECT_EQ(lit_pixels(screen).size(), 3u);
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{-5, 10}));
    // The line comes from the unseen pen at x = -5 and so crosses pixel 0. Had the pen stayed at
    // 12, pixel 0 would be dark.
    Drawing(screen).draw_polyline(std::array{WorldPoint{1, 189}}, 4);
    EXPECT_EQ(screen.pixel(0, 10), 4);
    EXPECT_EQ(screen.pixel(1, 10), 4);

    Drawing(screen).draw_circles(std::array{WorldPoint{100, 99}}, 2, 2);
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{100, 100}));
    EXPECT_EQ(Drawing(screen).pen_world_position(), (WorldPoint{100, 99}));
    // Level 96 is row 103, so this line runs straight down from the pen that the circle left at
    // its centre.
    Drawing(screen).draw_polyline(std::array{WorldPoint{100, 96}}, 1);
    EXPECT_EQ(screen.pixel(100, 100), 1) << "the line starts at the circle's centre";
    EXPECT_EQ(screen.pixel(100, 103), 1);
}

TEST_F(DrawingTest, NewWindowKeepsThePenPixelAndWorksOutItsWorldPoint) {
    Drawing(screen).set_world_window(0, 0, 639, 199);
    Drawing(screen).move_pen({40, 179});  // pixel (40, 20)
    Drawing(screen).set_world_window(0, 0, 1278, 398);  // half the scale
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{40, 20}));
    // The pen's pixel is what is kept; its world point is worked out from the new window. At half
    // a pixel per unit, x = 40 / 0.5 = 80 and y = 398 - 20 / 0.5 = 358.
    EXPECT_EQ(Drawing(screen).pen_world_position(), (WorldPoint{80, 358}));
    screen.clear_screen();
    // Clearing sets the pen back to the centre pixel but keeps the window: 320 / 0.5 = 640 and 398
    // - 100 / 0.5 = 198.
    EXPECT_EQ(Drawing(screen).pen_world_position(), (WorldPoint{640, 198})) << "the centre (320, 100) in this window";
}

// --- Circles -----------------------------------------------------------------

TEST_F(DrawingTest, GridMarkIsTheSameTwelvePixelsAtEveryZoomFactor) {
    // The mark is the circle of pixel radius 3 around (0, 0). It is only one row high on each side
    // because s(3) = 449 div 256 = 1.
    const PixelSet mark = {{-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-3, 0},
                           {3, 0},   {-2, 1},  {-1, 1}, {0, 1},  {1, 1},  {2, 1}};
    for (Stored f : {1.0f, 1.5f, 2.0f, 10.0f, 100.0f}) {
        screen.clear_screen();
        // The window narrows by f and the radius shrinks by f, so the radius in pixels is 639/255
        // = 2.5 at each f, which is just over the half and rounds to 3. The vertical factor has no
        // part in it.
        const Stored right = 255 / f;
        Drawing(screen).set_world_window(0, 0, right, 175);
        const WorldPoint centre{right / 2, 100};
        Drawing(screen).draw_circles(std::array{centre}, 1 / f, 2);
        const PixelPoint c = Drawing(screen).to_pixels(centre);
        EXPECT_EQ(lit_pixels(screen), shifted(mark, c.x, c.y)) << "F = " << f;
        EXPECT_EQ(screen.pixel(c.x - 3, c.y), 2);
    }
}

TEST_F(DrawingTest, CircleIsSqueezedByTheVerticalFactor) {
    // R = 10 without a window. The octant points, from the midpoint rule
    // worked by hand: (0,10) (1,10) (2,10) (3,10) (4,9) (5,9) (6,8) (7,7);
    // vertical offsets s(t) = (107 t + 128) div 256.
    Drawing(screen).draw_circles(std::array{WorldPoint{100, 100}}, 10, 1);
    const PixelSet lit = lit_pixels(screen);
    EXPECT_TRUE(lit.count({110, 100}));
    EXPECT_TRUE(lit.count({90, 100}));
    EXPECT_TRUE(lit.count({100, 104})) << "s(10) = 4";
    EXPECT_TRUE(lit.count({100, 96}));
    EXPECT_TRUE(lit.count({107, 103})) << "(7, 7): s(7) = 3";
    EXPECT_TRUE(lit.count({94, 97})) << "(6, 8): s(8) = 3";
    EXPECT_TRUE(lit.count({109, 102})) << "(9, 4): s(4) = 2";
    // The largest vertical offset is s(10) = 4, so no pixel may lie further from the centre's row.
    for (auto [x, y] : lit) EXPECT_LE(std::abs(y - 100), 4);
    // The eight octant points give 64 mirrored ones, but many fall together: s(0) = s(1) = 0 and
    // s(2) = s(3) = 1, so (10, 0) and (10, 1) share a pixel, as do (10, 2) and (10, 3).
    EXPECT_EQ(lit.size(), 44u);
    EXPECT_EQ(screen.pixel(110, 100), 1) << "in the colour given";
}

TEST_F(DrawingTest, CircleOfRadiusZeroIsItsCentre) {
    // The radius 0.4 rounds to 0 pixels, and that still lights one pixel and is no fault.
    Drawing(screen).draw_circles(std::array{WorldPoint{5, 6}}, 0.4f, 3);
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{5, 6}}));
}

TEST_F(DrawingTest, CircleOffTheEdgeSkipsItsOutsidePoints) {
    Drawing(screen).draw_circles(std::array{WorldPoint{0, 0}}, 3, 2);
    // Of the twelve pixels of this mark four lie on the screen. The others are left out one by
    // one; they neither wrap to the far edge nor raise a fault.
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{3, 0}, {1, 1}, {2, 1}, {0, 1}}));
}

// --- Points ------------------------------------------------------------------

TEST_F(DrawingTest, PointIsOnePixel) {
    Drawing(screen).set_world_window(0, 0, 255, 175);
    Drawing(screen).plot_points(std::array{WorldPoint{255, 0}});
    // The new colour applies to what is drawn from here on; the pixel already plotted keeps colour
    // 1, as checked below.
    screen.set_colours(4, 7);
    Drawing(screen).plot_points(std::array{WorldPoint{0, 175}});
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{639, 199}, {0, 0}}));
    EXPECT_EQ(screen.pixel(639, 199), 1);
    EXPECT_EQ(screen.pixel(0, 0), 4);
}

// --- Failures ----------------------------------------------------------------

TEST_F(DrawingTest, DegenerateWindowIsAnIllegalFunctionCall) {
    // With two equal x or two equal y the window has no width or no height to divide by, so no
    // scale exists.
    EXPECT_EQ(fault_of([&] { Drawing(screen).set_world_window(1, 0, 1, 175); }), "Illegal function call");
    EXPECT_EQ(fault_of([&] { Drawing(screen).set_world_window(0, 5, 255, 5); }), "Illegal function call");
}

TEST_F(DrawingTest, NegativeRadiusIsIllegalAndAHugeOneAnOverflow) {
    Drawing(screen).set_world_window(0, 0, 255, 175);
    // -0.1 · 639/255 is about -0.25 and would round to a radius of 0, so the sign must be judged
    // before the rounding.
    EXPECT_EQ(fault_of([&] { Drawing(screen).draw_circles(std::array{WorldPoint{10, 10}}, -0.1f, 1); }), "Illegal function call");
    EXPECT_EQ(fault_of([&] { Drawing(screen).draw_circles(std::array{WorldPoint{10, 10}}, 20000, 1); }), "Overflow") << "R = 50118";
    Drawing(screen).set_world_window(0, 0, 639, 199);
    // At a scale of 1 the radius is its own pixel count: 32768 is the first that does not fit, and
    // 32767 is still drawn.
    EXPECT_EQ(fault_of([&] { Drawing(screen).draw_circles(std::array{WorldPoint{10, 10}}, 32768, 1); }), "Overflow");
    EXPECT_EQ(fault_of([&] { Drawing(screen).draw_circles(std::array{WorldPoint{10, 10}}, 32767, 1); }), "no fault");
}

TEST(DrawingWithoutGraphics, EveryOperationIsAnIllegalFunctionCall) {
    ScreenModel screen;  // the graphics mode was never selected
    // The operations hold the screen by reference, so the first of them can be run again below
    // after the screen's mode has changed.
    const std::vector<std::function<void()>> operations = {
        [&] { Drawing(screen).set_world_window(0, 0, 255, 175); },
        [&] { Drawing(screen).move_pen({1, 1}); },
        [&] { Drawing(screen).draw_line(WorldPoint{0, 0}, WorldPoint{1, 1}); },
        [&] { Drawing(screen).draw_polyline(std::array{WorldPoint{1, 1}}, 1); },
        [&] { Drawing(screen).draw_circles(std::array{WorldPoint{5, 5}}, 1, 1); },
        [&] { Drawing(screen).plot_points(std::array{WorldPoint{1, 1}}); },
    };
    for (const auto& operation : operations) EXPECT_EQ(fault_of(operation), "Illegal function call");
    screen.open_graphics_screen();
    // Restoring the display leaves the graphics mode, so having opened it once is not enough for
    // drawing.
    screen.restore_display();
    EXPECT_EQ(fault_of(operations[0]), "Illegal function call") << "after the display is restored";
}

}  // namespace
}  // namespace numerov
