#pragma once
// The three steps of a calculation: the seeds at the outer end of the grid, the
// inward Numerov integration, and the normalisation with the search for the
// peak.
#include "solver/calculation_input.h"
#include "solver/calculation_report.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// Writes P(N) and, when it is not zero, P(N - 1). False exactly when the
// stored P(N) is zero (the maximum radius is too large).
bool compute_seeds(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p);

// Reports its start and each pass, and fills P(N - 2) ... P(1).
void integrate_inward(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p,
                      CalculationReport& report);

// Reports its start, normalises P(1 ... N) and finds the largest |P(i)|.
SolutionSummary normalise_and_find_peak(const RadialGrid& grid, WaveFunction& p,
                                        CalculationReport& report);

// The largest |P(i)|, i = 1 ... N, and where it lies (the sum is left 0).
SolutionSummary peak_of(const RadialGrid& grid, const WaveFunction& p);

}  // namespace numerov
