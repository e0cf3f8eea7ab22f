// The charge-density plot on hand-built solutions: heading, window, axes,
// tick marks and one point per grid point.
#include "plots/density_plot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plots/plot_picture.h"
#include "screen/drawing.h"
#include "support/density_page.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::Picture;
using testing::Window;

// Draws the density page through a ScreenChannel onto an in-memory screen, then compares it with a
// Picture computed separately in plot_picture.h. Each test builds a grid, a function on it and a
// summary holding the peak, which sets the vertical scale. Whole-screen comparisons are backed by
// a few hand-worked pixels, tick columns and the final pen position. Inside the heading's 224 x 8
// pixel area the comparison only requires the picture's lit pixels to be lit, because the letters
// are not in the picture.
constexpr int heading_width_px = 28 * 8;  // "/p(r)/^2 (densidad de carga)": 28 cells of row 1
constexpr int heading_height_px = 8;

class DensityPlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    // Scans from index 1, as WaveFunction is used here; the strict comparison keeps the first of
    // equal peaks.
    static SolutionSummary summary_of(const WaveFunction& p) {
        SolutionSummary summary;
        for (int i = 1; i <= p.point_count(); ++i) {
            if (std::fabs(p[i]) > summary.peak_value) {
                summary.peak_value = std::fabs(p[i]);
                summary.peak_index = i;
            }
        }
        return summary;
    }
    ScreenModel screen;
    numerov::testing::ScriptedConsole console;
    // Built from the two members above, so it must stay declared after them.
    ScreenChannel channel{screen, console};
};

TEST_F(DensityPlotTest, ClearsAndPrintsTheHeadingThroughTheChannel) {
    // A stray pixel and a displaced cursor make the clearing and the cursor position observable.
    screen.set_pixel(600, 150, 4);
    screen.move_text_cursor(20, 5);
    const RadialGrid grid = testing::fixture_grid(30);
    const WaveFunction p = testing::fixture_function(grid);
    testing::draw_density_page(channel, grid, p, summary_of(p), 30);
    EXPECT_EQ(console.output(), "/p(r)/^2 (densidad de carga)\n");
    EXPECT_EQ(screen.text_cursor(), (TextCursor{2, 1})) << "the next question stands on row 2";
    EXPECT_EQ(screen.pixel(600, 150), 0) << "the screen was cleared";
}

struct DensityCase {
    float max_radius;
    // For Rmax 12.5, i = 5 gives 255.6, so column 256; i = 13 is past Rmax. For Rmax 30, i = 15
    // gives 319, not 320, because the single-precision scale falls just below 639/255.
    std::vector<int> tick_columns;  // round(255 i/Rmax · 639/255), by hand
};

TEST_F(DensityPlotTest, DrawsOnePointPerGridPointOverTheAxesAndTicks) {
    const DensityCase cases[] = {
        {12.5f, {51, 102, 153, 204, 256, 307, 358, 409, 460, 511, 562, 613}},
        {0.8f, {}},
        {30, {21, 43, 64, 85, 106, 128, 149, 170, 192, 213, 234, 256, 277, 298, 319,
              341, 362, 383, 405, 426, 447, 469, 490, 511, 532, 554, 575, 596, 618, 639}},
    };
    // The screen is not cleared here between cases, so ticks left by a previous page would fail
    // the comparison.
    for (const auto& c : cases) {
        const RadialGrid grid = testing::fixture_grid(c.max_radius);
        const WaveFunction p = testing::fixture_function(grid);
        const SolutionSummary summary = summary_of(p);
        testing::draw_density_page(channel, grid, p, summary, c.max_radius);
        const Picture expected = testing::density_picture(grid, p, summary.peak_value, c.max_radius);
        EXPECT_TRUE(testing::screen_matches(screen, expected, heading_width_px, heading_height_px))
            << "Rmax " << c.max_radius;
        // Ticks run from y = 4 to y = 0: 171 · 199/175 = 194.45 gives row 194, and y = 0 gives row
        // 199.
        EXPECT_EQ(testing::tick_columns(screen, 194, 199), c.tick_columns) << "Rmax " << c.max_radius;
        for (int x = 0; x < 640; ++x) EXPECT_EQ(screen.pixel(x, 197), 1) << "the r axis, column " << x;
        // Starts below the heading's rows 0 to 7.
        for (int y = 8; y < 200; ++y) EXPECT_EQ(screen.pixel(0, y), 1) << "the density axis, row " << y;

        // The largest density is on the top edge, row 0.
        const Window window{255};
        const auto top = window.map(testing::single(255.0L * grid.radius(summary.peak_index) / c.max_radius), 175);
        EXPECT_EQ(top.y, 0);
        EXPECT_EQ(screen.pixel(top.x, 0), 1);
        // The last point, r(N) = Rmax, on the right edge.
        EXPECT_EQ(Drawing(screen).pen().x, 639);
    }
}

TEST_F(DensityPlotTest, ZeroValuesLieOnTheAxis) {
    const RadialGrid grid = testing::fixture_grid(30);
    const WaveFunction p = testing::fixture_function(grid, 350);  // P(350 ... 401) = 0
    testing::draw_density_page(channel, grid, p, summary_of(p), 30);
    // Zero points share the axis's colour and row, so the pen position is what shows they were
    // plotted.
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{639, 197})) << "the last point: P = 0 at r = Rmax";
    EXPECT_TRUE(testing::screen_matches(screen, testing::density_picture(grid, p, summary_of(p).peak_value, 30),
                                        heading_width_px, heading_height_px));
}

TEST_F(DensityPlotTest, WithoutAPeakOnlyTheAxesAndTicksAreDrawn) {
    const RadialGrid grid = testing::fixture_grid(12.5f);
    const WaveFunction zeros(grid.point_count());
    testing::draw_density_page(channel, grid, zeros, SolutionSummary{}, 12.5f);
    EXPECT_TRUE(testing::screen_matches(screen, testing::density_picture(grid, zeros, 0, 12.5f),
                                        heading_width_px, heading_height_px));
    // Tick 12 ends at column 613, row 199; plotting the points would have left the pen at column
    // 639.
    EXPECT_EQ(Drawing(screen).pen(), Window{255}.map(testing::single(255.0L * 12 / 12.5f), 0))
        << "the pen ends at the foot of the last tick";
}

}  // namespace
}  // namespace numerov
