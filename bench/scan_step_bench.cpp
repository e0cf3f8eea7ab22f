// One step of an energy scan through the stream, as the program runs it after
// a radius answer: the grid, the calculation with its header lines and the
// progress counter on the screen, the maximum line, the radial plot, the
// density page and plot. Against it the calculation alone (the grid, the
// seeds, the integration and the normalisation, nothing shown): the goal is
// a whole step of at most 1.5 times the calculation alone.
//   numerov_bench --benchmark_filter=ScanStep
#include <benchmark/benchmark.h>

#include "dialogue/density_heading.h"
#include "dialogue/dialogue_texts.h"
#include "output/printing.h"
#include "output/screen_calculation_report.h"
#include "output/screen_channel.h"
#include "plots/density_plot.h"
#include "plots/radial_plot.h"
#include "silent_console.h"
#include "solver/numerov.h"

namespace numerov {
namespace {

// The typical run: 401 points, hydrogen-like, Z = 1, L = 0, Rmax = 30; the
// energy is scanned around the bound state at -0.5.
CalculationInput scan_input(int point_count) {
    CalculationInput input;
    input.point_count = point_count;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = 1;
    input.max_radius = 30;
    return input;
}

Stored scan_energy(int step) { return -0.45f - 0.01f * static_cast<Stored>(step % 10); }

void per_point(benchmark::State& state, int point_count) {
    state.counters["per_point"] = benchmark::Counter(
        point_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScanStep_CalculationAlone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CalculationInput input = scan_input(n);
    WaveFunction p(n);
    RadialGrid grid;
    SilentCalculationReport report;
    int step = 0;
    for (auto _ : state) {
        input.energy = scan_energy(step++);
        grid = make_radial_grid(n, input.max_radius, grid);
        compute_seeds(input, grid, p);
        integrate_inward(input, grid, p, report);
        SolutionSummary summary = normalise_and_find_peak(grid, p, report);
        benchmark::DoNotOptimize(summary);
        benchmark::ClobberMemory();
    }
    per_point(state, n);
}

void ScanStep_Whole(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CalculationInput input = scan_input(n);
    WaveFunction p(n);
    RadialGrid grid;
    ScreenModel screen;
    screen.open_graphics_screen();
    screen.set_colours(1, 7);
    bench::SilentConsole console;
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel, spanish_texts().calculation_headers);
    int step = 0;
    for (auto _ : state) {
        input.energy = scan_energy(step++);
        grid = make_radial_grid(n, input.max_radius, grid);
        compute_seeds(input, grid, p);
        integrate_inward(input, grid, p, report);
        const SolutionSummary summary = normalise_and_find_peak(grid, p, report);

        screen.clear_screen();
        print_text(channel, "maximo valor de la funcion ");
        print_number(channel, summary.peak_value);
        print_text(channel, " en r=");
        print_number(channel, summary.peak_radius);
        end_line(channel);
        draw_radial_plot(screen, grid, p, input.max_radius, 1);
        print_text(channel, "Ampliar origen un factor escala... [no]? ");
        end_line(channel);
        print_text(channel, "nuevo valor de la energia? [no]? ");
        end_line(channel);
        start_density_page(channel, spanish_texts().density_heading);
        draw_density_plot(screen, grid, p, summary, input.max_radius);
        benchmark::DoNotOptimize(screen.pixels().data());
        benchmark::ClobberMemory();
    }
    per_point(state, n);
}

// The parts of a step one by one, on the solution of one calculation.
struct Parts {
    explicit Parts(int n) : input(scan_input(n)), p(n), channel(screen, console), report(channel, spanish_texts().calculation_headers) {
        input.energy = -0.5f;
        grid = make_radial_grid(n, input.max_radius);
        compute_seeds(input, grid, p);
        SilentCalculationReport quiet;
        integrate_inward(input, grid, p, quiet);
        summary = normalise_and_find_peak(grid, p, quiet);
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    CalculationInput input;
    RadialGrid grid;
    WaveFunction p;
    SolutionSummary summary;
    ScreenModel screen;
    bench::SilentConsole console;
    ScreenChannel channel;
    ScreenCalculationReport report;
};

void ScanStep_PartCounter(benchmark::State& state) {
    Parts parts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int i = parts.input.point_count - 1; i >= 2; --i) parts.report.progress(i);
        benchmark::ClobberMemory();
    }
}

void ScanStep_PartRadialPlot(benchmark::State& state) {
    Parts parts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        draw_radial_plot(parts.screen, parts.grid, parts.p, parts.input.max_radius, 1);
        benchmark::ClobberMemory();
    }
}

void ScanStep_PartDensityPlot(benchmark::State& state) {
    Parts parts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        draw_density_plot(parts.screen, parts.grid, parts.p, parts.summary, parts.input.max_radius);
        benchmark::ClobberMemory();
    }
}

void ScanStep_PartClears(benchmark::State& state) {
    Parts parts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        parts.screen.clear_screen();
        parts.screen.clear_screen();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(ScanStep_PartCounter)->Arg(401)->ArgName("N");
BENCHMARK(ScanStep_PartRadialPlot)->Arg(401)->ArgName("N");
BENCHMARK(ScanStep_PartDensityPlot)->Arg(401)->ArgName("N");
BENCHMARK(ScanStep_PartClears)->Arg(401)->ArgName("N");
BENCHMARK(ScanStep_CalculationAlone)->Arg(401)->ArgName("N");
BENCHMARK(ScanStep_Whole)->Arg(401)->ArgName("N");

}  // namespace
}  // namespace numerov
