#pragma once
// The parameters of a calculation, as the user answered them. Every field
// starts at 0; a field whose question is not asked stays 0.
#include <memory>

#include "core/arithmetic.h"
#include "solver/user_potential.h"

namespace numerov {

// The number of a kind is its answer in the menu. Formula, the user's own
// V(r), is no answer of the menu: the dialogue's four kinds stay as they are.
enum class PotentialKind { None = 0, Hydrogenic = 1, Orsenda = 2, GreenSellinZachor = 3, Formula = 4 };

// The kind answer compared exactly with the number of each kind in
// potential_kinds.h; anything else is no potential.
PotentialKind potential_kind_of(Stored answer);

struct CalculationInput {
    int point_count = 0;  // N, odd
    PotentialKind kind = PotentialKind::None;
    Stored nuclear_charge = 0;  // Z
    Stored param_A = 0, param_a1 = 0, param_a2 = 0;        // kind 2
    Stored param_H = 0, param_D = 0, electron_count = 0;   // kind 3
    Stored angular_momentum = 0;                            // L
    Stored energy = 0;                                      // E
    Stored max_radius = 0;                                  // Rmax
    // Kind Formula: V(r) as the user wrote it; shared, for the search copies
    // the input for every trial.
    std::shared_ptr<const UserPotential> user_potential;
};

}  // namespace numerov
