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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "solver/potential.h"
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
    Search(const CalculationInput& input, const RadialGrid& grid, int n, const SearchProgress& progress)
        : m_input(input), m_grid(grid), m_wave(input.point_count), m_n(n), m_progress(progress) {}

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

Level faulted(Level level, std::string message) {
    level.fault = true;
    return failed(std::move(level), std::move(message));
}

// The grid of the input's N and Rmax; the grid scale is a single, and a
// large Rmax over few points passes its range.
std::optional<RadialGrid> grid_of(const CalculationInput& input, std::string& fault) {
    try {
        return make_radial_grid(input.point_count, input.max_radius);
    } catch (const Fault& f) {
        fault = std::string(f.report_message()) + " in the grid scale Rmax / (exp(N/100) - 1) for Rmax = " +
                energy_text(input.max_radius) + " and N = " + std::to_string(input.point_count);
        return std::nullopt;
    }
}

// Up to three significant digits, never below r: a radius to show and to
// give to the dialogue.
Stored rounded_up(SearchReal r) {
    if (!(r > 0) || !std::isfinite(r)) return static_cast<Stored>(r);
    const SearchReal unit = std::pow(SearchReal(10), std::floor(std::log10(r)) - 2);
    const Stored rounded = static_cast<Stored>(std::ceil(r / unit) * unit);
    return std::isfinite(rounded) ? rounded : static_cast<Stored>(r);
}

// The charge the potential has far out, where the tail lies: Z for kind 1,
// 1 for Orsenda, Z - Ne + 1 for Green-Sellin-Zachor, 0 without a potential.
SearchReal far_charge(const CalculationInput& input) {
    switch (input.kind) {
        case PotentialKind::Hydrogenic: return input.nuclear_charge;
        case PotentialKind::Orsenda: return 1;
        case PotentialKind::GreenSellinZachor:
            return (SearchReal(input.nuclear_charge) - input.electron_count) + 1;
        default: return 0;
    }
}

std::string radius_text(Stored r) { return energy_text(r); }

// Of the two neighbours the bracket ends on, the one nearer the sign change
// and with the state's node count.
const Trial& closer(const Trial& a, const Trial& b, int nodes) {
    if ((a.resolved_nodes == nodes) != (b.resolved_nodes == nodes)) return a.resolved_nodes == nodes ? a : b;
    return std::fabs(b.origin_value) < std::fabs(a.origin_value) ? b : a;
}

// The energy the search starts down from: 0 for the built-in kinds, which
// vanish far out. A formula's states may lie above 0 (the harmonic well):
// they lie below V(Rmax) + L(L+1)/(2 Rmax^2), where the seeds' local rate
// is 0; one single below it, so that the rate's square is not rounded
// below 0.
Stored top_energy(const CalculationInput& input, const RadialGrid& grid) {
    if (input.kind != PotentialKind::Formula) return 0;
    const Stored r = grid.radius(grid.point_count());
    const SearchReal l = input.angular_momentum;
    const SearchReal top = SearchReal(central_potential(input, r)) + l * (l + 1) / (2 * SearchReal(r) * r);
    return std::nextafter(static_cast<Stored>(top), -std::numeric_limits<Stored>::infinity());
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
    level.max_radius = input.max_radius;
    const int k = n - l - 1;
    std::string grid_fault;
    const std::optional<RadialGrid> grid = grid_of(input, grid_fault);
    if (!grid) return faulted(level, grid_fault);
    Search search(input, *grid, n, progress);
    Stored top = 0;
    try {
        top = top_energy(input, *grid);
    } catch (const Fault& f) {
        return faulted(level, std::string(f.report_message()) + " in the potential at Rmax");
    }

    // Down the ladder to the first energy with at most k nodes.
    Trial upper = search.at(top);
    if (upper.fault) return faulted(level, fault_message(upper));
    if (upper.resolved_nodes <= k) {
        level.grid_too_small = true;
        return failed(level, "not bracketed: this grid holds " + std::to_string(upper.resolved_nodes) +
                                 " state(s) of L = " + std::to_string(l) + " below E = " + energy_text(top) +
                                 "; it needs a larger {rmax} or more {points}");
    }
    // Each rung doubles the depth; where the seeds vanish (Rmax too large for
    // that energy) the rungs halve the gap to the last good one instead.
    const SearchReal step = SearchReal(0.5) / (SearchReal(input.max_radius) * input.max_radius);
    SearchReal shallow = 0, depth = step, too_deep = 0;
    Trial lower;
    for (int rung = 0;; ++rung) {
        if (rung == ladder_limit || !std::isfinite(static_cast<Stored>(top - depth))) {
            return failed(level, "not bracketed: no energy down to " +
                                     energy_text(static_cast<Stored>(top - shallow)) +
                                     " has fewer than " + std::to_string(k + 1) + " nodes");
        }
        lower = search.at(static_cast<Stored>(top - depth));
        if (lower.seeds_vanish) {
            too_deep = depth;
            if (too_deep - shallow <= too_deep * 1e-6L) {
                level.seeds_too_small = true;
                level.seeded_energy = static_cast<Stored>(top - shallow);
                return failed(level, "not bracketed: Rmax is too large for the seeds below E = " +
                                         energy_text(static_cast<Stored>(top - shallow)) +
                                         " (radio maximo demasiado grande); it needs a smaller {rmax}");
            }
            depth = (shallow + too_deep) / 2;
            continue;
        }
        if (lower.fault) return faulted(level, fault_message(lower));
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
        if (!t.computed()) return faulted(level, fault_message(t));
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
        if (!t.computed()) return faulted(level, fault_message(t));
        const int s = sign_of(t.origin_value);
        if (s == 0) {
            level.found = std::move(t);
            return level;
        }
        (s == lower_sign ? lower : upper) = std::move(t);
    }
    level.found = closer(lower, upper, k);
    // Where the grid is too coarse for the state the last bracket can close
    // on the energy where a node comes in, with the node count of the next
    // state: that is not this state.
    if (level.found->resolved_nodes != k) {
        const int nodes = level.found->resolved_nodes;
        level.found.reset();
        level.grid_too_coarse = true;
        return failed(level, "not resolved: the sign change lies where P(r) has " + std::to_string(nodes) +
                                 " nodes, not " + std::to_string(k) + "; the grid is too coarse for this state (more {points})");
    }
    return level;
}

std::vector<Level> find_levels_below(const CalculationInput& input, Stored below,
                                     const SearchProgress& progress) {
    const int l = static_cast<int>(input.angular_momentum);
    CalculationInput at_below = input;
    at_below.energy = below;
    Level none;
    none.angular_momentum = l;
    none.max_radius = input.max_radius;
    std::string grid_fault;
    const std::optional<RadialGrid> grid = grid_of(input, grid_fault);
    if (!grid) return {failed(none, grid_fault)};
    WaveFunction wave(input.point_count);
    if (progress) progress(0, 0);
    const Trial count = run_trial(at_below, *grid, wave);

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

Stored seeds_radius_limit(Stored energy) {
    if (!(energy < 0)) return std::numeric_limits<Stored>::max();
    return static_cast<Stored>(100 / std::sqrt(-2 * SearchReal(energy)));
}

TailDecay tail_decay(const CalculationInput& input, const RadialGrid& grid) {
    TailDecay tail;
    const int last = grid.point_count();
    tail.turning_radius = grid.radius(last);
    try {
        auto f_at = [&](int i) { return SearchReal(radial_coefficient(input, grid.radius(i))); };
        SearchReal f_out = f_at(last);
        if (!(f_out > 0)) {
            tail.turning_point_beyond = true;
            return tail;
        }
        for (int i = last; i > 1; --i) {
            const SearchReal r_out = grid.radius(i), r_in = grid.radius(i - 1);
            const SearchReal f_in = f_at(i - 1);
            if (!(f_in > 0)) {
                // f passes 0 between the two points: with f linear there,
                // sqrt(f) integrates to 2/3 of the width times its outer value.
                const SearchReal width = (r_out - r_in) * f_out / (f_out - f_in);
                tail.decay += 2 * width * std::sqrt(f_out) / 3;
                tail.turning_radius = static_cast<Stored>(r_out - width);
                return tail;
            }
            tail.decay += (r_out - r_in) * (std::sqrt(f_out) + std::sqrt(f_in)) / 2;
            tail.turning_radius = static_cast<Stored>(r_in);
            f_out = f_in;
        }
    } catch (const Fault&) {
        // f beyond the single range on the way in: the tail has decayed
        // all the more; what is summed so far stands.
    }
    return tail;
}

std::optional<Stored> radius_for_decay(const CalculationInput& input, SearchReal decay, Stored limit) {
    // Outwards in steps of 0.1 % from well inside any turning point. The
    // tail starts where f turns positive after a classically allowed stretch
    // (f <= 0); the centrifugal barrier next to the origin is not a tail.
    constexpr SearchReal ratio = 1.001L, start = 1e-6L, farthest = 1e7L;
    const SearchReal end = std::fmin(SearchReal(limit), farthest);
    try {
        SearchReal r = start, f = radial_coefficient(input, static_cast<Stored>(r)), summed = 0;
        bool allowed_seen = !(f > 0);
        while (r < end) {
            const SearchReal next = r * ratio;
            const SearchReal f_next = radial_coefficient(input, static_cast<Stored>(next));
            if (!(f_next > 0)) {
                allowed_seen = true;
                summed = 0;
            } else if (allowed_seen) {
                summed += (next - r) * (std::sqrt(std::fmax(f, SearchReal(0))) + std::sqrt(f_next)) / 2;
                if (summed >= decay) return static_cast<Stored>(next);
            }
            r = next;
            f = f_next;
        }
    } catch (const Fault&) {
        // A potential that leaves the single range on the way: no radius.
    }
    return std::nullopt;
}

void check_held(Level& level, const CalculationInput& input) {
    if (!level.found) return;
    CalculationInput at = input;
    at.energy = level.found->energy;
    at.max_radius = level.max_radius;
    std::string grid_fault;
    const std::optional<RadialGrid> grid = grid_of(at, grid_fault);
    if (!grid) return;  // the search itself ran on this grid
    const TailDecay tail = tail_decay(at, *grid);
    level.decay = tail.decay;
    level.held = tail.decay >= held_decay;
    if (level.held) return;
    const std::string rmax = "not held by Rmax = " + radius_text(level.max_radius);
    if (tail.turning_point_beyond) {
        level.message = rmax + ": at the energy found the state is still classically allowed there (no tail)";
    } else {
        char decay[16];
        std::snprintf(decay, sizeof decay, "%.1Lf", tail.decay);
        level.message = rmax + ": its tail decays only by e^-" + decay + " from the outer turning point r = " +
                        radius_text(tail.turning_radius) + " (e^-3 needed)";
    }
}

namespace {

// The state searched on a grid of the same Rmax and `points` points.
Level found_on(const CalculationInput& input, int n, Stored max_radius, int points, const SearchProgress& progress) {
    CalculationInput in = input;
    in.max_radius = max_radius;
    in.point_count = points;
    return find_level(in, n, progress);
}

// Whether `other` lies within resolved_share of `energy`.
bool agree(Stored energy, Stored other) {
    return std::fabs(SearchReal(other) - energy) <= resolved_share * std::fabs(SearchReal(energy));
}

int finer(int points) { return 2 * points + 1; }

// Where a trial lies among the states, rising with the energy: 2k on the
// way up to the state with k nodes (2P(1) - P(2) with the sign of the
// innermost lobe, (-1)^k, for the seeds are positive), 2k + 1 once past it
// (the other sign, until the next node comes in at the first point).
int band_of(const Trial& t) {
    const int inner_sign = t.resolved_nodes % 2 == 0 ? 1 : -1;
    return 2 * t.resolved_nodes + (sign_of(t.origin_value) == -inner_sign ? 1 : 0);
}

// Whether the grid of `points` points has the state with k nodes within
// resolved_share of `energy`: two trials instead of a search. Empty when a
// trial cannot tell (a fault, seeds that vanish).
std::optional<bool> holds_state_near(const CalculationInput& input, Stored max_radius, int points, int k,
                                     Stored energy) {
    CalculationInput in = input;
    in.max_radius = max_radius;
    in.point_count = points;
    std::string grid_fault;
    const std::optional<RadialGrid> grid = grid_of(in, grid_fault);
    if (!grid) return std::nullopt;
    WaveFunction wave(points);
    const SearchReal margin = resolved_share * std::fabs(SearchReal(energy));
    in.energy = static_cast<Stored>(energy - margin);
    const Trial below = run_trial(in, *grid, wave);
    in.energy = static_cast<Stored>(energy + margin);
    const Trial above = run_trial(in, *grid, wave);
    if (!below.computed() || !above.computed()) return std::nullopt;
    return band_of(below) <= 2 * k && band_of(above) >= 2 * k + 1;
}

std::string percent_text(SearchReal share) {
    char text[24];
    std::snprintf(text, sizeof text, share < 0.1L ? "%.2Lf %%" : "%.0Lf %%", share * 100);
    return text;
}

}  // namespace

void check_resolved(Level& level, const CalculationInput& input, const SearchProgress& progress) {
    if (!level.found) return;
    const int points = input.point_count, k = level.n - level.angular_momentum - 1;
    const Stored energy = level.found->energy;
    if (finer(finer(points)) > WaveFunction::max_point_count) return;  // nothing finer to compare with
    // Twice and four times the points: one doubling alone can happen to
    // land as far off as this grid.
    auto near_on = [&](int count) {
        return holds_state_near(input, level.max_radius, count, k, energy).value_or(false);
    };
    if (near_on(finer(points)) && near_on(finer(finer(points)))) return;

    // The state on ever finer grids. A search there that met a fault (the
    // grid scale or a growing solution leaving the single range, which
    // finer grids only make worse) tells nothing and ends the sequence; one
    // that did not find the state says the state found here is not one the
    // finer grids have. The points needed
    // are the first count whose energy the next two grids move by no more
    // than the share.
    std::vector<int> counts;
    std::vector<Level> on;
    auto energy_on = [&](std::size_t j) {
        return j < on.size() && on[j].found ? std::optional<Stored>(on[j].found->energy) : std::nullopt;
    };
    for (int count = finer(points); count <= WaveFunction::max_point_count; count = finer(count)) {
        Level there = found_on(input, level.n, level.max_radius, count, progress);
        if (there.fault) break;
        counts.push_back(count);
        on.push_back(std::move(there));
        // Three doublings in a row without the state: no finer grid will.
        if (on.size() >= 3 && !energy_on(on.size() - 1) && !energy_on(on.size() - 2) && !energy_on(on.size() - 3)) {
            break;
        }
        if (on.size() < 3) continue;
        const std::size_t j = on.size() - 3;
        const std::optional<Stored> e = energy_on(j), e2 = energy_on(j + 1), e4 = energy_on(j + 2);
        if (e && e2 && e4 && agree(*e, *e2) && agree(*e, *e4)) {
            level.points_needed = counts[j];
            break;
        }
    }
    if (on.empty()) return;
    // What the quick trials could not tell (a fault, seeds that vanish).
    const bool second = on.size() > 1;
    if (energy_on(0) && agree(energy, *energy_on(0)) && (!second || (energy_on(1) && agree(energy, *energy_on(1))))) {
        level.points_needed = 0;
        return;
    }
    level.resolved = false;
    const auto first = std::find_if(on.begin(), on.end(), [](const Level& l) { return l.found.has_value(); });
    std::string said = "not resolved by " + std::to_string(points) + " points: ";
    if (first == on.end()) {
        said += "no grid of up to " + std::to_string(counts.back()) + " points finds it (there: " +
                on.back().message + ")";
    } else {
        const Stored other = first->found->energy;
        const SearchReal moved = std::fabs(SearchReal(other) - energy) / std::fabs(SearchReal(energy));
        said += "on " + std::to_string(counts[static_cast<std::size_t>(first - on.begin())]) +
                " its energy is " + energy_text(other) + ", " + percent_text(moved) + " away; it needs " +
                (level.points_needed > 0 ? "{points} " + std::to_string(level.points_needed)
                                         : std::string("more {points}"));
    }
    if (!level.message.empty()) level.message += "; ";
    level.message += said;
}

namespace {

// A first energy of the state with k nodes for a formula, whose far charge
// and depth nothing tells: the WKB rule
//   integral of sqrt(2 (E - V) - (L + 1/2)^2 / r^2) dr = pi (k + 1/2)
// (Langer's (L + 1/2)^2 for L(L+1): exact for the Coulomb and the harmonic
// wells), on radii from 1e-6 to 1e4 in steps of 0.2 %. Empty when the rule
// finds fewer states, or the formula faults on the way.
std::optional<SearchReal> wkb_energy(const CalculationInput& input, int k) {
    constexpr SearchReal ratio = 1.002L, start = 1e-6L, farthest = 1e4L;
    const SearchReal langer = (SearchReal(input.angular_momentum) + 0.5L) * (input.angular_momentum + 0.5L);
    std::vector<SearchReal> radii, effective;
    try {
        for (SearchReal r = start; r < farthest; r *= ratio) {
            radii.push_back(r);
            effective.push_back(SearchReal(central_potential(input, static_cast<Stored>(r))) + langer / (2 * r * r));
        }
    } catch (const Fault&) {
        return std::nullopt;
    }
    auto phase = [&](SearchReal e) {
        SearchReal sum = 0;
        for (std::size_t i = 1; i < radii.size(); ++i) {
            const SearchReal g = 2 * (e - (effective[i] + effective[i - 1]) / 2);
            if (g > 0) sum += std::sqrt(g) * (radii[i] - radii[i - 1]);
        }
        return sum;
    };
    const SearchReal wanted = std::acos(SearchReal(-1)) * (k + 0.5L);
    SearchReal low = *std::min_element(effective.begin(), effective.end());
    SearchReal high = effective.back();
    if (!(phase(high) > wanted)) return std::nullopt;
    for (int i = 0; i < 100 && high - low > 1e-9L * std::fabs(high); ++i) {
        const SearchReal mid = (low + high) / 2;
        (phase(mid) < wanted ? low : high) = mid;
    }
    return high;
}

// What a level that its Rmax does not hold needs, found as --rmax auto finds it.
void say_what_rmax_it_needs(Level& level, const CalculationInput& input) {
    if (level.held) return;
    const Level own = find_state_auto(input, level.n);
    std::optional<Stored> needed;
    if (own.good()) {
        CalculationInput at = input;
        at.energy = own.found->energy;
        needed = radius_for_decay(at, held_decay, seeds_radius_limit(at.energy));
    }
    level.message += needed ? "; it needs an Rmax of at least " + radius_text(rounded_up(*needed)) +
                                  " ({rmax} auto chooses one)"
                            : "; it needs a larger Rmax";
}

}  // namespace

Level find_state(const CalculationInput& input, int n, const SearchProgress& progress) {
    Level level = find_level(input, n, progress);
    check_held(level, input);
    say_what_rmax_it_needs(level, input);
    check_resolved(level, input, progress);
    return level;
}

Level find_state_auto(const CalculationInput& input, int n, const SearchProgress& progress) {
    const SearchReal l = input.angular_momentum, nn = n;
    SearchReal charge = far_charge(input);
    const bool binds_nothing = input.kind == PotentialKind::None ||
                               (input.kind == PotentialKind::Hydrogenic && !(charge > 0));
    if (binds_nothing && n > l) {
        Level level;
        level.n = n;
        level.angular_momentum = static_cast<int>(l);
        return failed(level, input.kind == PotentialKind::None
                                 ? "no bound state: without a potential ({kind} 0) nothing is bound"
                                 : "no bound state: -Z/r with Z = " + energy_text(input.nuclear_charge) +
                                       " binds nothing");
    }
    // Kinds 2 and 3 can bind with no charge far out; the guess takes 1 then.
    if (!(charge > 0)) charge = 1;
    const SearchReal turning = nn * nn * (1 + std::sqrt(std::fmax(1 - l * (l + 1) / (nn * nn), SearchReal(0)))) / charge;
    // Beyond the turning point the tail falls off about like exp(-Z r / n).
    Stored radius = rounded_up(turning + 1.5L * auto_decay * nn / charge);
    // A formula's first grid holds a tail at its WKB energy.
    std::optional<Stored> formula_radius;
    if (input.kind == PotentialKind::Formula && n > l) {
        if (const std::optional<SearchReal> e = wkb_energy(input, n - static_cast<int>(l) - 1)) {
            CalculationInput at = input;
            at.energy = static_cast<Stored>(*e);
            formula_radius = radius_for_decay(at, auto_decay, seeds_radius_limit(at.energy));
            if (formula_radius) radius = rounded_up(*formula_radius);
        }
    }
    // Where even the hydrogen-like state's turning point lies beyond what the
    // seeds allow at its energy -Z^2 / (2 n^2), no grid holds it.
    const Stored seeds_limit = seeds_radius_limit(static_cast<Stored>(-(charge * charge) / (2 * nn * nn)));
    if (n > l && turning >= seeds_limit && input.kind != PotentialKind::Formula) {
        Level level;
        level.n = n;
        level.angular_momentum = static_cast<int>(l);
        return failed(level, "not held by any Rmax: its outer turning point, about r = " +
                                 radius_text(rounded_up(turning)) + ", lies beyond the Rmax of " +
                                 radius_text(seeds_limit) +
                                 " the seeds allow at its energy (radio maximo demasiado grande)");
    }

    CalculationInput in = input;
    std::vector<Stored> tried;
    Level level;
    // The last level found: a smaller Rmax can fail where it did not (the
    // solution of a large L grows like r^-L towards a first point nearer
    // the origin and passes the single range), and then it stands.
    std::optional<Level> last_found;
    constexpr int attempts = 10, doublings = 6;
    int doubled = 0;
    bool beyond_the_seeds = false;  // the last energy found needs more than the seeds allow
    for (int attempt = 0; attempt < attempts; ++attempt) {
        in.max_radius = radius;
        tried.push_back(radius);
        level = find_level(in, n, progress);
        if (!level.found) {
            if (last_found) {
                level = *last_found;
                in.max_radius = level.max_radius;
                break;
            }
            // A grid that holds too few states gets twice the radius; one
            // that met a fault or an accident of its points (a sign that
            // does not change, a node count that jumps) a tenth more.
            const bool fault = !level.grid_too_small && !level.seeds_too_small;
            // Seeds that vanish above the state: it is an inner one, deeper
            // than the far charge makes it, and its tail lies well inside
            // the radius that holds one at the deepest energy they allowed,
            // where the seeds reach far deeper.
            if (level.seeds_too_small && level.seeded_energy < 0) {
                CalculationInput at = in;
                at.energy = level.seeded_energy;
                const std::optional<Stored> inner = radius_for_decay(at, auto_decay, radius);
                if (inner && rounded_up(*inner) < radius) {
                    radius = rounded_up(*inner);
                    continue;
                }
            }
            if ((level.grid_too_small || fault) && level.n > level.angular_momentum && doubled < doublings) {
                ++doubled;
                radius = rounded_up(SearchReal(radius) * (level.grid_too_small ? 2 : 1.1L));
                continue;
            }
            if (fault && !level.grid_too_coarse && level.n > level.angular_momentum) {
                level.message += " (on the grid of Rmax = " + radius_text(level.max_radius) + " of {rmax} auto)";
            }
            return level;
        }
        last_found = level;
        CalculationInput at = in;
        at.energy = level.found->energy;
        const Stored limit = seeds_radius_limit(at.energy);
        const std::optional<Stored> needed = radius_for_decay(at, auto_decay, limit);
        beyond_the_seeds = !needed;
        const Stored next = needed ? rounded_up(*needed) : limit;
        if (needed && radius >= *needed && radius <= next * 1.1f) break;
        if (std::find(tried.begin(), tried.end(), next) != tried.end()) break;
        radius = next;
    }
    check_held(level, in);
    if (level.found && !level.held && beyond_the_seeds) {
        level.message += "; the seeds allow no Rmax beyond " + radius_text(seeds_radius_limit(level.found->energy)) +
                         " (radio maximo demasiado grande)";
    }
    check_resolved(level, in, progress);
    return level;
}

std::vector<Level> find_states_below(const CalculationInput& input, bool auto_radius, Stored below,
                                     const SearchProgress& progress) {
    CalculationInput in = input;
    if (auto_radius) {
        CalculationInput at = input;
        at.energy = below;
        const std::optional<Stored> radius = radius_for_decay(at, auto_decay, seeds_radius_limit(below));
        if (!radius) {
            Level none;
            none.angular_momentum = static_cast<int>(input.angular_momentum);
            return {failed(none, "not counted: no Rmax holds a tail at E = " + energy_text(below) +
                                     " within what the seeds allow; give {rmax}")};
        }
        in.max_radius = rounded_up(*radius);
    }
    std::vector<Level> levels = find_levels_below(in, below, progress);
    for (Level& level : levels) {
        if (level.n == 0) continue;  // the count's own failure
        if (auto_radius) {
            level = find_state_auto(input, level.n, progress);
        } else {
            check_held(level, input);
            say_what_rmax_it_needs(level, input);
            check_resolved(level, input, progress);
        }
    }
    return levels;
}

}  // namespace numerov
