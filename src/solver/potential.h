#pragma once
// The coefficient of the radial equation P''(r) = f(r) P(r):
//   f(r) = L(L+1)/r^2 + 2 (V(r) - E),
// with V one of the model potentials of the calculation's kind. Both read only
// the input and r; r > 0.
#include "core/arithmetic.h"
#include "solver/calculation_input.h"

namespace numerov {

// V(r) of the input's kind, rounded once. Kind 3 with D = 0 divides by zero.
Stored central_potential(const CalculationInput& input, Stored r);

// f(r), from V(r) rounded to a Stored first.
Stored radial_coefficient(const CalculationInput& input, Stored r);

}  // namespace numerov
