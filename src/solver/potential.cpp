#include "solver/potential.h"

namespace numerov {

namespace {

// Two-exponential screened potential: the charge seen falls from Z + 1/2 at
// the origin to 1 far out.
//   V = -[(Z - 0.5) (A exp(-a1 r) + (1 - A) exp(-a2 r)) + 1] / r
Stored orsenda(const CalculationInput& input, Stored r) {
    const Wide s = Wide(input.nuclear_charge) + (-Wide(0.5f));
    const Wide u = exponential(-Wide(input.param_a1) * r) * input.param_A;
    const Wide v = (1 - Wide(input.param_A)) * exponential(-Wide(input.param_a2) * r);
    Wide t = s * (u + v);
    t = t + 1;
    return store(divide(-t, r));
}

// Green-Sellin-Zachor independent-particle potential, q = r/D:
//   V = -[(Z - Ne + 1) + (Ne - 1) / ((exp(q) - 1) H + 1)] / r.
// From q = 75 on the screening term is dropped; that also keeps exp(q) well
// inside the single range.
Stored green_sellin_zachor(const CalculationInput& input, Stored r) {
    const Wide q = divide(r, input.param_D);
    const Wide s = (Wide(input.nuclear_charge) - input.electron_count) + 1;
    if (q >= 75) return store(divide(-s, r));
    const Wide n = Wide(input.electron_count) + (-1);
    Wide d = exponential(q) + (-1);
    d = d * input.param_H;
    d = d + 1;
    const Wide t = s + divide(n, d);
    return store(divide(-t, r));
}

}  // namespace

Stored central_potential(const CalculationInput& input, Stored r) {
    switch (input.kind) {
        case PotentialKind::Hydrogenic:
            return store(divide(-Wide(input.nuclear_charge), r));
        case PotentialKind::Orsenda:
            return orsenda(input, r);
        case PotentialKind::GreenSellinZachor:
            return green_sellin_zachor(input, r);
        case PotentialKind::None:
            break;
    }
    return 0;
}

// Evaluated as ((L + 1) / r^2) L - 2E + 2V; for L = 0 the centrifugal term is
// exactly 0 however small r is.
Stored radial_coefficient(const CalculationInput& input, Stored r) {
    const Stored v = central_potential(input, r);
    const Wide l = input.angular_momentum;
    Wide t = l + 1;
    t = divide(t, Wide(r) * r);
    t = t * l;
    t = t - 2 * Wide(input.energy);
    t = t + 2 * Wide(v);
    return store(t);
}

}  // namespace numerov
