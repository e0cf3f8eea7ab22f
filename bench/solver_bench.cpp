// One calculation (seeds, inward integration, normalisation) per potential
// kind and point count, reported per grid point; the same with the progress
// counter drawn into a screen model; and a floor that does nothing but the
// exponentials, divisions and square roots a calculation cannot avoid once
// the grid is made.
//   numerov_bench --benchmark_filter=Solver
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "dialogue/dialogue_texts.h"
#include "output/screen_calculation_report.h"
#include "output/screen_channel.h"
#include "screen/screen_model.h"
#include "silent_console.h"
#include "solver/numerov.h"
#include "support/calculation_inputs.h"

namespace numerov {
namespace {

using bench::SilentConsole;

// Bound-state-like parameters that stay in range at every point count used.
CalculationInput input_for(int kind, int point_count) {
    const CalculationInput potential = kind == 1   ? testing::hydrogen_like(1)
                                       : kind == 2 ? testing::orsenda(3, 1, 1, 1)
                                                   : testing::green_sellin_zachor(3, 1, 1, 3);
    return testing::with_run(potential, 0, -0.5f, 30, point_count);
}

void per_point(benchmark::State& state, int point_count) {
    state.counters["per_point"] = benchmark::Counter(
        point_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void calculate(benchmark::State& state, CalculationReport& report) {
    const int kind = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const CalculationInput input = input_for(kind, n);
    const RadialGrid grid = make_radial_grid(n, input.max_radius);
    WaveFunction p(n);
    for (auto _ : state) {
        compute_seeds(input, grid, p);
        integrate_inward(input, grid, p, report);
        SolutionSummary summary = normalise_and_find_peak(grid, p, report);
        benchmark::DoNotOptimize(summary);
        benchmark::ClobberMemory();
    }
    per_point(state, n);
}

void Solver_Calculation(benchmark::State& state) {
    SilentCalculationReport report;
    calculate(state, report);
}

void Solver_CalculationWithCounter(benchmark::State& state) {
    ScreenModel screen;
    screen.open_graphics_screen();
    SilentConsole console;
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel, spanish_texts().calculation_headers);
    calculate(state, report);
}

// The counter alone, one print per grid point, as the integration makes it.
void Solver_CounterOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    ScreenModel screen;
    screen.open_graphics_screen();
    SilentConsole console;
    ScreenChannel channel(screen, console);
    ScreenCalculationReport report(channel, spanish_texts().calculation_headers);
    for (auto _ : state) {
        for (int i = n - 1; i >= 2; --i) report.progress(i);
        benchmark::ClobberMemory();
    }
    per_point(state, n);
}

// Per grid point a calculation needs: the exponentials of the potential
// (kind 1: none, kind 2: two, kind 3: one); the divisions of w1, w2, three by
// 12, P(i-1), the centrifugal term and the potential (kind 3: also r/D and
// the screening fraction) and the one by the root of S. The exponentials of
// the radii and of the cell widths depend only on the index and h: the grid
// keeps them for the whole run, so they are not part of a calculation. The
// square roots (two seeds, one root of S) are per calculation.
void Solver_Floor(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const int exponentials = kind == 2 ? 2 : kind == 3 ? 1 : 0;
    const int divisions = 9 + (kind == 3 ? 2 : 0);
    Wide seed = Wide(0.5f);
    for (auto _ : state) {
        Wide sum = 0;
        for (int i = 1; i <= n; ++i) {
            const Wide x = Wide(i) / 100;
            for (int k = 0; k < exponentials; ++k) sum += exponential(-x - k);
            for (int k = 0; k < divisions; ++k) sum += (x + k) / (seed + k);
        }
        for (int k = 0; k < 3; ++k) sum += square_root(sum + k);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(seed);
    }
    per_point(state, n);
}

void arguments(benchmark::internal::Benchmark* b) {
    for (int kind : {1, 2, 3}) {
        for (int n : {401, 1001, 2001}) b->Args({kind, n});
    }
    b->ArgNames({"kind", "N"});
}

BENCHMARK(Solver_Calculation)->Apply(arguments);
BENCHMARK(Solver_CalculationWithCounter)->Apply(arguments);
BENCHMARK(Solver_Floor)->Apply(arguments);
BENCHMARK(Solver_CounterOnly)->Args({1, 401})->Args({1, 2001})->ArgNames({"kind", "N"});

}  // namespace
}  // namespace numerov
