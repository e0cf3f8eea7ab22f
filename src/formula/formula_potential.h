#pragma once
// The user's own potential, V(r) as a formula in r, read and evaluated by
// the expression library muparser: the only files that include it. The core
// sees the result as a UserPotential (solver/user_potential.h).
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "solver/user_potential.h"

namespace numerov {

// Why a formula is refused: where (the character counted from 1) and what.
struct FormulaRefusal {
    std::size_t position = 0;
    std::string reason;
};

// A few potentials by name, as a formula would write them.
struct FormulaPreset {
    std::string_view name;
    std::string_view formula;
    std::string_view description;
};
std::span<const FormulaPreset> formula_presets();

// The formula (or a preset's name) read: V(r) in r alone, with muparser's
// operators (+ - * / ^), functions (exp, sqrt, log, sin, tanh, abs, ...)
// and constants (_pi, _e); or where and why it is refused.
std::variant<std::shared_ptr<const UserPotential>, FormulaRefusal> read_formula(std::string_view text);

}  // namespace numerov
