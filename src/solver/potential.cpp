#include "solver/potential.h"

#include "solver/potential_kinds.h"

namespace numerov {

Stored central_potential(const CalculationInput& input, Stored r) {
    const PotentialKindDescription* description = description_of(input.kind);
    return description ? description->potential(input, r) : 0;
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
