#pragma once
// The plot of the radial charge density |P(r)|² over [0, Rmax]: one point
// per grid point, under its heading, the largest density on the top edge.
#include "driver/screen_channel.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

inline constexpr const char* density_heading = "/p(r)/^2 (densidad de carga)";

// Clears the screen, prints the heading and a line end, and draws the plot.
void draw_density_plot(ScreenChannel& channel, const RadialGrid& grid, const WaveFunction& p,
                       const SolutionSummary& summary, Stored max_radius);

}  // namespace numerov
