#include "solver/potential.h"

#include <cmath>

#include "solver/potential_kinds.h"

namespace numerov {

namespace {

// The formula's double rounded once to a single: the expression library has
// no wider type, so its intermediates are doubles where the built-in kinds
// carry a 64-bit significand. No value is a function call without one; one
// beyond the single range, an overflow, as a stored value of the built-in
// kinds.
Stored user_potential_value(const CalculationInput& input, Stored r) {
    if (!input.user_potential) return 0;
    const double v = input.user_potential->value_at(double(r));
    if (std::isnan(v)) throw Fault(message::illegal_function_call);
    const Stored stored = static_cast<Stored>(v);
    if (!std::isfinite(stored)) throw Fault(message::overflow);
    return stored;
}

}  // namespace

Stored central_potential(const CalculationInput& input, Stored r) {
    if (input.kind == PotentialKind::Formula) return user_potential_value(input, r);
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
