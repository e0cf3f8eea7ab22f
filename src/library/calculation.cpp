// The dialogue's calculation for a request given at once: the answers are
// checked where the dialogue would have refused them or where no answer
// could have given them, and the solver then runs unchanged.
#include <numerov/calculation.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "levels/level_search.h"
#include "library/library_input.h"
#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "text/number_text.h"

namespace numerov::api {

namespace {

// Drops the one leading blank format_free_number can put before a number, so that the value
// follows the message's own space without a double gap.
std::string shown(float value) {
    std::string text = format_free_number(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// NaN is tested before the sign: it compares false with 0 and would otherwise be told as "-inf".
void check_finite(float value, const char* name) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string(name) + " must be a finite number, not " +
                                    (std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf"));
    }
}

// The dialogue's rule for the point count: floor(points / 2) * 2 + 1, with 0
// taken as 400; below 3 the radial plot lacks the two values it starts
// from, and the array P holds at most 32767 points.
constexpr int default_points = 400;

}  // namespace

// The sum is done in long long, so the range test sees the full count before the cast narrows it.
// Answers 400 and 401 both give 401 and 2 gives 3; 1 gives 1 and 32768 gives 32769, and both are
// refused.
int point_count_of(const Request& request) {
    const long long answer = request.points == 0 ? default_points : request.points;
    // Integer division rounds toward zero, so a negative answer needs its own floor: -3 gives -((3
    // + 1) / 2) = -2, the floor of -1.5.
    const long long half = answer >= 0 ? answer / 2 : -((-answer + 1) / 2);
    const long long count = half * 2 + 1;
    if (count < 3 || count > numerov::WaveFunction::max_point_count) {
        throw std::invalid_argument(
            "points must give 3 to 32767 grid points (the dialogue takes floor(points/2)*2 + 1, "
            "0 meaning 400), not " + std::to_string(request.points));
    }
    return static_cast<int>(count);
}

// Throws std::invalid_argument at the first answer that fails, in the order kind, points, finite
// values, rmax. An rmax of 0 passes, because the level search can choose each state's radius
// itself; search_input refuses it for a fixed radius.
void check_request(const Request& request) {
    const int kind = static_cast<int>(request.kind);
    if (kind < 0 || kind > 3) {
        throw std::invalid_argument("kind must be 0 (no potential), 1 (hydrogen-like Z/r), 2 (Orsenda) or "
                                    "3 (Green-Sellin-Zachor), not " + std::to_string(kind));
    }
    // Called for its range check alone; input_of asks for the count again.
    point_count_of(request);
    // All ten values must be finite, even those the chosen kind does not use.
    const std::pair<float, const char*> values[] = {
        {request.charge, "charge"}, {request.A, "A"},           {request.a1, "a1"},
        {request.a2, "a2"},         {request.H, "H"},           {request.D, "D"},
        {request.electrons, "electrons"}, {request.L, "L"},     {request.energy, "energy"},
        {request.rmax, "rmax"}};
    for (const auto& [value, name] : values) check_finite(value, name);
    if (request.rmax < 0) {
        throw std::invalid_argument("rmax, the maximum radius, must not be negative, not " + shown(request.rmax));
    }
}

// A bad request throws in input_of before anything is computed. A Fault from the solver leaves
// through raise_error as one of the library's errors.
Calculation calculate(const Request& request) {
    const CalculationInput input = library::input_of(request);
    Calculation result;
    result.request = request;
    result.point_count = input.point_count;
    try {
        // The exponentials exp(i/h) depend on N alone: each thread keeps
        // those of its last grid for the next one of the same N.
        thread_local RadialGrid last_grid;
        // The previous grid is handed in for reuse and replaced only once the new one is built, so
        // a Fault in make_radial_grid leaves it as it was.
        const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius, last_grid);
        last_grid = grid;
        WaveFunction wave(input.point_count);
        // The inward integration starts from the seeds, so it cannot run when there are none. scan
        // records the same text for such an energy.
        if (!compute_seeds(input, grid, wave)) throw RadiusTooLarge("radio maximo demasiado grande");
        SilentCalculationReport report;
        integrate_inward(input, grid, wave, report);
        // P, nodes and origin_value are read after this step, so all three describe the wave as
        // normalisation leaves it.
        const SolutionSummary summary = normalise_and_find_peak(grid, wave, report);
        result.grid_scale = grid.grid_scale();
        result.index_scale = grid.index_scale();
        // Index 0 is kept, so r has N + 1 entries: 402 for N = 401.
        result.r.resize(static_cast<std::size_t>(input.point_count) + 1);
        for (int i = 0; i <= input.point_count; ++i) result.r[static_cast<std::size_t>(i)] = grid.radius(i);
        result.P.assign(wave.values().begin(), wave.values().end());
        result.norm_sum = summary.norm_sum;
        result.peak = summary.peak_value;
        result.peak_index = summary.peak_index;
        result.peak_r = summary.peak_radius;
        result.nodes = sign_changes(wave, 1);
        // This is 2P(1) - P(2), which vanishes at a bound state. SearchReal(2) makes the
        // arithmetic run in that type; the conversion to double comes last.
        result.origin_value = static_cast<double>(SearchReal(2) * wave[1] - wave[2]);
    } catch (const Fault& fault) {
        library::raise_error(fault.report_message());
    }
    return result;
}

// Solves one request at many energies. A bad argument or a grid that cannot be built throws for
// the whole scan, while an energy the solver cannot handle gets a text in failures and keeps its
// NaN and -1 entries.
Scan scan(const Request& request, const std::vector<float>& energies, unsigned threads) {
    for (const float e : energies) check_finite(e, "energy");
    // The request's own energy must still be finite here, although each run replaces it.
    const CalculationInput base = library::input_of(request);
    const int n = base.point_count;
    // P is one flat table in which energy k owns the entries from k * row to k * row + n. With n =
    // 401 a row has 402 entries and energy 2 starts at 804.
    const std::size_t row = static_cast<std::size_t>(n) + 1;
    Scan result;
    result.point_count = n;
    result.energies = energies;
    const std::size_t count = energies.size();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The arrays get their final size before any thread starts. The threads then assign single
    // elements and resize nothing, which lets them work without a lock.
    result.P.assign(count * row, std::numeric_limits<float>::quiet_NaN());
    result.nodes.assign(count, -1);
    result.origin_value.assign(count, nan);
    result.peak.assign(count, std::numeric_limits<float>::quiet_NaN());
    result.peak_r.assign(count, std::numeric_limits<float>::quiet_NaN());
    result.failures.assign(count, std::string());

    RadialGrid grid;
    try {
        grid = make_radial_grid(n, base.max_radius);
    } catch (const Fault& fault) {
        library::raise_error(fault.report_message());
    }
    // hardware_concurrency may return 0 when the number is not known, hence the minimum of 1.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // More threads than energies would be idle: 8 threads for 3 energies become 3. An empty list
    // still gives 1, and work then ends at once because index 0 is not below a count of 0.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
    result.threads_used = threads;

    // Each thread takes the next energy; the grid is shared, read only.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread needs its own wave and input, since run_trial works in the one and the
        // energy changes in the other.
        WaveFunction wave(n);
        CalculationInput input = base;
        // The atomic next++ gives each index to one thread, so no two threads write the same row.
        // A thread that finishes early simply takes a further energy.
        for (std::size_t k = next++; k < count; k = next++) {
            input.energy = energies[k];
            const Trial trial = run_trial(input, grid, wave);
            // Both failure tests come before the copy, so the wave of a failed trial does not
            // reach P.
            if (trial.seeds_vanish) {
                result.failures[k] = "radio maximo demasiado grande";
                continue;
            }
            if (trial.fault) {
                result.failures[k] = *trial.fault;
                continue;
            }
            std::copy(wave.values().begin(), wave.values().end(), result.P.begin() + static_cast<std::ptrdiff_t>(k * row));
            result.nodes[k] = trial.nodes;
            result.origin_value[k] = static_cast<double>(trial.origin_value);
            result.peak[k] = trial.summary.peak_value;
            result.peak_r[k] = trial.summary.peak_radius;
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so one thread fewer is started. All must be joined before the
    // return, because work writes to result and reads the locals by reference.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return result;
}

}  // namespace numerov::api

namespace numerov::library {

// Parameters of the kinds not chosen keep CalculationInput's defaults, so an A left in a
// hydrogen-like request has no effect. The check comes first because the cast of kind relies on
// its range of 0 to 3.
CalculationInput input_of(const api::Request& request) {
    api::check_request(request);
    CalculationInput input;
    input.point_count = api::point_count_of(request);
    input.kind = static_cast<PotentialKind>(static_cast<int>(request.kind));
    input.nuclear_charge = request.charge;
    if (input.kind == PotentialKind::Orsenda) {
        input.param_A = request.A;
        input.param_a1 = request.a1;
        input.param_a2 = request.a2;
    }
    if (input.kind == PotentialKind::GreenSellinZachor) {
        input.param_H = request.H;
        input.param_D = request.D;
        input.electron_count = request.electrons;
    }
    input.angular_momentum = request.L;
    input.energy = request.energy;
    input.max_radius = request.rmax;
    return input;
}

// The whole message is compared, and FileError takes whatever matches none of the four, so a new
// kind of fault needs its own line before the last one.
void raise_error(std::string_view report_message) {
    const std::string text(report_message);
    if (report_message == message::overflow) throw api::Overflow(text);
    if (report_message == message::division_by_zero) throw api::DivisionByZero(text);
    if (report_message == message::illegal_function_call) throw api::IllegalFunctionCall(text);
    if (report_message == message::subscript_out_of_range) throw api::SubscriptOutOfRange(text);
    throw api::FileError(text);
}

// Nothing is integrated again: the grid is computed anew, P is copied back and the summary is
// taken as stored. If a caller changes P, the wave follows but the norm and the peak do not.
SolvedState solved_state_of(const api::Calculation& calculation) {
    SolvedState state;
    state.input = input_of(calculation.request);
    state.grid = make_radial_grid(calculation.point_count, state.input.max_radius);
    state.wave = WaveFunction(calculation.point_count);
    // Both limits count: a short P leaves the remaining points as WaveFunction set them, and a
    // long one is cut off after index N.
    for (int i = 0; i <= calculation.point_count && static_cast<std::size_t>(i) < calculation.P.size(); ++i) {
        state.wave[i] = calculation.P[static_cast<std::size_t>(i)];
    }
    state.summary.norm_sum = calculation.norm_sum;
    state.summary.peak_value = calculation.peak;
    state.summary.peak_index = calculation.peak_index;
    state.summary.peak_radius = calculation.peak_r;
    return state;
}

}  // namespace numerov::library
