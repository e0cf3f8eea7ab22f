// The radial function plot on hand-built solutions: the window, the axes,
// the tick marks, the curve and the grid-point marks, at several zoom factors.
#include "plots/radial_plot.h"

#include <gtest/gtest.h>

#include "plots/plot_picture.h"
#include "screen/drawing.h"

namespace numerov {
namespace {

using testing::Picture;
using testing::Pixel;
using testing::Window;

class RadialPlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    ScreenModel screen;
};

struct IndexCase {
    float zoom;
    int shown;
};

TEST_F(RadialPlotTest, LastShownIndexIsTheGridPointAtRmaxOverF) {
    // a = 0x1.1bac44p-1 (30/(e^4.01 - 1) in single). 100 ln(30/(F a) + 1),
    // worked with mpmath at 200 bits: F = 1 gives 400.9999969 (so N - 1),
    // F = 10 185.86, F = 5000 1.077, F = 5388 0.99994, F = 0.5 469.4.
    const RadialGrid grid = testing::fixture_grid(30);
    ASSERT_EQ(grid.grid_scale(), 0x1.1bac44p-1f);
    const WaveFunction p = testing::fixture_function(grid);
    const IndexCase cases[] = {{1, 400}, {10, 185}, {5000, 1}, {5388, 0}, {1e6f, 0}, {0.5f, 401}, {1e-20f, 401}};
    for (const auto& c : cases) {
        EXPECT_EQ(last_shown_index(grid, p, 30, c.zoom), c.shown) << "F = " << c.zoom;
    }
}

struct AxesCase {
    float max_radius;
    float zoom;
    std::vector<int> tick_columns;  // worked by hand: round(255 i/Rmax · 639 F/255)
};

TEST_F(RadialPlotTest, ZeroFunctionDrawsTheAxesAndTheTicksOnly) {
    const AxesCase cases[] = {
        {30, 10, {213, 426, 639}},
        {12.5f, 1, {51, 102, 153, 204, 256, 307, 358, 409, 460, 511, 562, 613}},
        {0.8f, 1, {}},
        {30, 20, {426}},
        {30, 1, {}},  // 30 marks 21.3 pixels apart; compared through the picture
        {30, 0.5f, {}},
    };
    for (const auto& c : cases) {
        screen.clear_screen();
        const RadialGrid grid = testing::fixture_grid(c.max_radius);
        const WaveFunction zeros(grid.point_count());
        draw_radial_plot(screen, grid, zeros, c.max_radius, c.zoom);
        const Picture expected = testing::radial_picture(grid, zeros, c.max_radius, c.zoom, 0);
        EXPECT_TRUE(testing::screen_matches(screen, expected)) << "Rmax " << c.max_radius << " F " << c.zoom;
        for (int x = 0; x < 640; ++x) EXPECT_EQ(screen.pixel(x, 101), 1) << "the r axis, column " << x;
        for (int y = 0; y < 200; ++y) EXPECT_EQ(screen.pixel(0, y), 1) << "the P axis, row " << y;
        if (!c.tick_columns.empty()) {
            EXPECT_EQ(testing::tick_columns(screen, 99, 103), c.tick_columns);
        }
    }
}

TEST_F(RadialPlotTest, ThirtyTicksAtFOne) {
    const RadialGrid grid = testing::fixture_grid(30);
    draw_radial_plot(screen, grid, WaveFunction(grid.point_count()), 30, 1);
    // x = 8.5 i, 21.3 i pixels: a tick every 21 or 22 columns, the last at 639.
    const std::vector<int> columns = testing::tick_columns(screen, 99, 103);
    ASSERT_EQ(columns.size(), 30u);
    EXPECT_EQ(columns.front(), 21);
    // r = 15: 127.5 times the single sx (just below 639/255) is 319.49999
    // (exact rationals in python).
    EXPECT_EQ(columns[14], 319);
    EXPECT_EQ(columns.back(), 639);
}

TEST_F(RadialPlotTest, TinyZoomFactorFillsTheAxisWithTicks) {
    // F = 1e-4: 300000 marks, 1/470 pixel apart, cover columns 0 ... 639.
    const RadialGrid grid = testing::fixture_grid(30);
    const WaveFunction zeros(grid.point_count());
    draw_radial_plot(screen, grid, zeros, 30, 1e-4f);
    EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, zeros, 30, 1e-4f, 0)));
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(screen.pixel(x, 99), 1) << x;
        EXPECT_EQ(screen.pixel(x, 103), 1) << x;
    }
}

struct CurveCase {
    float zoom;
    int shown;  // M, as in LastShownIndexIsTheGridPointAtRmaxOverF
};

TEST_F(RadialPlotTest, CurveAndMarksAreDrawnThroughTheShownPoints) {
    const RadialGrid grid = testing::fixture_grid(30);
    const WaveFunction p = testing::fixture_function(grid);
    // F = 2.5: 100 ln(12/a + 1) = 312.05 (mpmath).
    const CurveCase cases[] = {{1, 400}, {10, 185}, {0.5f, 401}, {2.5f, 312}, {5000, 1}};
    for (auto c : cases) {
        screen.clear_screen();
        draw_radial_plot(screen, grid, p, 30, c.zoom);
        EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, p, 30, c.zoom, c.shown)))
            << "F = " << c.zoom;
    }
}

// Every pixel of a small plot, listed by hand. N = 3 on a grid of scale 1,
// Rmax = 0.5, F = 1 (no tick, M limited to N), P = 0.9, 1, 0.8 so S = 1.
// Worked with exact rationals from the singles: r(i) = e^(i/100) - 1 gives
// x = 5.1256, 10.3027, 15.5318, columns 12.844, 25.817, 38.921; y = 163.4,
// 172, 154.8 and the start 2·0.9 - 1 = 0.8 give rows 13.19, 3.41, 22.97.
// So the curve runs (0, 23), (13, 13), (26, 3), (39, 23). The first two
// segments step 10 rows in 13 columns: the row moves on at column c when
// 10c/13 has gone a quarter past the row offset, at c = 1, 2, 3, 5, 6, 7, 9,
// 10, 11, 13. The last one steps 13 columns in 20 rows: 13c/20 reaches a
// quarter past at c = 1, 2, 4, 5 (3.25 exactly), 7, 9, 10, 12, 13, 15, 16,
// 18, 19.
TEST_F(RadialPlotTest, SmallPlotPixelByPixel) {
    const RadialGrid grid{3, 100, 1};
    WaveFunction p(3);
    p[1] = 0.9f;
    p[2] = 1;
    p[3] = 0.8f;
    draw_radial_plot(screen, grid, p, 0.5f, 1);

    Picture expected;
    for (int x = 0; x < 640; ++x) expected.set(x, 101, 1);  // the r axis
    for (int y = 0; y < 200; ++y) expected.set(0, y, 1);    // the P axis
    const Pixel curve[] = {
        // (0, 23) to (13, 13)
        {0, 23}, {1, 22}, {2, 21}, {3, 20}, {4, 20}, {5, 19}, {6, 18}, {7, 17}, {8, 17}, {9, 16},
        {10, 15}, {11, 14}, {12, 14}, {13, 13},
        // (13, 13) to (26, 3)
        {14, 12}, {15, 11}, {16, 10}, {17, 10}, {18, 9}, {19, 8}, {20, 7}, {21, 7}, {22, 6}, {23, 5},
        {24, 4}, {25, 4}, {26, 3},
        // (26, 3) to (39, 23)
        {27, 4}, {28, 5}, {28, 6}, {29, 7}, {30, 8}, {30, 9}, {31, 10}, {31, 11}, {32, 12}, {33, 13},
        {33, 14}, {34, 15}, {35, 16}, {35, 17}, {36, 18}, {37, 19}, {37, 20}, {38, 21}, {39, 22}, {39, 23},
    };
    for (Pixel pixel : curve) expected.set(pixel.x, pixel.y, 4);
    for (Pixel centre : {Pixel{13, 13}, Pixel{26, 3}, Pixel{39, 23}}) expected.mark(centre, 2);
    EXPECT_TRUE(testing::screen_matches(screen, expected));
    // The picture helper's line rule gives the same screen.
    EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, p, 0.5f, 1, 3)));
}

TEST_F(RadialPlotTest, PeakReachesHeight172AndTheMarksAreGreen) {
    const RadialGrid grid = testing::fixture_grid(30);
    const WaveFunction p = testing::fixture_function(grid);
    draw_radial_plot(screen, grid, p, 30, 1);
    // The peak of 2 r e^-r is at r = 1; y = 86 + 86 = 172 is row
    // round(3 · 199/175) = 3. Its mark spans rows 2 ... 4.
    int peak = 1;
    for (int i = 1; i <= 400; ++i)
        if (p[i] > p[peak]) peak = i;
    const Window window{255};
    const auto centre = window.map(testing::single(255.0L * grid.radius(peak) / 30), 172);
    EXPECT_EQ(centre.y, 3);
    EXPECT_EQ(screen.pixel(centre.x - 3, 3), 2);
    EXPECT_EQ(screen.pixel(centre.x + 3, 3), 2);
    EXPECT_EQ(screen.pixel(centre.x, 2), 2);
    EXPECT_EQ(screen.pixel(centre.x, 4), 2);
    for (int x = 0; x < 640; ++x) EXPECT_NE(screen.pixel(x, 1), 2) << "nothing above the peak's mark";
}

TEST_F(RadialPlotTest, LastGridPointIsLeftOutWhenMIsNMinusOne) {
    const RadialGrid grid = testing::fixture_grid(30);
    WaveFunction p(grid.point_count());
    p[1] = 1;
    p[2] = 1;
    p[401] = 0.5f;  // y = 129: its mark would be centred on (639, 52)
    draw_radial_plot(screen, grid, p, 30, 1);
    for (int y = 40; y <= 60; ++y)
        for (int x = 600; x < 640; ++x) EXPECT_EQ(screen.pixel(x, y), 0) << x << ", " << y;
}

TEST_F(RadialPlotTest, NegativeValuesGoBelowTheAxis) {
    const RadialGrid grid = testing::fixture_grid(30);
    WaveFunction p = testing::fixture_function(grid);
    for (int i = 1; i <= grid.point_count(); ++i) p[i] = -p[i];
    draw_radial_plot(screen, grid, p, 30, 1);
    EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, p, 30, 1, 400)));
    // y = 86 - 86 = 0 is row 199: the peak's mark stands on the bottom row.
    int lowest = 0;
    for (int x = 1; x < 640; ++x)
        if (screen.pixel(x, 199) == 2) ++lowest;
    EXPECT_GT(lowest, 0);
}

}  // namespace
}  // namespace numerov
