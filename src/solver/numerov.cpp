// Inward Numerov integration of P'' = f(r) P on the exponential grid.
//
// With r- = r(i-1), r0 = r(i), r+ = r(i+1), h1 = r0 - r-, h2 = r+ - r0 and the
// interpolation weights w1 = h1/(h1+h2), w2 = h2/(h1+h2), Taylor expansion
// about r0 gives
//   w2 P- + w1 P+ = P0 + (h1 h2 / 2) P''0 + (third and higher orders).
// Writing P'' = fP and trading the third and fourth derivatives for the values
// of fP at the three points leaves the three-point recurrence
//   P0 (1 + (h1^2 + 3 h1 h2 + h2^2) f0 / 12)
//     = w1 (1 - (h2^2 + h1 h2 - h1^2) f+ / 12) P+
//     + w2 (1 - (h1^2 + h1 h2 - h2^2) f- / 12) P-,
// which for h1 = h2 = d is the classic Numerov step
//   P- (1 - d^2 f-/12) = 2 P0 (1 + 5 d^2 f0/12) - P+ (1 - d^2 f+/12).
// Solved for P-, with c- = -w2 (1 - ...), c0 = 1 + ..., c+ = w1 (1 - ...):
//   P(i-1) = (P(i+1) c+ - P(i) c0) / c-.
// Starting from two decaying seeds at the outer end the solution that grows
// towards the origin dominates, so the inward direction is the stable one.
//
// Every named quantity is rounded to a Stored; each formula runs in Wide in
// the order written.
#include "solver/numerov.h"

#include <cassert>
#include <cmath>

#include "solver/potential.h"

namespace numerov {

namespace {

// The rate at which a bound state's tail decays at Rmax: sqrt(-2E) for the
// built-in kinds, which vanish far out. The user's formula need not (the
// harmonic well grows without end, and binds above 0): its tail decays
// with the local rate sqrt(2 (V(Rmax) - E) + L(L+1)/Rmax^2).
Wide decay_rate(const CalculationInput& input, const RadialGrid& grid) {
    if (input.kind == PotentialKind::Formula) {
        const Stored r = grid.radius(grid.point_count());
        const Stored v = central_potential(input, r);
        const Wide l = input.angular_momentum;
        Wide t = Wide(v) - input.energy;
        t = t * 2;
        t = t + divide(l + 1, Wide(r) * r) * l;
        return square_root(t);
    }
    Wide t = Wide(-2) * input.energy;
    return square_root(t);
}

// 1000 exp(-rate r), the decaying tail of a bound state.
Stored seed(Wide rate, Stored r) {
    Wide t = -rate;
    t = t * r;
    t = exponential(t);
    return store(t * 1000);
}

// The spacings of one pass that are not carried over from the pass before.
struct PassWeights {
    Stored m = 0, w1 = 0, w2 = 0;
};

PassWeights pass_weights(Stored h1, Stored h2) {
    PassWeights p;
    p.m = store(Wide(h1) * h2);
    p.w1 = store(divide(h1, Wide(h1) + h2));
    p.w2 = store(divide(h2, Wide(h1) + h2));
    return p;
}

Stored c_minus(Stored q1, Stored q2, const PassWeights& p, Stored f) {
    return store((((Wide(p.m) - q2) + q1) * p.w2 * f) / 12 - p.w2);
}

Stored c_zero(Stored q1, Stored q2, const PassWeights& p, Stored f) {
    return store((((3 * Wide(p.m)) + q1) + q2) * f / 12 + 1);
}

Stored c_plus(Stored q1, Stored q2, const PassWeights& p, Stored f) {
    return store(p.w1 - ((((-Wide(q1)) + p.m) + q2) * p.w1 * f) / 12);
}

Stored next_value(Stored p_plus, Stored p_zero, Stored cm, Stored c0, Stored cp) {
    return store(divide(Wide(p_plus) * cp - Wide(p_zero) * c0, cm));
}

}  // namespace

bool compute_seeds(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p) {
    const int n = grid.point_count();
    assert(n >= 1 && p.point_count() == n);
    const Wide rate = decay_rate(input, grid);
    p[n] = seed(rate, grid.radius(n));
    if (p[n] == 0) return false;
    // For N = 1 this is P(0), at r(0) = 0: the value 1000.
    p[n - 1] = seed(rate, grid.radius(n - 1));
    return true;
}

void integrate_inward(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p,
                      CalculationReport& report) {
    report.integration_starts();
    const int n = grid.point_count();
    assert(p.point_count() == n);
    if (n - 1 < 2) return;

    // The first pass, i = N - 1, evaluates everything in the written order.
    int i = n - 1;
    report.progress(i);
    Stored r_minus = grid.radius(i - 1);
    Stored r_zero = grid.radius(i);
    Stored r_plus = grid.radius(i + 1);
    Stored h1 = store(Wide(r_zero) - r_minus);
    Stored h2 = store(Wide(r_plus) - r_zero);
    Stored q1 = store(Wide(h1) * h1);
    Stored q2 = store(Wide(h2) * h2);
    PassWeights weights = pass_weights(h1, h2);
    Stored f_minus = radial_coefficient(input, r_minus);
    Stored cm = c_minus(q1, q2, weights, f_minus);
    Stored f_zero = radial_coefficient(input, r_zero);
    Stored c0 = c_zero(q1, q2, weights, f_zero);
    Stored f_plus = radial_coefficient(input, r_plus);
    Stored cp = c_plus(q1, q2, weights, f_plus);
    p[i - 1] = next_value(p[i + 1], p[i], cm, c0, cp);

    // Each later pass moves one point inwards: its r0, r+, h2, q2, f0 and f+
    // are the r-, r0, h1, q1, f- and f0 of the pass before (the same values a
    // fresh evaluation gives), so only r-, h1, q1 and f- are new.
    for (i = n - 2; i >= 2; --i) {
        report.progress(i);
        r_zero = r_minus;
        r_minus = grid.radius(i - 1);
        h2 = h1;
        h1 = store(Wide(r_zero) - r_minus);
        q2 = q1;
        q1 = store(Wide(h1) * h1);
        weights = pass_weights(h1, h2);
        f_plus = f_zero;
        f_zero = f_minus;
        f_minus = radial_coefficient(input, r_minus);
        cm = c_minus(q1, q2, weights, f_minus);
        c0 = c_zero(q1, q2, weights, f_zero);
        cp = c_plus(q1, q2, weights, f_plus);
        p[i - 1] = next_value(p[i + 1], p[i], cm, c0, cp);
    }
}

// S = sum of P(i)^2 w_i, i = 1 ... N, with the cell width
//   w_i = r(i + 1/2) - r(i - 1/2) = a exp(i/h) (exp(1/(2h)) - exp(-1/(2h))),
// then P(i) /= sqrt(S) with the root kept in Wide. exp(i/h) comes from the
// grid's table, the same value a fresh evaluation gives.
SolutionSummary normalise_and_find_peak(const RadialGrid& grid, WaveFunction& p,
                                        CalculationReport& report) {
    report.normalisation_starts();
    const int n = grid.point_count();
    assert(p.point_count() == n);
    const Wide h = grid.index_scale();
    const Stored c = store(exponential(1 / (2 * h)) - exponential(-1 / (2 * h)));

    Stored sum = 0;
    for (int i = 1; i <= n; ++i) {
        const Stored width = store((grid.index_exponential(i) * grid.grid_scale()) * c);
        sum = store((Wide(p[i]) * p[i]) * width + sum);
    }

    const Wide root = square_root(sum);
    for (int i = 1; i <= n; ++i) p[i] = store(divide(p[i], root));
    SolutionSummary summary = peak_of(grid, p);
    summary.norm_sum = sum;
    return summary;
}

SolutionSummary peak_of(const RadialGrid& grid, const WaveFunction& p) {
    SolutionSummary summary;
    for (int i = 1; i <= p.point_count(); ++i) {
        // Strictly greater: of equal values the one nearest the origin stays.
        if (std::fabs(p[i]) > summary.peak_value) {
            summary.peak_value = std::fabs(p[i]);
            summary.peak_index = i;
        }
    }
    summary.peak_radius = grid.radius(summary.peak_index);
    return summary;
}

}  // namespace numerov
