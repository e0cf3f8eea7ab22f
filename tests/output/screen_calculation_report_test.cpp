// The calculation on the screen: the two header lines where the cursor
// stands, the counter on row 20, and the same text in the stream's output,
// in the order the solver reports its steps.
#include "output/screen_calculation_report.h"

#include <gtest/gtest.h>

#include <string>

#include "ports/null_console.h"
#include "text/number_text.h"

#include "solver/numerov.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::text_row;

const CalculationHeaders spanish_headers{"CALCULO DE LA FUNCION POR METODO DE NUMEROV",
                                         "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO"};

TEST(ScreenCalculationReport, HeadersAtTheCursorAndTheCounterOnRow20) {
    ScreenModel screen;
    screen.open_graphics_screen();
    testing::ScriptedConsole console(true);
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel, spanish_headers);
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
    ScreenCalculationReport report(channel, spanish_headers);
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

// Keeps only what was written since the last line end: the counter writes
// millions of lines here.
class LastLineConsole final : public NullConsole, public Transcript {
public:
    Transcript* transcript() override { return this; }
    void text_printed(std::string_view text) override { line.append(text); }
    void line_end_printed() override { ++line_ends; }
    void answer_entered(std::string_view) override {}
    void answer_broken_off(std::string_view) override {}

    std::string line;
    int line_ends = 0;
};

// The counter's item is the free number text of its value and a blank. For a
// whole number below 10^7 the text is its digits after the sign position's
// blank: the single holds it exactly, it has at most 7 significant digits,
// and at most 7 digit places stand before the point. Every such counter
// value, then the values past that range and below zero, which take the
// general text.
TEST(ScreenCalculationReport, CounterItemIsTheFreeNumberTextOfEveryValue) {
    ScreenModel screen;
    screen.open_graphics_screen();
    LastLineConsole console;
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel, spanish_headers);
    auto item_of = [&](int i) {
        console.line.clear();
        const int line_ends = console.line_ends;
        report.progress(i);
        EXPECT_EQ(console.line_ends, line_ends + 1);
        return console.line;
    };
    for (int i = 0; i < 10'000'000; ++i) {
        const std::string item = item_of(i);
        ASSERT_EQ(item, " " + std::to_string(i) + " ") << i;
        if (i % 9973 == 0) {
            ASSERT_EQ(item, format_free_number(static_cast<Stored>(i)) + " ") << i;
        }
    }
    for (const int i : {10'000'000, 10'000'001, 12'345'678, 16'777'217, 99'999'999, 2'147'483'647, -1, -7, -400,
                        -9'999'999, -10'000'000, -2'147'483'647 - 1}) {
        EXPECT_EQ(item_of(i), format_free_number(static_cast<Stored>(i)) + " ") << i;
    }
    EXPECT_EQ(item_of(10'000'000), " 1E+07 ");
    EXPECT_EQ(item_of(-400), "-400 ");
    // On the screen too, at the left edge of row 20.
    report.progress(1234567);
    EXPECT_EQ(text_row(screen, 20).substr(0, 9), " 1234567 ");
}

}  // namespace
}  // namespace numerov
