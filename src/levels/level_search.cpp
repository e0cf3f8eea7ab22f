// The search runs the dialogue's calculation at trial energies. Below the
// lowest state the inward solution has no node; each state below a trial
// energy adds one (the nodes move outwards as the energy rises and a new one
// comes in from the origin). So the node count N(E) is the number of states
// below E, and the state with k = n - L - 1 nodes lies between an energy
// with k nodes and one with k + 1. Inside that bracket the extrapolated start
// of the plot, 2 P(1) - P(2), changes sign just before the new node reaches
// grid point 1; the search bisects on that sign until the bracket is two
// neighbouring singles.
#include "levels/level_search.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "text/number_text.h"

namespace numerov {

namespace {

std::string energy_text(Stored e) {
    std::string text = format_free_number(e);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

int sign_of(SearchReal v) { return (v > 0) - (v < 0); }

// The lowest trial energy below 0 is about the binding that still fits in
// the grid, 1/(2 Rmax^2); the ladder doubles it from there.
constexpr int ladder_limit = 200;
constexpr SearchReal ladder_ratio = 2;

class Search {
public:
    Search(const CalculationInput& input, int n, const SearchProgress& progress)
        : m_input(input), m_grid(make_radial_grid(input.point_count, input.max_radius)),
          m_wave(input.point_count), m_n(n), m_progress(progress) {}

    Trial at(Stored energy) {
        if (m_progress) m_progress(m_n, m_trials);
        ++m_trials;
        CalculationInput input = m_input;
        input.energy = energy;
        return run_trial(input, m_grid, m_wave);
    }

private:
    CalculationInput m_input;
    RadialGrid m_grid;
    WaveFunction m_wave;
    int m_n;
    const SearchProgress& m_progress;
    int m_trials = 0;
};

std::string fault_message(const Trial& t) {
    return *t.fault + " at the trial energy " + energy_text(t.energy);
}

Level failed(Level level, std::string message) {
    level.message = std::move(message);
    return level;
}

// Of the two neighbours the bracket ends on, the one nearer the sign change
// and with the state's node count.
const Trial& closer(const Trial& a, const Trial& b, int nodes) {
    if ((a.resolved_nodes == nodes) != (b.resolved_nodes == nodes)) return a.resolved_nodes == nodes ? a : b;
    return std::fabs(b.origin_value) < std::fabs(a.origin_value) ? b : a;
}

}  // namespace

// Next to the origin the grid step is about r(i)/i, so the centrifugal term
// L(L+1)/r^2 times the step squared is about L(L+1)/i^2. Where that passes 12
// the Numerov coefficient of P(i-1) changes sign and the solution that grows
// towards the origin flips sign from point to point: those sign changes
// belong to the grid, not to the state.
int first_resolved_point(const CalculationInput& input) {
    const SearchReal l = input.angular_momentum;
    return static_cast<int>(std::floor(std::sqrt(l * (l + 1) / 12))) + 1;
}

int sign_changes(const WaveFunction& p, int from) {
    int changes = 0;
    int last = 0;
    for (int i = from; i <= p.point_count(); ++i) {
        const int s = (p[i] > 0) - (p[i] < 0);
        if (s == 0) continue;
        if (last != 0 && s != last) ++changes;
        last = s;
    }
    return changes;
}

Trial run_trial(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p) {
    Trial trial;
    trial.energy = input.energy;
    SilentCalculationReport report;
    try {
        if (!compute_seeds(input, grid, p)) {
            trial.seeds_vanish = true;
            return trial;
        }
        integrate_inward(input, grid, p, report);
        trial.summary = normalise_and_find_peak(grid, p, report);
    } catch (const Fault& fault) {
        trial.fault = std::string(fault.report_message());
        return trial;
    }
    trial.nodes = sign_changes(p, 1);
    trial.resolved_nodes = sign_changes(p, first_resolved_point(input));
    trial.origin_value = SearchReal(2) * p[1] - p[2];
    return trial;
}

Level find_level(const CalculationInput& input, int n, const SearchProgress& progress) {
    Level level;
    level.n = n;
    level.angular_momentum = static_cast<int>(input.angular_momentum);
    const int l = level.angular_momentum;
    if (n <= l) {
        return failed(level, "no such state: n must be greater than L = " + std::to_string(l));
    }
    const int k = n - l - 1;
    Search search(input, n, progress);

    // Down the ladder to the first energy with at most k nodes.
    Trial upper = search.at(0);
    if (upper.fault) return failed(level, fault_message(upper));
    if (upper.resolved_nodes <= k) {
        return failed(level, "not bracketed: this grid holds " + std::to_string(upper.resolved_nodes) +
                                 " state(s) of L = " + std::to_string(l) +
                                 " below E = 0; it needs a larger --rmax or more --points");
    }
    // Each rung doubles the depth; where the seeds vanish (Rmax too large for
    // that energy) the rungs halve the gap to the last good one instead.
    const SearchReal step = SearchReal(0.5) / (SearchReal(input.max_radius) * input.max_radius);
    SearchReal shallow = 0, depth = step, too_deep = 0;
    Trial lower;
    for (int rung = 0;; ++rung) {
        if (rung == ladder_limit || !std::isfinite(static_cast<Stored>(-depth))) {
            return failed(level, "not bracketed: no energy down to " +
                                     energy_text(static_cast<Stored>(-shallow)) +
                                     " has fewer than " + std::to_string(k + 1) + " nodes");
        }
        lower = search.at(static_cast<Stored>(-depth));
        if (lower.seeds_vanish) {
            too_deep = depth;
            if (too_deep - shallow <= too_deep * 1e-6L) {
                return failed(level, "not bracketed: Rmax is too large for the seeds below E = " +
                                         energy_text(static_cast<Stored>(-shallow)) +
                                         " (radio maximo demasiado grande); it needs a smaller --rmax");
            }
            depth = (shallow + too_deep) / 2;
            continue;
        }
        if (lower.fault) return failed(level, fault_message(lower));
        if (lower.resolved_nodes <= k) break;
        upper = lower;
        shallow = depth;
        depth = too_deep > 0 ? (depth + too_deep) / 2 : depth * ladder_ratio;
    }

    // Narrow the bracket until its ends have exactly k and k + 1 nodes, then
    // until they are neighbours with 2 P(1) - P(2) of opposite signs.
    auto midpoint = [](const Trial& a, const Trial& b) {
        return static_cast<Stored>((SearchReal(a.energy) + b.energy) / 2);
    };
    while (lower.resolved_nodes != k || upper.resolved_nodes != k + 1) {
        const Stored mid = midpoint(lower, upper);
        if (mid == lower.energy || mid == upper.energy) {
            return failed(level, "not bracketed: the node count jumps from " +
                                     std::to_string(lower.resolved_nodes) + " to " +
                                     std::to_string(upper.resolved_nodes) + " between " +
                                     energy_text(lower.energy) + " and " +
                                     energy_text(upper.energy));
        }
        Trial t = search.at(mid);
        if (!t.computed()) return failed(level, fault_message(t));
        (t.resolved_nodes <= k ? lower : upper) = std::move(t);
    }
    const int lower_sign = sign_of(lower.origin_value);
    if (lower_sign == 0) {
        level.found = lower;
        return level;
    }
    if (sign_of(upper.origin_value) != -lower_sign) {
        return failed(level, "not bracketed: 2P(1) - P(2) keeps its sign between " +
                                 energy_text(lower.energy) + " and " + energy_text(upper.energy));
    }
    for (;;) {
        const Stored mid = midpoint(lower, upper);
        if (mid == lower.energy || mid == upper.energy) break;
        Trial t = search.at(mid);
        if (!t.computed()) return failed(level, fault_message(t));
        const int s = sign_of(t.origin_value);
        if (s == 0) {
            level.found = std::move(t);
            return level;
        }
        (s == lower_sign ? lower : upper) = std::move(t);
    }
    level.found = closer(lower, upper, k);
    return level;
}

std::vector<Level> find_levels_below(const CalculationInput& input, Stored below,
                                     const SearchProgress& progress) {
    const int l = static_cast<int>(input.angular_momentum);
    CalculationInput at_below = input;
    at_below.energy = below;
    const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
    WaveFunction wave(input.point_count);
    if (progress) progress(0, 0);
    const Trial count = run_trial(at_below, grid, wave);

    Level none;
    none.angular_momentum = l;
    if (count.seeds_vanish) {
        return {failed(none, "not counted: Rmax is too large for the seeds at E = " +
                                 energy_text(below) + " (radio maximo demasiado grande)")};
    }
    if (count.fault) return {failed(none, fault_message(count))};
    if (count.resolved_nodes == 0) {
        return {failed(none, "no state of L = " + std::to_string(l) + " below E = " +
                                 energy_text(below) + " on this grid")};
    }
    std::vector<Level> levels;
    for (int k = 0; k < count.resolved_nodes; ++k) levels.push_back(find_level(input, l + 1 + k, progress));
    return levels;
}

}  // namespace numerov
