#pragma once
// A calculation asked for at once (the library, numerov-levels, Python)
// rather than answer by answer: every value of the request named once
// (its name is numerov-levels' option and Python's keyword), the point-count
// rule the dialogue applies, and the one check of each value with the one
// text that says what it needs. The faces word a refusal from these parts:
// "--points needs a count that gives 3 to 32767 points, not '1'" on the
// command line, "points needs ..., not 1" in the library.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/arithmetic.h"
#include "solver/calculation_input.h"
#include "solver/potential_kinds.h"

namespace numerov {

// The dialogue's rule for the point count: 0 means 400, then
// N = floor(answer / 2) * 2 + 1, computed as the dialogue computes it.
Wide derived_point_count(Stored answer);
// N for an answer given at once: empty where the dialogue would refuse it
// or fault (N below 3, where the radial plot lacks the two values it
// starts from, or above WaveFunction::max_point_count).
std::optional<int> point_count_of(Stored answer);

// What a request is for: one calculation as the dialogue makes it, or the
// level search, which needs a whole L, an Rmax above 0 (or its own) and a
// potential it can evaluate everywhere.
// SearchOwnRadius is the search on grids of each state's own Rmax: the
// request's Rmax is not read.
enum class RequestUse { Calculation, Search, SearchOwnRadius };

// The values every request has beside the kind's own parameters.
struct RequestValue {
    std::string_view name;   // "charge": option and keyword
    std::string_view label;  // "Z"
    std::string_view unit;   // "bohr", "hartree" or "" (a pure number)
    Stored CalculationInput::*field;
};
std::span<const RequestValue> request_values();

// The field a value's name stands for, a kind's parameter or a value of
// every request; none for "kind", "points" or a name nobody has.
Stored CalculationInput::*field_named(PotentialKind kind, std::string_view name);
// Whether the name is a value of a request: the kind, the point count, a
// request value or a kind's parameter.
bool is_request_value(std::string_view name);
// The kind whose parameter the name is; None when no kind has it.
PotentialKind kind_with_parameter(std::string_view name);

// Why a request is refused: the value's name and the reason, with the
// names of values in braces ("{points} needs a count that gives 3 to 32767
// points", "{A} is a parameter of {kind} 2"); a refusal of one value as
// given is followed by that value where a face shows it.
struct Refusal {
    std::string name;
    std::string text;
    bool of_value = true;
};

// The check of one value as given (the kind's number, the point-count
// answer, or a real), for the use.
std::optional<Refusal> refusal_of(std::string_view name, Stored value, RequestUse use);
// The checks across values once all are given: a parameter given for a
// kind that has none of that name (the caller leaves out those given as 0,
// which is what not giving one means), a kind 3 without its D.
std::optional<Refusal> refusal_of_kind(PotentialKind kind, std::span<const std::string_view> given_parameters,
                                       RequestUse use);

// Checks one value and stores it in the input (the kind, the point count
// as N, a request value or any kind's parameter by its name).
std::optional<Refusal> set_value(CalculationInput& input, std::string_view name, Stored value, RequestUse use);

// The energy below which the search looks: 0 or below.
std::optional<Refusal> refusal_of_below(Stored below);
// A principal quantum number the search can look for: 1 ... largest_state.
inline constexpr int largest_state = 1000;
std::optional<Refusal> refusal_of_state(long long n);

// A refusal with its names as prefix + name, and the value as given after
// it when it is one value's: "points needs ..., not 1".
std::string refusal_text(const Refusal& refusal, std::string_view prefix, std::string_view given);

// The level search's messages name request values as "{rmax}" too; each face
// writes the names as its users give them: prefix "--" for numerov-levels'
// options, nothing for the library's and Python's names.
std::string with_names(std::string_view message, std::string_view prefix);

}  // namespace numerov
