#pragma once
// The plot of the radial charge density |P(r)|² over [0, Rmax]: one point
// per grid point, the largest density on the top edge. The screen is cleared
// and the heading printed before it is drawn (by the dialogue, which owns the
// printed text).
#include "screen/screen_model.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// Draws the axes, the marks and the density points.
void draw_density_plot(ScreenModel& screen, const RadialGrid& grid, const WaveFunction& p,
                       const SolutionSummary& summary, Stored max_radius);

}  // namespace numerov
