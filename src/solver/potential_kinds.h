#pragma once
// One description per potential kind: the title the results file gives it,
// each parameter with its name (numerov-levels' option, the library's and
// Python's keyword), label, unit, results-file label and the field of
// CalculationInput it fills, and the formula of V(r). The results file
// writes and reads, the solver evaluates and every face asks from these
// entries alone, so a new kind is one entry (and its formula) in
// potential_kinds.cpp, plus its number in PotentialKind, and its menu line
// and questions in each language's table of the dialogue's texts
// (dialogue/dialogue_texts.cpp).
#include <span>
#include <string_view>

#include "core/arithmetic.h"
#include "solver/calculation_input.h"

namespace numerov {

// A number, or a text (as a formula for V(r) a user writes): a text
// parameter has no Stored field, and the request carries its text by name.
enum class ParameterType { Number, Text };

struct PotentialParameter {
    std::string_view name;        // "a1": the option and the keyword
    std::string_view label;       // how a table or a message shows it
    std::string_view unit;        // "bohr", "1/bohr" or "" (a pure number)
    std::string_view file_label;  // the results-file line before its value
    Stored CalculationInput::*field = nullptr;
    ParameterType type = ParameterType::Number;
    // The potential divides by it: 0 is refused where the search evaluates
    // the potential everywhere (the dialogue lets it fault).
    bool divisor = false;
};

struct PotentialKindDescription {
    PotentialKind kind;
    std::string_view name;        // "Orsenda": how the library names the kind
    std::string_view file_title;  // the results file's line naming the potential
    std::span<const PotentialParameter> parameters;  // after the nuclear charge, in order
    // V(r) rounded once; r > 0.
    Stored (*potential)(const CalculationInput& input, Stored r);
    // One of the dialogue's menu (the user's formula is not).
    bool in_menu = true;
};

// Every kind, in menu order, then the user's formula (no answer of the menu);
// PotentialKind::None has no entry.
std::span<const PotentialKindDescription> potential_kinds();

// The entry of a kind; none for PotentialKind::None.
const PotentialKindDescription* description_of(PotentialKind kind);

// The kind of a number given at once (the library, numerov-levels,
// Python): a kind of the menu or the user's formula; None for any other.
PotentialKind request_kind_of(Stored number);

}  // namespace numerov
