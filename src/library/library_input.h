#pragma once
// The library's request as the program's own calculation input, and the
// program's faults as the library's errors.
#include <numerov/calculation.h>

#include <string_view>

#include "core/fault.h"
#include "solver/calculation_input.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov::library {

// Checks the request (check_request) and fills the input the dialogue's
// answers would have given.
CalculationInput input_of(const api::Request& request);

// Raises the library's error for a failure report's message.
[[noreturn]] void raise_error(std::string_view report_message);

// The grid and the function of a finished calculation, back in the
// program's own form (for its plots and its results file).
struct SolvedState {
    CalculationInput input;
    RadialGrid grid;
    WaveFunction wave;
    SolutionSummary summary;
};
SolvedState solved_state_of(const api::Calculation& calculation);

}  // namespace numerov::library
