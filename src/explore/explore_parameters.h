#pragma once
// The view's parameters by name, as the page's address and Python's
// numerov.explore() give them: numerov-levels' option names of the
// calculation (kind, charge, A, a1, a2, H, D, electrons, L, points, rmax,
// read by its rules), energy, step and nodes (the view's own rules). A link
// made of parameters_of() opens the same view again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/explore_state.h"
#include "solver/user_potential.h"

namespace numerov::explore {

struct Parameter {
    std::string name, value;
};

// Starts the state afresh with the parameters given (in any order; a name
// given twice, the last), computed once. A parameter refused keeps its
// default, the others are taken; the refusals come back one a line
// ("--L needs a whole number from 0 to 1000, not '-1'"), and all of them in
// the view's message line.
//
// A formula for V(r) (the parameter "potential", kind 4 unless a kind is
// given) is read by `read_formula` where the expression library is (the
// installed program, Python): the potential, or the refusal "at character
// N, why". Without a reader (the page) it is refused, never taken as V = 0.
using FormulaReader =
    std::function<std::variant<std::shared_ptr<const UserPotential>, std::string>(std::string_view formula)>;
std::vector<std::string> open_with(ExploreState& state, const std::vector<Parameter>& given,
                                   const FormulaReader& read_formula = {});

// One parameter changed in a running view, as if typed into its field (the
// view's own refusals; step within 1e-07 ... 10), the rest kept. The refusal,
// or "" when taken.
std::string set_parameter(ExploreState& state, const Parameter& parameter);

// What makes this view again: kind, charge, the kind's own parameters, L,
// points, rmax, energy, step and nodes, the numbers in their shortest texts.
std::vector<Parameter> parameters_of(const ExploreState& state);

// "kind=1&charge=1&..." (the texts need no escaping in an address).
std::string query_of(const std::vector<Parameter>& parameters);

}  // namespace numerov::explore
