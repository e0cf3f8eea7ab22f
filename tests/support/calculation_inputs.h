#pragma once
// Calculation inputs as the dialogue fills them, for the tests and the
// benchmarks: one factory per potential kind, taking that kind's own answers,
// and `with_run` for the answers every kind shares. Fields a kind does not
// ask for stay 0.
#include "solver/calculation_input.h"

namespace numerov::testing {

// Kind 1: -Z/r.
inline CalculationInput hydrogen_like(Stored z) {
    CalculationInput input;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = z;
    return input;
}

// Kind 2, with its parameters A, a1 and a2.
inline CalculationInput orsenda(Stored z, Stored a, Stored a1, Stored a2) {
    CalculationInput input;
    input.kind = PotentialKind::Orsenda;
    input.nuclear_charge = z;
    input.param_A = a;
    input.param_a1 = a1;
    input.param_a2 = a2;
    return input;
}

// Kind 3, with its parameters H and D and the atom's electron count.
inline CalculationInput green_sellin_zachor(Stored z, Stored h, Stored d, Stored electrons) {
    CalculationInput input;
    input.kind = PotentialKind::GreenSellinZachor;
    input.nuclear_charge = z;
    input.param_H = h;
    input.param_D = d;
    input.electron_count = electrons;
    return input;
}

// A kind answer other than 1, 2 and 3: no potential at all.
inline CalculationInput no_potential(Stored z) {
    CalculationInput input;
    input.kind = PotentialKind::None;
    input.nuclear_charge = z;
    return input;
}

// The answers every kind shares: L, E, Rmax and the point count N.
inline CalculationInput with_run(CalculationInput input, Stored l, Stored energy, Stored max_radius,
                                 int point_count) {
    input.angular_momentum = l;
    input.energy = energy;
    input.max_radius = max_radius;
    input.point_count = point_count;
    return input;
}

}  // namespace numerov::testing
