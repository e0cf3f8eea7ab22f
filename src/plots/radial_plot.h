#pragma once
// The plot of P(r): the r and P axes, a tick mark at every whole radius, the
// curve through the grid points and a small circle on each, with the origin
// magnified by the zoom factor F.
#include "screen/screen_model.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// M: the last grid index inside the window [0, Rmax/F], INT(h·ln(Rmax/(F·a) + 1)),
// limited to the points the solution has.
int last_shown_index(const RadialGrid& grid, const WaveFunction& p, Stored max_radius, Stored zoom_factor);

// Clears nothing: draws over the screen as it stands. zoom_factor > 0.
void draw_radial_plot(ScreenModel& screen, const RadialGrid& grid, const WaveFunction& p,
                      Stored max_radius, Stored zoom_factor);

}  // namespace numerov
