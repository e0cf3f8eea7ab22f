#pragma once
// The library's request as the program's own calculation input, and the
// program's faults as the library's errors.
#include <numerov/calculation.h>

#include <string>

#include "core/fault.h"
#include "solver/calculation_input.h"
#include "solver/calculation_request.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov::library {

// Checks the request for its use and fills the input the dialogue's
// answers would have given; raises api::RequestError.
CalculationInput input_of(const api::Request& request, RequestUse use = RequestUse::Calculation);

// A value as a refusal shows it: the dialogue's free number text, or
// inf, -inf, nan.
std::string shown_value(float value);

// Raises the refusal as the library's RequestError, the value as given
// after it.
[[noreturn]] void raise_refusal(const Refusal& refusal, std::string given);

// Raises the library's error for a fault's code.
[[noreturn]] void raise_error(const Fault& fault);

// The grid and the function of a finished calculation, back in the
// program's own form (for its plots and its results file).
struct SolvedState {
    CalculationInput input;
    RadialGrid grid;
    WaveFunction wave;
    SolutionSummary summary;
};
SolvedState solved_state_of(const api::Calculation& calculation);

// The calculation a finished solution gives, with the peak, the nodes and
// 2 P(1) - P(2) as the dialogue's calculation reports them.
api::Calculation calculation_of(const api::Request& request, const RadialGrid& grid, const WaveFunction& wave,
                                const SolutionSummary& summary);

}  // namespace numerov::library
