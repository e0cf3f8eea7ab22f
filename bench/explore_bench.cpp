// The explore view's frame: a key (the energy a step up or down), the trial
// calculation, the description and cairo's drawing of it at 960 x 600, as
// the window does between a key and the texture it shows; and the ladder
// the view finds when a parameter changes (numerov-levels' search below 0,
// the first ten states), per potential kind. Each frame is timed alone, for
// the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "explore/describe.h"
#include "explore/explore_keys.h"
#include "explore_cairo/cairo_view.h"
#include "support/calculation_inputs.h"

namespace {

using namespace numerov;
using namespace numerov::explore;

void report_percentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void Explore_KeyToFrame(benchmark::State& state) {
    ExploreState s;
    s.language = Language::English;
    s.input.point_count = static_cast<int>(state.range(0));
    refresh(s);
    std::vector<double> ms;
    bool up = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        press(s, {up ? Key::Right : Key::Left, false, {}});
        const ArgbImage image = render_argb(describe(s, 960, 600));
        benchmark::DoNotOptimize(image.pixels.data());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        up = !up;
    }
    report_percentiles(state, ms);
}
BENCHMARK(Explore_KeyToFrame)->Arg(401)->Arg(10001)->Unit(benchmark::kMillisecond);

void Explore_Ladder(benchmark::State& state) {
    CalculationInput input;
    switch (state.range(0)) {
    case 1: input = testing::with_run(testing::hydrogen_like(1), 0, -0.45f, 30, 401); break;
    case 2: input = testing::with_run(testing::orsenda(3, 2, 1.5f, 0.8f), 0, -1, 20, 401); break;
    default: input = testing::with_run(testing::green_sellin_zachor(11, 1, 0.5f, 10), 0, -1, 20, 401); break;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        ExploreState s;
        s.input = input;
        const auto start = std::chrono::steady_clock::now();
        refresh(s);  // the ladder and the trial, as after a parameter's change
        benchmark::DoNotOptimize(s.ladder.data());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.counters["levels"] = static_cast<double>(s.ladder.size());
    }
    report_percentiles(state, ms);
}
BENCHMARK(Explore_Ladder)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The ladder's energies alone (the bisections, without numerov-levels'
// checks of each state against its Rmax and on twice and four times the
// points): where the ladder's time goes.
void Explore_LadderSearchOnly(benchmark::State& state) {
    CalculationInput input;
    switch (state.range(0)) {
    case 1: input = testing::with_run(testing::hydrogen_like(1), 0, 0, 30, 401); break;
    case 2: input = testing::with_run(testing::orsenda(3, 2, 1.5f, 0.8f), 0, 0, 20, 401); break;
    default: input = testing::with_run(testing::green_sellin_zachor(11, 1, 0.5f, 10), 0, 0, 20, 401); break;
    }
    for (auto _ : state) benchmark::DoNotOptimize(find_levels_below(input, 0).size());
}
BENCHMARK(Explore_LadderSearchOnly)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
