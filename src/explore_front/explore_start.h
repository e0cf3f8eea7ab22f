#pragma once
// Where the explore view is shown: the window where a display opens, else
// the terminal, as the dialogue chooses.
#include "cli/command_line.h"
#include "explore/explore_state.h"

namespace numerov::explore {

// The size of an exported view, in pixels (PNG) or points (PDF, SVG).
inline constexpr double export_width_px = 960;
inline constexpr double export_height_px = 600;

// Shows the view until it is left; the exit status.
int run_explore(ExploreState& state, ConsoleChoice console, char* argv[]);

}  // namespace numerov::explore
