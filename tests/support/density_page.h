#pragma once
// The density plot as the dialogue shows it: its page (cleared, with the
// heading) and the plot drawn below.
#include "dialogue/density_heading.h"
#include "dialogue/dialogue_texts.h"
#include "plots/density_plot.h"

namespace numerov::testing {

inline void draw_density_page(ScreenChannel& channel, const RadialGrid& grid, const WaveFunction& p,
                              const SolutionSummary& summary, Stored max_radius) {
    start_density_page(channel, spanish_texts().density_heading);
    draw_density_plot(channel.screen(), grid, p, summary, max_radius);
}

}  // namespace numerov::testing
