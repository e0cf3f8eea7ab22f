/*
 * Checks named values for a calculation and stores the accepted ones in a CalculationInput.
 * set_value judges one value through refusal_of and then writes it to the field its name maps to.
 * Whether the parameters given fit the chosen kind is a separate question that set_value does not
 * ask, so refusal_of_kind has to be called with the full list of given names. Refusals carry names
 * in braces, which refusal_text turns into the caller's own spelling through with_names. How
 * strict the rules are depends on RequestUse: searches demand more than a single calculation.
 */
#include "solver/calculation_request.h"

#include <array>
#include <cmath>

#include "solver/wave_function.h"

namespace numerov {

namespace {

constexpr Stored default_point_count = 400;
// Fewer points leave the radial plot without the two values it starts from.
constexpr int smallest_point_count = 3;

// Values that belong to no particular kind. The member pointers let set_value store through the
// same table that recognises the names; "kind" and "points" are absent because their answers are
// converted before they are stored.
constexpr std::array<RequestValue, 4> values{{
    {"charge", "Z", "", &CalculationInput::nuclear_charge},
    {"L", "L", "", &CalculationInput::angular_momentum},
    {"energy", "E", "hartree", &CalculationInput::energy},
    {"rmax", "Rmax", "bohr", &CalculationInput::max_radius},
}};

const PotentialParameter* parameter_named(PotentialKind kind, std::string_view name) {
    const PotentialKindDescription* description = description_of(kind);
    if (description == nullptr) return nullptr;
    for (const PotentialParameter& parameter : description->parameters) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

const PotentialParameter* any_parameter_named(std::string_view name) {
    for (const PotentialKindDescription& kind : potential_kinds()) {
        if (const PotentialParameter* parameter = parameter_named(kind.kind, name)) return parameter;
    }
    return nullptr;
}

// The braces mark the name for with_names, which puts the caller's prefix in their place.
std::optional<Refusal> refused(std::string_view name, std::string_view needs) {
    return Refusal{std::string(name), "{" + std::string(name) + "} needs " + std::string(needs)};
}

}  // namespace

// The result is always odd: 400 and 401 both give 401, 2 gives 3, and 0 stands for the default and
// so gives 401 too.
Wide derived_point_count(Stored answer) {
    if (answer == 0) answer = default_point_count;
    return wide_floor(static_cast<Wide>(answer) / 2) * 2 + 1;
}

std::optional<int> point_count_of(Stored answer) {
    if (!std::isfinite(answer)) return std::nullopt;
    // The range is checked while the count is still Wide, because converting a value that does not
    // fit an int is undefined. An answer of 1 gives 1 point and is refused here.
    const Wide count = derived_point_count(answer);
    if (count < smallest_point_count || count > WaveFunction::max_point_count) return std::nullopt;
    return static_cast<int>(count);
}

std::span<const RequestValue> request_values() { return values; }

// The kind matters only for names outside the common table; the result is null when that kind has
// no such parameter.
Stored CalculationInput::*field_named(PotentialKind kind, std::string_view name) {
    for (const RequestValue& value : values) {
        if (value.name == name) return value.field;
    }
    const PotentialParameter* parameter = parameter_named(kind, name);
    return parameter ? parameter->field : nullptr;
}

bool is_request_value(std::string_view name) {
    if (name == "kind" || name == "points") return true;
    for (const RequestValue& value : values) {
        if (value.name == name) return true;
    }
    return kind_with_parameter(name) != PotentialKind::None;
}

PotentialKind kind_with_parameter(std::string_view name) {
    for (const PotentialKindDescription& kind : potential_kinds()) {
        if (parameter_named(kind.kind, name)) return kind.kind;
    }
    return PotentialKind::None;
}

// The order of the tests decides which message the user sees; a name that is not known passes here
// if its value is finite.
std::optional<Refusal> refusal_of(std::string_view name, Stored value, RequestUse use) {
    const bool search = use != RequestUse::Calculation;
    if (name == "rmax" && use == RequestUse::SearchOwnRadius) return std::nullopt;
    if (name == "kind") {
        // 0 is accepted although it selects no potential.
        const bool known = value == 0 || request_kind_of(value) != PotentialKind::None;
        return known ? std::nullopt : refused(name, "1, 2, 3, 4 (a formula) or 0");
    }
    if (name == "points") {
        return point_count_of(value) ? std::nullopt : refused(name, "a count that gives 3 to 32767 points");
    }
    // The rules of a value first, then that it is a number at all: a text
    // that is no number is refused with its value's own rule.
    if (name == "L" && search &&
        !(value >= 0 && value <= largest_state && std::floor(value) == value)) {
        // The condition is written as a negated acceptance so that NaN, which fails every
        // comparison, is refused here with this rule.
        return refused(name, "a whole number from 0 to 1000");
    }
    if (name == "rmax") {
        if (search && !(value > 0 && std::isfinite(value))) return refused(name, "a radius above 0 or auto");
        // NaN is not below 0, so in a plain calculation it falls through to the general number
        // test.
        if (!search && value < 0) return refused(name, "a radius of 0 or more");
    }
    if (const PotentialParameter* parameter = any_parameter_named(name)) {
        if (parameter->divisor && search && !(value != 0 && std::isfinite(value))) {
            return refused(name, "a number other than 0");
        }
    }
    if (!std::isfinite(value)) return refused(name, "a number");
    return std::nullopt;
}

// Names the kind does not have are reported first, then parameters it lacks; only the first
// problem found is returned.
std::optional<Refusal> refusal_of_kind(PotentialKind kind, std::span<const std::string_view> given_parameters,
                                       RequestUse use) {
    for (const std::string_view name : given_parameters) {
        if (parameter_named(kind, name)) continue;
        const PotentialKind owner = kind_with_parameter(name);
        const std::string braced = "{" + std::string(name) + "}";
        // The false keeps refusal_text from adding ", not ..." since the fault lies in the name
        // and not in its value.
        if (owner == PotentialKind::None) return Refusal{std::string(name), braced + " is a parameter of no kind", false};
        return Refusal{std::string(name), braced + " is a parameter of {kind} " + std::to_string(static_cast<int>(owner)),
                       false};
    }
    {
        const PotentialKindDescription* description = description_of(kind);
        for (const PotentialParameter& parameter : description ? description->parameters
                                                               : std::span<const PotentialParameter>{}) {
            bool given = false;
            for (const std::string_view name : given_parameters) given = given || name == parameter.name;
            // A formula is required for every use, a divisor only for searches: left out, it would
            // stay at 0, which refusal_of turns down there.
            if (parameter.type == ParameterType::Text && !given) {
                return Refusal{"kind", "{kind} " + std::to_string(static_cast<int>(kind)) + " needs {" +
                                           std::string(parameter.name) + "}, a formula in r", false};
            }
            if (parameter.divisor && !given && use != RequestUse::Calculation) {
                return Refusal{"kind", "{kind} " + std::to_string(static_cast<int>(kind)) + " needs {" +
                                           std::string(parameter.name) + "}, a number other than 0", false};
            }
        }
    }
    return std::nullopt;
}

// On a refusal the input is left unchanged.
std::optional<Refusal> set_value(CalculationInput& input, std::string_view name, Stored value, RequestUse use) {
    if (std::optional<Refusal> refusal = refusal_of(name, value, use)) return refusal;
    if (name == "kind") {
        input.kind = request_kind_of(value);
    } else if (name == "points") {
        // Dereferencing needs no check, since refusal_of has already found a count for this same
        // value.
        input.point_count = *point_count_of(value);
    } else if (Stored CalculationInput::*field = field_named(kind_with_parameter(name), name)) {
        input.*field = value;
    } else {
        return Refusal{std::string(name), "{" + std::string(name) + "} is a parameter of no kind", false};
    }
    return std::nullopt;
}

std::optional<Refusal> refusal_of_below(Stored below) {
    // NaN fails the first comparison and minus infinity the second, so both are refused.
    return below <= 0 && std::isfinite(below) ? std::nullopt : refused("below", "an energy of 0 or below");
}

std::optional<Refusal> refusal_of_state(long long n) {
    return n >= 1 && n <= largest_state ? std::nullopt : refused("n", "a whole number from 1 to 1000");
}

// With prefix "--" and given "1.5", "{L} needs a whole number from 0 to 1000" becomes "--L needs a
// whole number from 0 to 1000, not 1.5" when of_value is set. The given text is added after the
// substitution, so braces in it stay as typed.
std::string refusal_text(const Refusal& refusal, std::string_view prefix, std::string_view given) {
    std::string text = with_names(refusal.text, prefix);
    if (refusal.of_value) text += ", not " + std::string(given);
    return text;
}

std::string with_names(std::string_view message, std::string_view prefix) {
    std::string out;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t open = message.find('{', at);
        // Without an opening brace the search for a closing one is skipped; either one missing
        // means the rest is copied as it stands.
        const std::size_t close = open == std::string_view::npos ? open : message.find('}', open);
        if (close == std::string_view::npos) {
            out.append(message.substr(at));
            break;
        }
        out.append(message.substr(at, open - at)).append(prefix).append(message.substr(open + 1, close - open - 1));
        // Scanning resumes behind the closing brace in the message, so an inserted prefix is never
        // searched for braces itself.
        at = close + 1;
    }
    return out;
}

}  // namespace numerov
