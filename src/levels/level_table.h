#pragma once
// The found levels as text: an aligned table for people, with the numbers in
// the dialogue's free number text, or tab-separated values for programs, with
// the numbers in their shortest round-trip form.
#include <string>
#include <vector>

#include "levels/level_search.h"
#include "solver/calculation_input.h"

namespace numerov {

// -Z^2 / (2 n^2), rounded once.
Stored hydrogenic_energy(Stored nuclear_charge, int n);

// The exact energy and the difference are shown for the hydrogen-like kind,
// and each state's own Rmax when the states have their own (--rmax auto).
// A state found but not held by its Rmax has its numbers and, after them,
// the message that says so; a state not found has the message alone.
std::string level_table(const std::vector<Level>& levels, const CalculationInput& input,
                        bool show_radius = false);
std::string level_tsv(const std::vector<Level>& levels, const CalculationInput& input,
                      bool show_radius = false);

// The shortest decimal text that reads back as the same single.
std::string round_trip_text(Stored value);

}  // namespace numerov
