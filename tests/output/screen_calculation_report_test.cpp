// The calculation on the screen: the two header lines where the cursor
// stands, the counter on row 20, and the same text in the stream's output,
// in the order the solver reports its steps.
#include "output/screen_calculation_report.h"

#include <gtest/gtest.h>

#include "solver/numerov.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::text_row;

TEST(ScreenCalculationReport, HeadersAtTheCursorAndTheCounterOnRow20) {
    ScreenModel screen;
    screen.open_graphics_screen();
    testing::ScriptedConsole console(true);
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel);
    screen.move_text_cursor(13, 1);

    report.integration_starts();
    EXPECT_EQ(text_row(screen, 13), "CALCULO DE LA FUNCION POR METODO DE NUMEROV");
    report.progress(400);
    report.progress(7);
    // " 7 " over " 400 ": the counter writes over the one before, without
    // blanking the rest of the row.
    EXPECT_EQ(text_row(screen, 20), " 7 0");
    report.normalisation_starts();
    EXPECT_EQ(text_row(screen, 21), "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO");
    EXPECT_EQ(console.output(),
              "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n 400 \n 7 \n"
              "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO\n");
}

TEST(ScreenCalculationReport, ACalculationShowsItsHeadersAroundTheCounter) {
    ScreenModel screen;
    screen.open_graphics_screen();
    testing::ScriptedConsole console(true);
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel);
    CalculationInput input;
    input.point_count = 5;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = 1;
    input.energy = -0.5f;
    input.max_radius = 10;
    const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
    WaveFunction p(input.point_count);
    ASSERT_TRUE(compute_seeds(input, grid, p));
    integrate_inward(input, grid, p, report);
    normalise_and_find_peak(grid, p, report);
    EXPECT_EQ(console.output(),
              "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n 4 \n 3 \n 2 \n"
              "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO\n");
}

}  // namespace
}  // namespace numerov
