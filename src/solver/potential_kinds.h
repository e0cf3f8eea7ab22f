#pragma once
// One description per potential kind: the title the results file gives it,
// each parameter with its results-file label and the field of
// CalculationInput it fills, and the formula of V(r). The results file
// writes and the solver evaluates from these entries alone, so a new kind is
// one entry (and its formula) in potential_kinds.cpp, plus its number in
// PotentialKind, and its menu line and questions in each language's table of
// the dialogue's texts (dialogue/dialogue_texts.cpp).
#include <span>
#include <string_view>

#include "core/arithmetic.h"
#include "solver/calculation_input.h"

namespace numerov {

struct PotentialParameter {
    std::string_view file_label;  // the results-file line before its value
    Stored CalculationInput::*field;
};

struct PotentialKindDescription {
    PotentialKind kind;
    std::string_view file_title;  // the results file's line naming the potential
    std::span<const PotentialParameter> parameters;  // after the nuclear charge, in order
    // V(r) rounded once; r > 0.
    Stored (*potential)(const CalculationInput& input, Stored r);
};

// Every kind, in menu order; PotentialKind::None has no entry.
std::span<const PotentialKindDescription> potential_kinds();

// The entry of a kind; none for PotentialKind::None.
const PotentialKindDescription* description_of(PotentialKind kind);

}  // namespace numerov
