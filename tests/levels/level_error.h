#pragma once
// How far the energy at which 2P(1) - P(2) vanishes may lie from the exact
// eigenvalue, on the exponential grid r(i) = a (exp(i/100) - 1).
//
// With e = exp(1/100) - 1 the first points are r(1) = a e and r(2) = a e (2 + e).
// Next to the origin a normalised s state is P = c r (1 - Z0 r + ...), Z0 the
// charge the potential has at r -> 0, so the eigenfunction itself gives
//   2P(1) - P(2) = c a e^2 (Z0 a (2 + 4e + e^2) - 1)      (the bias b),
// not 0. Varying the energy adds dP(0)/dE = -2/c (the Wronskian of P with
// dP/dE, integrated from 0 to infinity, is -2 times the norm), so the sign
// change lies at E = E_exact + b c / 2:
//   shift = c^2 a e^2 (Z0 a (2 + 4e + e^2) - 1) / 2.
// For L >= 1 the same argument gives a shift of order c^2 r(1)^(2L+1), below
// single precision. What is left is the Numerov step itself, whose largest
// error is at the first points, where the Coulomb term is singular; its size
// is that of the terms above without the factor of the bracket:
//   allowance = c_s^2 a e^2 / 2,
// with c_s the slope of the s state of the same n (for hydrogen-like
// c_s^2 = 4 Z0^3 / n^3). At N = 401 and Rmax = 30 n / Z this allowance is
// 4 (Z a / n) e^2 = 2.24e-4 of |E|, and the shift up to 8e-4 of |E|.
#include <cmath>

namespace numerov::testing {

inline double first_step() { return std::expm1(0.01); }

inline double grid_scale_of(int points, double max_radius) {
    return max_radius / std::expm1(points / 100.0);
}

inline double s_state_shift(double slope, double a, double charge_at_origin) {
    const double e = first_step();
    return slope * slope * a * e * e * (charge_at_origin * a * (2 + 4 * e + e * e) - 1) / 2;
}

inline double allowance(double s_slope, double a) {
    const double e = first_step();
    return s_slope * s_slope * a * e * e / 2;
}

inline double hydrogenic_s_slope(double charge, int n) {
    return std::sqrt(4 * charge * charge * charge / (double(n) * n * n));
}

}  // namespace numerov::testing
