// The radial function plot on hand-built solutions: the window, the axes,
// the tick marks, the curve and the grid-point marks, at several zoom factors.
#include "plots/radial_plot.h"

#include <gtest/gtest.h>

#include "plots/plot_picture.h"
#include "screen/drawing.h"

namespace numerov {
namespace {

using testing::Picture;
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
    ASSERT_EQ(grid.grid_scale, 0x1.1bac44p-1f);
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
        const WaveFunction zeros(grid.point_count);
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
    draw_radial_plot(screen, grid, WaveFunction(grid.point_count), 30, 1);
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
    const WaveFunction zeros(grid.point_count);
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
    WaveFunction p(grid.point_count);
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
    for (int i = 1; i <= grid.point_count; ++i) p[i] = -p[i];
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
