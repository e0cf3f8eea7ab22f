#include "solver/potential_kinds.h"

#include <array>
#include <cmath>

#include "core/fault.h"

namespace numerov {

namespace {

Stored hydrogenic(const CalculationInput& input, Stored r) {
    return store(divide(-Wide(input.nuclear_charge), r));
}

// Two-exponential screened potential: the charge seen falls from Z + 1/2 at
// the origin to 1 far out.
//   V = -[(Z - 0.5) (A exp(-a1 r) + (1 - A) exp(-a2 r)) + 1] / r
Stored orsenda(const CalculationInput& input, Stored r) {
    const Wide s = Wide(input.nuclear_charge) + (-Wide(0.5f));
    const Wide u = exponential(-Wide(input.param_a1) * r) * input.param_A;
    const Wide v = (1 - Wide(input.param_A)) * exponential(-Wide(input.param_a2) * r);
    Wide t = s * (u + v);
    t = t + 1;
    return store(divide(-t, r));
}

// Green-Sellin-Zachor independent-particle potential, q = r/D:
//   V = -[(Z - Ne + 1) + (Ne - 1) / ((exp(q) - 1) H + 1)] / r.
// From q = 75 on the screening term is dropped; that also keeps exp(q) well
// inside the single range.
Stored green_sellin_zachor(const CalculationInput& input, Stored r) {
    const Wide q = divide(r, input.param_D);
    const Wide s = (Wide(input.nuclear_charge) - input.electron_count) + 1;
    if (q >= 75) return store(divide(-s, r));
    const Wide n = Wide(input.electron_count) + (-1);
    Wide d = exponential(q) + (-1);
    d = d * input.param_H;
    d = d + 1;
    const Wide t = s + divide(n, d);
    return store(divide(-t, r));
}

constexpr std::array<PotentialParameter, 3> orsenda_parameters{{
    {"A", "A", "", " Parametro A del potencial=", &CalculationInput::param_A},
    {"a1", "a1", "1/bohr", " Parametro a1 del potencial=", &CalculationInput::param_a1},
    {"a2", "a2", "1/bohr", " Parametro a2 del potencial=", &CalculationInput::param_a2},
}};

constexpr std::array<PotentialParameter, 3> green_sellin_zachor_parameters{{
    {"H", "H", "", " Parametro H del potencial=", &CalculationInput::param_H},
    {"D", "D", "bohr", " Parametro D del potencial=", &CalculationInput::param_D, ParameterType::Number, true},
    // Longer than the dialogue's question ("Num electrones en el atomo N=")
    // on purpose: both texts are part of their formats.
    {"electrons", "N (electrons)", "", " Numero de electrones en el atomo N=", &CalculationInput::electron_count},
}};

// The user's own V(r): the formula's double rounded once to a single, for
// the expression library has no wider type (its intermediates are doubles
// where the built-in kinds carry a 64-bit significand). No value is a
// function call without one; one beyond the single range, an overflow, as
// a stored value of the built-in kinds.
Stored formula(const CalculationInput& input, Stored r) {
    // No formula read (a build without the expression library): no value,
    // never V = 0.
    if (!input.user_potential) throw Fault(message::illegal_function_call);
    const double v = input.user_potential->value_at(double(r));
    if (std::isnan(v)) throw Fault(message::illegal_function_call);
    const Stored stored = static_cast<Stored>(v);
    if (!std::isfinite(stored)) throw Fault(message::overflow);
    return stored;
}

// The formula is a text: the request carries it, the input its reading.
constexpr std::array<PotentialParameter, 1> formula_parameters{{
    {"potential", "V(r)", "hartree", " Potencial V(r)=", nullptr, ParameterType::Text},
}};

constexpr std::array<PotentialKindDescription, 4> kinds{{
    {PotentialKind::Hydrogenic, "hydrogen-like Z/r", "Potencial Hidrogenoide Z/r", {}, hydrogenic},
    {PotentialKind::Orsenda, "Orsenda", "Potencial de Orsenda", orsenda_parameters, orsenda},
    {PotentialKind::GreenSellinZachor, "Green-Sellin-Zachor", "Potencial de Green-Sellin-Zachor",
     green_sellin_zachor_parameters, green_sellin_zachor},
    {PotentialKind::Formula, "formula", "Potencial propio V(r)", formula_parameters, formula, false},
}};

}  // namespace

std::span<const PotentialKindDescription> potential_kinds() { return kinds; }

PotentialKind potential_kind_of(Stored answer) {
    for (const PotentialKindDescription& description : kinds) {
        if (description.in_menu && answer == static_cast<Stored>(description.kind)) return description.kind;
    }
    return PotentialKind::None;
}

PotentialKind request_kind_of(Stored number) {
    for (const PotentialKindDescription& description : kinds) {
        if (number == static_cast<Stored>(description.kind)) return description.kind;
    }
    return PotentialKind::None;
}

const PotentialKindDescription* description_of(PotentialKind kind) {
    for (const PotentialKindDescription& description : kinds) {
        if (description.kind == kind) return &description;
    }
    return nullptr;
}

}  // namespace numerov
