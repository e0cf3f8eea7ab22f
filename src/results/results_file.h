#pragma once
// The saved solution: date, time and version, the calculation's parameters by
// potential kind, and one line of r(i), P(i) per grid point i = 1 ... N.
#include "output/output_channel.h"
#include "ports/clock.h"
#include "solver/calculation_input.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// Writes the whole file on the results-file channel, which the caller opened
// and closes. The date is read from the clock first, then the time. The
// wave function holds P(0 ... N) for the grid's N.
void write_results_file(OutputChannel& file, Clock& clock, const CalculationInput& input,
                        const RadialGrid& grid, const WaveFunction& p);

}  // namespace numerov
