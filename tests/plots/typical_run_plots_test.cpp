// The plots of the typical run (kind 1, Z = 1, L = 0, E = -0.5, Rmax = 30,
// N = 401) on the solver's own solution. The three screens are also saved as
// PNG files in the test output folder, for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plots/density_plot.h"
#include "plots/plot_picture.h"
#include "plots/radial_plot.h"
#include "services/png_file.h"
#include "solver/numerov.h"
#include "support/calculation_inputs.h"
#include "support/density_page.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::Window;

class TypicalRunPlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = testing::with_run(testing::hydrogen_like(1), 0, -0.5f, 30, 401);
        grid = make_radial_grid(401, 30);
        p = WaveFunction(401);
        SilentCalculationReport report;
        ASSERT_TRUE(compute_seeds(input, grid, p));
        integrate_inward(input, grid, p, report);
        summary = normalise_and_find_peak(grid, p, report);
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    void save(const std::string& name) {
        std::string error;
        EXPECT_TRUE(write_screen_png(screen, std::string(NUMEROV_TEST_OUTPUT_DIR) + "/" + name, &error)) << error;
    }

    CalculationInput input;
    RadialGrid grid;
    WaveFunction p;
    SolutionSummary summary;
    ScreenModel screen;
};

TEST_F(TypicalRunPlotsTest, WholeRangeAtZoomOne) {
    ASSERT_EQ(summary.peak_index, 103);
    const int shown = last_shown_index(grid, p, 30, 1);
    EXPECT_TRUE(shown == 400 || shown == 401) << shown;
    draw_radial_plot(screen, grid, p, 30, 1);
    save("typical_run_radial_f1.png");
    EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, p, 30, 1, shown)));
    // The peak, P(103) = S, is drawn at y = 172: its mark's centre row is 3.
    const auto peak = Window{255}.map(testing::single(255.0L * grid.radius(103) / 30), 172);
    EXPECT_EQ(peak.y, 3);
    EXPECT_EQ(screen.pixel(peak.x - 3, 3), 2);
    EXPECT_EQ(screen.pixel(peak.x + 3, 3), 2);
    // 30 ticks, the last on the right edge.
    for (int y = 99; y <= 103; ++y) EXPECT_NE(screen.pixel(639, y), 0);
}

TEST_F(TypicalRunPlotsTest, ZoomTenShowsTheFirstThreeBohr) {
    EXPECT_EQ(last_shown_index(grid, p, 30, 10), 185);
    draw_radial_plot(screen, grid, p, 30, 10);
    save("typical_run_radial_f10.png");
    EXPECT_TRUE(testing::screen_matches(screen, testing::radial_picture(grid, p, 30, 10, 185)));
    // Ticks at r = 1, 2, 3: x = 8.5, 17, 25.5 at 639/25.5 pixels per unit.
    EXPECT_EQ(testing::tick_columns(screen, 99, 103), (std::vector<int>{213, 426, 639}));
    // S is the largest |P| among the first 185 points: the peak at index 103
    // again, so the curve reaches row 3 here too.
    bool reaches_top = false;
    for (int x = 0; x < 640; ++x) reaches_top = reaches_top || screen.pixel(x, 3) == 4 || screen.pixel(x, 2) == 2;
    EXPECT_TRUE(reaches_top);
}

TEST_F(TypicalRunPlotsTest, DensityPlot) {
    numerov::testing::ScriptedConsole console;
    ScreenChannel channel(screen, console);
    testing::draw_density_page(channel, grid, p, summary, 30);
    save("typical_run_density.png");
    EXPECT_TRUE(testing::screen_matches(screen, testing::density_picture(grid, p, summary.peak_value, 30), 28 * 8, 8));
    const auto top = Window{255}.map(testing::single(255.0L * grid.radius(103) / 30), 175);
    EXPECT_EQ(top.y, 0);
    EXPECT_EQ(screen.pixel(top.x, 0), 1);
    EXPECT_EQ(console.output(), "/p(r)/^2 (densidad de carga)\n");
}

}  // namespace
}  // namespace numerov
