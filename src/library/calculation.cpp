// The dialogue's calculation for a request given at once: the request is
// checked by the one model of it (solver/calculation_request.h), and the
// solver then runs unchanged.
#include <numerov/calculation.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <variant>

#include <sched.h>

#include "formula/formula_potential.h"
#include "levels/level_search.h"
#include "library/library_input.h"
#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "text/answer_parsing.h"
#include "text/number_text.h"

namespace numerov::api {

namespace {

// Solves a request for one energy or for many, lists the kinds and values a request may hold, and
// converts finished results both ways. calculate and scan go through library::input_of first, so a
// refused request raises RequestError before a grid is made. calculate then seeds, integrates and
// normalises one wave in that order. scan shares one grid among threads, each with its own wave,
// and writes each energy's results into slots of their own. A solver fault ends calculate with an
// exception, while scan records a trial's fault beside its energy.
ParameterDescription described(std::string_view name, std::string_view label, std::string_view unit, bool text) {
    return {std::string(name), std::string(label), std::string(unit), text};
}

RequestUse use_of(Use use) { return use == Use::Search ? RequestUse::Search : RequestUse::Calculation; }

void check_value(std::string_view name, Stored value, Use use) {
    if (const std::optional<Refusal> refusal = refusal_of(name, value, use_of(use))) {
        library::raise_refusal(*refusal, library::shown_value(value));
    }
}

// The processors this process may run on, as sched_getaffinity tells.
unsigned processors() {
    // The affinity mask can hold fewer processors than the machine has. The call fails if the mask
    // is too small for the system; the hardware count used then may be 0 for unknown, hence the
    // minimum of 1.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// The base class is built before the members, so the text is made while name and reason still hold
// their contents; the moves empty them only afterwards.
RequestError::RequestError(std::string name, std::string reason, bool of_value, std::string given)
    : std::invalid_argument(refusal_text(Refusal{name, reason, of_value}, "", given)),
      m_name(std::move(name)),
      m_reason(std::move(reason)),
      m_of_value(of_value) {}

std::string RequestError::worded(std::string_view prefix, std::string_view given) const {
    return refusal_text(Refusal{m_name, m_reason, m_of_value}, prefix, given);
}

const std::vector<KindDescription>& kinds() {
    static const std::vector<KindDescription> table = [] {
        std::vector<KindDescription> out;
        for (const PotentialKindDescription& kind : potential_kinds()) {
            // The number carries over from one enum to the other, so both must give each kind the
            // same value; input_of relies on the same numbers on the way back.
            KindDescription d{static_cast<Kind>(static_cast<int>(kind.kind)), std::string(kind.name), {}};
            for (const PotentialParameter& p : kind.parameters) {
                d.parameters.push_back(described(p.name, p.label, p.unit, p.type == ParameterType::Text));
            }
            out.push_back(std::move(d));
        }
        return out;
    }();
    return table;
}

const std::vector<ParameterDescription>& request_values() {
    static const std::vector<ParameterDescription> table = [] {
        std::vector<ParameterDescription> out;
        // The qualifier is needed: without it the name finds this very function, which would be
        // entered again while its table is still being built.
        for (const RequestValue& v : numerov::request_values()) out.push_back(described(v.name, v.label, v.unit, false));
        return out;
    }();
    return table;
}

int point_count_of(const Request& request) {
    // Exact for every count the array can hold; past 2^24 it is refused anyway.
    const Stored answer = static_cast<Stored>(request.points);
    const std::optional<int> count = numerov::point_count_of(answer);
    if (!count) {
        // The message shows the integer as given, not its single form, in which 16777217 would
        // read 16777216.
        library::raise_refusal(*refusal_of("points", answer, RequestUse::Calculation), std::to_string(request.points));
    }
    return *count;
}

void check_request(const Request& request, Use use) { library::input_of(request, use_of(use)); }

// The name decides which field gets the answer. Every refusal is raised before an assignment, so a
// refused answer leaves the request as it was.
void set_answer(Request& request, std::string_view name, std::string_view text, Use use) {
    // A text parameter (the user's formula) is read when the request is.
    if (const PotentialKind owner = kind_with_parameter(name); owner != PotentialKind::None) {
        for (const PotentialParameter& parameter : description_of(owner)->parameters) {
            if (parameter.name == name && parameter.type == ParameterType::Text) {
                request.parameters[std::string(name)] = std::string(text);
                return;
            }
        }
    }
    const NumberAnswer answer = parse_number_answer(text);
    const std::string given(text);
    // A text that is no number fails every value's rule as NaN does.
    const Stored value = answer.outcome == NumberAnswer::Outcome::Accepted ? answer.value
                                                                           : std::numeric_limits<Stored>::quiet_NaN();
    if (const std::optional<Refusal> refusal = refusal_of(name, value, use_of(use))) {
        throw RequestError(refusal->name, refusal->text, refusal->of_value, given);
    }
    if (name == "kind") {
        request.kind = static_cast<Kind>(static_cast<int>(value));
    } else if (name == "points") {
        request.points = static_cast<int>(value);
    } else if (name == "charge") {
        request.charge = value;
    } else if (name == "L") {
        request.L = value;
    } else if (name == "energy") {
        request.energy = value;
    } else if (name == "rmax") {
        request.rmax = value;
    } else if (kind_with_parameter(name) != PotentialKind::None) {
        // Kept whatever kind the request has at this moment, so kind and parameters can be
        // answered in either order; input_of checks that they belong together.
        request.parameters[std::string(name)] = value;
    } else {
        throw RequestError(std::string(name), "{" + std::string(name) + "} is a parameter of no kind", false, given);
    }
}

Calculation calculate(const Request& request) {
    const CalculationInput input = library::input_of(request);
    try {
        // The exponentials exp(i/h) depend on N alone: each thread keeps
        // those of its last grid for the next one of the same N.
        thread_local RadialGrid last_grid;
        // The thread's last grid is handed in for reuse and replaced only after the new one has
        // been made, so a fault leaves the earlier one in place. Being thread_local, it needs no
        // lock.
        const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius, last_grid);
        last_grid = grid;
        WaveFunction wave(input.point_count);
        // The inward integration starts from these seeds, so they come first; when they fail, no
        // integration is tried.
        if (!compute_seeds(input, grid, wave)) throw RadiusTooLarge("radio maximo demasiado grande");
        SilentCalculationReport report;
        integrate_inward(input, grid, wave, report);
        const SolutionSummary summary = normalise_and_find_peak(grid, wave, report);
        return library::calculation_of(request, grid, wave, summary);
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
}

Scan scan(const Request& request, const std::vector<float>& energies, unsigned threads,
          const Cancellation& cancelled) {
    CalculationInput base = library::input_of(request);
    const int n = base.point_count;
    const std::size_t count = energies.size();
    // One refused energy ends the whole scan before any thread starts. Trouble met later, while
    // solving, costs only the energy it belongs to.
    for (const float e : energies) check_value("energy", e, Use::Calculation);
    // A wave holds the points 0 to N. With N = 401 a row has 402 values, and the third energy, k =
    // 2, fills P from 804 to 1205.
    const std::size_t row = static_cast<std::size_t>(n) + 1;
    Scan result;
    result.point_count = n;
    result.energies = energies;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and -1 nodes mark an energy without a result. The vectors have their full size from here
    // on, so none is reallocated while threads write to it.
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
        library::raise_error(fault);
    }
    if (threads == 0) threads = processors();
    // No more threads than energies: 8 asked for 3 energies become 3. An empty list still gives 1,
    // which keeps threads - 1 below from wrapping round to a huge unsigned count.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
    result.threads_used = threads;

    // Each thread takes the next energy; the grid is shared, read only. The
    // first thread alone asks whether to stop, between its energies and
    // while it waits for the others; `stop` tells every thread.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        WaveFunction wave(n);
        CalculationInput input = base;
        // The atomic increment gives each index to one thread, so no two write the same slot and
        // the results need no lock. A thread ends when its index reaches count or stop is set.
        for (std::size_t k = next++; k < count && !stop; k = next++) {
            input.energy = energies[k];
            const Trial trial = run_trial(input, grid, wave);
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
    // With a cancellation every thread of the pool computes and this one
    // asks it in short steps until they are done (Python's check must run
    // on the thread that holds the interpreter); without one this thread
    // computes too.
    std::vector<std::thread> pool;
    std::mutex finishing;
    std::condition_variable all_finished;
    unsigned finished = 0;
    // For 4 threads, a cancellation puts 4 in the pool and leaves the caller to ask; without one,
    // 3 are started and the caller is the fourth.
    const unsigned pooled = cancelled ? threads : threads - 1;
    try {
        pool.reserve(pooled);
        for (unsigned t = 0; t < pooled; ++t) pool.emplace_back([&] {
            work();
            const std::lock_guard<std::mutex> lock(finishing);
            // Counted under the mutex the waiting thread holds while it tests the count, so the
            // last thread's notice cannot fall between that test and the wait.
            if (++finished == pooled) all_finished.notify_one();
        });
    } catch (...) {
        // A thread the system would not start: those that did are stopped
        // and joined, so that none is left joinable.
        stop = true;
        for (std::thread& t : pool) t.join();
        throw;
    }
    if (!cancelled) work();
    bool stopped = false;
    if (cancelled) {
        std::unique_lock<std::mutex> lock(finishing);
        // The wait ends at once when the last thread reports, and otherwise after 20 ms, to ask
        // again. A scan done within the first 20 ms is never asked about.
        while (!all_finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished == pooled; })) {
            // Once the answer was yes it is not asked again; the loop only waits for the trials in
            // progress, since a trial is not broken off midway.
            if (stopped) continue;
            // Released during the call, which may be slow, so that threads finishing meanwhile can
            // count themselves.
            lock.unlock();
            stopped = cancelled();
            lock.lock();
            if (stopped) stop = true;
        }
    }
    for (std::thread& t : pool) t.join();
    // Raised only after the join, because the threads use this function's locals by reference. A
    // yes that comes as the last energy ends still discards the result.
    if (stopped) throw Cancelled();
    return result;
}

}  // namespace numerov::api

namespace numerov::library {

std::string shown_value(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::string text = format_free_number(value);
    // The free number text can start with a blank where a minus would stand; it is removed, so
    // that 0.5 shows without it, while -3 has none to lose.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

void raise_refusal(const Refusal& refusal, std::string given) {
    throw api::RequestError(refusal.name, refusal.text, refusal.of_value, std::move(given));
}

namespace {

// The user's formula read by the expression library; refused with where and
// why: "potential needs a formula in r: at character 7, Unexpected operator
// "^" found, not 0.5*r^^2".
std::shared_ptr<const UserPotential> formula_potential(const std::string& name, const api::ParameterValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (text == nullptr) raise_refusal(Refusal{name, "{" + name + "} needs a formula in r, not a number", false}, "");
    auto read = read_formula(*text);
    if (const FormulaRefusal* refused = std::get_if<FormulaRefusal>(&read)) {
        raise_refusal(Refusal{name, "{" + name + "} needs a formula in r: at character " +
                                        std::to_string(refused->position) + ", " + refused->reason},
                      *text);
    }
    return std::get<std::shared_ptr<const UserPotential>>(read);
}

}  // namespace

// The order of the checks is kind, point count, the request's numbers, which parameters are given,
// then each parameter's value; the first to fail is the one raised.
CalculationInput input_of(const api::Request& request, RequestUse checked) {
    CalculationInput input;
    const int kind = static_cast<int>(request.kind);
    // The enum can carry a number outside its names, so 0 to 4 is tested here as well; a 7 that
    // refusal_of let through would still be refused.
    if (const std::optional<Refusal> refusal = refusal_of("kind", static_cast<Stored>(kind), checked);
        refusal || kind < 0 || kind > 4) {
        raise_refusal(refusal.value_or(Refusal{"kind", "{kind} needs 1, 2, 3, 4 (a formula) or 0"}),
                      std::to_string(kind));
    }
    input.kind = request_kind_of(static_cast<Stored>(kind));
    input.point_count = api::point_count_of(request);
    input.nuclear_charge = request.charge;
    input.angular_momentum = request.L;
    input.energy = request.energy;
    input.max_radius = request.rmax;
    // value.field points to a member of the input, so the assignments above must come first or the
    // rule would judge a default.
    for (const RequestValue& value : request_values()) {
        if (const std::optional<Refusal> refusal = refusal_of(value.name, input.*value.field, checked)) {
            raise_refusal(*refusal, shown_value(input.*value.field));
        }
    }
    // The views point at the map's own keys, which outlast this list. A 0 for the chosen kind
    // stays in it, since there it counts as given.
    const std::vector<std::string_view> names = [&] {
        std::vector<std::string_view> out;
        // A parameter of another kind given as 0 is what not giving it means.
        for (const auto& [name, value] : request.parameters) {
            const float* number = std::get_if<float>(&value);
            if (number == nullptr || *number != 0 || kind_with_parameter(name) == input.kind) out.push_back(name);
        }
        return out;
    }();
    if (const std::optional<Refusal> refusal = refusal_of_kind(input.kind, names, checked)) {
        raise_refusal(*refusal, "");
    }
    for (const auto& [name, value] : request.parameters) {
        if (kind_with_parameter(name) != input.kind) continue;
        if (input.kind == PotentialKind::Formula) {
            input.user_potential = formula_potential(name, value);
            continue;
        }
        const float* number = std::get_if<float>(&value);
        if (number == nullptr) raise_refusal(Refusal{name, "{" + name + "} needs a number, not a text", false}, "");
        if (const std::optional<Refusal> refusal = refusal_of(name, *number, checked)) {
            raise_refusal(*refusal, shown_value(*number));
        }
        input.*field_named(input.kind, name) = *number;
    }
    return input;
}

void raise_error(const Fault& fault) {
    const std::string text(fault.report_message());
    switch (fault.code()) {
    case FaultCode::Overflow: throw api::Overflow(text);
    case FaultCode::DivisionByZero: throw api::DivisionByZero(text);
    case FaultCode::IllegalFunctionCall: throw api::IllegalFunctionCall(text);
    case FaultCode::SubscriptOutOfRange: throw api::SubscriptOutOfRange(text);
    // A code without a case of its own becomes FileError, so a new FaultCode that means something
    // else needs a case here.
    default: throw api::FileError(text);
    }
}

api::Calculation calculation_of(const api::Request& request, const RadialGrid& grid, const WaveFunction& wave,
                                const SolutionSummary& summary) {
    api::Calculation result;
    result.request = request;
    result.point_count = grid.point_count();
    result.grid_scale = grid.grid_scale();
    result.index_scale = grid.index_scale();
    result.r.resize(static_cast<std::size_t>(grid.point_count()) + 1);
    for (int i = 0; i <= grid.point_count(); ++i) result.r[static_cast<std::size_t>(i)] = grid.radius(i);
    result.P.assign(wave.values().begin(), wave.values().end());
    result.norm_sum = summary.norm_sum;
    result.peak = summary.peak_value;
    result.peak_index = summary.peak_index;
    result.peak_r = summary.peak_radius;
    result.nodes = sign_changes(wave, 1);
    // Needs points 1 and 2, so a smaller grid gives 0. The difference is formed in SearchReal and
    // converted afterwards: P(1) = 0.25 and P(2) = 0.375 give 0.125.
    result.origin_value = grid.point_count() >= 2 ? static_cast<double>(SearchReal(2) * wave[1] - wave[2]) : 0;
    return result;
}

// Rebuilds the grid from the request and does not read calculation.r, so a changed r has no
// effect. The summary is copied, not worked out anew.
SolvedState solved_state_of(const api::Calculation& calculation) {
    SolvedState state;
    state.input = input_of(calculation.request);
    // The calculation's own N must be its request's: a changed one would
    // ask for another grid (or none) under the same P.
    if (calculation.point_count != state.input.point_count ||
        calculation.P.size() != static_cast<std::size_t>(state.input.point_count) + 1) {
        throw std::invalid_argument("the calculation's point_count and P must be the N + 1 values its request gives (N = " +
                                    std::to_string(state.input.point_count) + ")");
    }
    try {
        state.grid = make_radial_grid(calculation.point_count, state.input.max_radius);
    } catch (const Fault& fault) {
        raise_error(fault);
    }
    state.wave = WaveFunction(calculation.point_count);
    // The size test above keeps this index in range: N = 401 reads P[0] to P[401], 402 values.
    for (int i = 0; i <= calculation.point_count; ++i) {
        const float value = calculation.P[static_cast<std::size_t>(i)];
        if (!std::isfinite(value)) throw std::invalid_argument("P must hold finite numbers only");
        state.wave[i] = value;
    }
    state.summary.norm_sum = calculation.norm_sum;
    state.summary.peak_value = calculation.peak;
    state.summary.peak_index = calculation.peak_index;
    state.summary.peak_radius = calculation.peak_r;
    return state;
}

}  // namespace numerov::library
