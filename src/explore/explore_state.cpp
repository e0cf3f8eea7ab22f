/*
 * Brings what the view shows into line with its input. refresh() compares the input with those the
 * ladder and the trial were computed from and redoes only what has changed: the ladder when the
 * potential or grid differs, the trial when the energy differs as well, the advice each time.
 * compute_view() builds the new trial with its grid, wave, mean radii and turning points, while
 * the replaced curve joins the list of tried ones. Faults caught on the way are stored as text for
 * the view to show.
 */
#include "explore/explore_state.h"

#include <cmath>

#include "core/fault.h"
#include "solver/calculation_request.h"
#include "solver/potential.h"

namespace numerov::explore {

namespace {

// The energy is left out on purpose: it changes the trial but not the levels. A new input value
// that shapes the potential or the grid must be added here, or refresh() would keep a stale ladder
// and trial.
bool same_potential(const CalculationInput& a, const CalculationInput& b) {
    return a.point_count == b.point_count && a.kind == b.kind && a.nuclear_charge == b.nuclear_charge &&
           a.param_A == b.param_A && a.param_a1 == b.param_a1 && a.param_a2 == b.param_a2 &&
           a.param_H == b.param_H && a.param_D == b.param_D && a.electron_count == b.electron_count &&
           a.angular_momentum == b.angular_momentum && a.max_radius == b.max_radius;
}

// f(r) = L(L+1)/r^2 + 2 (V(r) - E): negative where the motion is allowed.
long double coefficient(const CalculationInput& input, Stored r) {
    const long double l = input.angular_momentum;
    const long double v = central_potential(input, r);
    return l * (l + 1) / (static_cast<long double>(r) * r) + 2 * (v - input.energy);
}

// NaN gives 0, since both comparisons are false.
int sign_of(long double v) { return (v > 0) - (v < 0); }

// An early return leaves `computed` false and says why, in `failure` or in radius_too_large;
// refresh() relies on that to tell a failed trial from one never run.
TrialView compute_view(const CalculationInput& input, const RadialGrid& previous) {
    TrialView v;
    try {
        v.grid = make_radial_grid(input.point_count, input.max_radius, previous);
    } catch (const Fault& fault) {
        v.failure = std::string(fault.report_message());
        return v;
    }
    v.wave = WaveFunction(input.point_count);
    v.trial = run_trial(input, v.grid, v.wave);
    if (v.trial.seeds_vanish) {
        v.radius_too_large = true;
        return v;
    }
    if (v.trial.fault) {
        v.failure = *v.trial.fault;
        return v;
    }
    v.computed = true;
    v.mean_r = expectation(v.grid, v.wave, 1);
    v.mean_r2 = expectation(v.grid, v.wave, 2);
    v.mean_inverse_r = expectation(v.grid, v.wave, -1);
    // A fault here costs only the turning points: the wave and its means are already valid, so
    // `computed` stays true and the reason goes to its own text.
    try {
        v.turning_points = turning_points(input, v.grid);
    } catch (const Fault& fault) {
        v.potential_failure = std::string(fault.report_message());
    }
    return v;
}

TriedCurve curve_of(const TrialView& v) {
    TriedCurve c;
    c.energy = v.trial.energy;
    const int n = v.grid.point_count();
    c.r.reserve(static_cast<std::size_t>(n));
    c.p.reserve(static_cast<std::size_t>(n));
    // Grid and wave count from 1, the vectors from 0: radius(1) becomes c.r[0].
    for (int i = 1; i <= n; ++i) {
        c.r.push_back(v.grid.radius(i));
        c.p.push_back(v.wave[i]);
    }
    return c;
}

}  // namespace

CalculationInput ExploreState::default_input() {
    CalculationInput input;
    input.point_count = 401;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = 1;
    input.max_radius = 30;
    // Hydrogen's lowest level is -0.5 in these units, so the first trial lies 0.05 above it.
    input.energy = -0.45f;
    return input;
}

// The node count decides first; only when it matches does the sign at the origin tell the side.
// With 0 wanted nodes a positive origin value means too low and a negative one too high; with 1
// wanted node the signs swap, and so on with each further node.
Advice advice_for(const Trial& trial, int wanted_nodes) {
    if (!trial.computed()) return Advice::None;
    if (trial.resolved_nodes < wanted_nodes) return Advice::TooLow;
    if (trial.resolved_nodes > wanted_nodes) return Advice::TooHigh;
    const int s = sign_of(trial.origin_value);
    if (s == 0) return Advice::OnState;
    const int below_state = wanted_nodes % 2 == 0 ? 1 : -1;
    return s == below_state ? Advice::TooLow : Advice::TooHigh;
}

// Scans the grid for sign changes of the coefficient and narrows each one down by bisection. Two
// roots between neighbouring grid points cancel out and go unnoticed.
std::vector<Stored> turning_points(const CalculationInput& input, const RadialGrid& grid) {
    std::vector<Stored> points;
    const int n = grid.point_count();
    Stored r_last = grid.radius(1);
    int s_last = sign_of(coefficient(input, r_last));
    for (int i = 2; i <= n; ++i) {
        const Stored r = grid.radius(i);
        const int s = sign_of(coefficient(input, r));
        if (s != 0 && s_last != 0 && s != s_last) {
            // Bisect on the continuous r down to neighbouring singles.
            Stored lo = r_last, hi = r;
            for (;;) {
                // The sum is taken in long double and rounded back. Once lo and hi are
                // neighbouring singles, the midpoint rounds to one of them, which ends the loop.
                const Stored mid = static_cast<Stored>((static_cast<long double>(lo) + hi) / 2);
                if (mid == lo || mid == hi) break;
                (sign_of(coefficient(input, mid)) == s_last ? lo : hi) = mid;
            }
            points.push_back(static_cast<Stored>((static_cast<long double>(lo) + hi) / 2));
        }
        // An exact zero keeps the earlier sign while r_last moves on. For signs +, 0, - the change
        // is seen at the third point and bisected from the second, so the root is found once; +,
        // 0, + gives none.
        if (s != 0) s_last = s;
        r_last = r;
    }
    return points;
}

namespace {

// A Wide of the grid as a plain long double, exactly (the software form's
// 64-bit significand fits the WebAssembly build's binary128).
long double plain(Wide value) {
#if NUMEROV_SOFT_WIDE
    const SoftWide::Bits bits = value.bits();
    const int exponent = bits.sign_exponent & 0x7fff;
    // The significand is an integer with its top bit worth 2^63, hence the extra -63. For 1.0 the
    // exponent field is 16383 and the significand 2^63, giving 2^63 * 2^-63 = 1. A zero exponent
    // field scales like 1.
    const long double magnitude =
        std::ldexp(static_cast<long double>(bits.significand), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return (bits.sign_exponent & 0x8000) ? -magnitude : magnitude;
#else
    return value;
#endif
}

}  // namespace

// Sums p^2 over the grid, each point weighted by the width of its cell from half an index step
// below to half a step above. On an exponential grid that width is the point's exponential times a
// constant, so c is computed once. Dividing by the norm means p need not be normalised; a norm of
// zero gives 0.
long double expectation(const RadialGrid& grid, const WaveFunction& p, int power) {
    const long double h = grid.index_scale();
    const long double c = std::exp(1 / (2 * h)) - std::exp(-1 / (2 * h));
    long double weighted = 0, norm = 0;
    for (int i = 1; i <= grid.point_count(); ++i) {
        const long double width = plain(grid.index_exponential(i)) * grid.grid_scale() * c;
        const long double density = static_cast<long double>(p[i]) * p[i] * width;
        norm += density;
        weighted += density * std::pow(static_cast<long double>(grid.radius(i)), power);
    }
    return norm > 0 ? weighted / norm : 0;
}

void refresh(ExploreState& state) {
    const CalculationInput& input = state.input;
    const bool potential_changed = !state.ladder_known || !same_potential(input, state.ladder_input);
    if (potential_changed) {
        state.ladder.clear();
        state.ladder_failure.clear();
        state.ladder_input = input;
        CalculationInput search = input;
        // A fixed energy keeps the ladder independent of the one value that same_potential()
        // ignores.
        search.energy = 0;
        try {
            // A formula's states may lie above 0 (the harmonic well): they
            // are searched one n at a time, as numerov-levels --n searches
            // them, up to the first this grid does not hold.
            std::vector<Level> found;
            if (input.kind == PotentialKind::Formula) {
                // The lowest n for a given L is L + 1, so L = 2 starts at n = 3.
                const int l = static_cast<int>(input.angular_momentum);
                for (int n = l + 1; found.size() < ladder_levels_shown; ++n) {
                    Level level = find_state(search, n);
                    const bool stop = !level.found;
                    // A miss is kept only when it comes first, for its message; a later one just
                    // ends the ladder.
                    if (!stop || found.empty()) found.push_back(std::move(level));
                    if (stop) break;
                }
                // n = 0 marks a lone entry as a message and not a level, which the test after both
                // searches looks for.
                if (found.size() == 1 && !found.front().found) found.front().n = 0;
            } else {
                found = find_states_below(search, false, 0);
            }
            // The view names the request's values as numerov's options.
            for (Level& level : found) level.message = with_names(level.message, "--");
            if (found.size() == 1 && found.front().n == 0) {
                state.ladder_failure = found.front().message;
            } else {
                if (found.size() > ladder_levels_shown) found.resize(ladder_levels_shown);
                state.ladder = std::move(found);
            }
        } catch (const Fault& fault) {
            state.ladder_failure = std::string(fault.report_message());
        }
        // Set after a failure too, so a failing search is not repeated until the potential
        // changes.
        state.ladder_known = true;
    }
    const TrialView& shown = state.view;
    // A view that is neither computed nor failed has never run. A failed one is not tried again
    // for the same input.
    const bool trial_changed = !shown.computed && shown.failure.empty() && !shown.radius_too_large
                                   ? true
                                   : !same_potential(input, shown.input) || input.energy != shown.input.energy;
    if (trial_changed) {
        // The old curve must be copied before state.view is replaced, as `shown` refers to it. The
        // newest stands in front and the oldest drops off the end.
        if (shown.computed) {
            state.tried.push_front(curve_of(shown));
            if (state.tried.size() > tried_curves_kept) state.tried.pop_back();
        }
        TrialView next = compute_view(input, shown.grid);
        next.input = input;
        state.view = std::move(next);
    }
    TrialView& v = state.view;
    // Done even when the trial is unchanged, because the wanted nodes may have changed alone.
    v.advice = advice_for(v.trial, state.wanted_nodes);
    // At a level of the ladder the search's bracket is two neighbouring
    // singles: the sign there may fall either way, the state is reached.
    for (const Level& level : state.ladder) {
        if (level.found && level.found->energy == input.energy &&
            level.found->resolved_nodes == state.wanted_nodes && v.computed) {
            v.advice = Advice::OnState;
        }
    }
    // Homing's result counts only for the exact energy and node count it ended on; moving either
    // brings back the plain advice.
    if (state.homed && state.homed->first == input.energy && state.homed->second == state.wanted_nodes && v.computed) {
        v.advice = Advice::OnState;
    }
}

}  // namespace numerov::explore
