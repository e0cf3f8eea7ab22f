#pragma once
// The explore view in an SDL2 window: the description drawn by cairo into
// the window's texture at its pixel size, the keys, the wheel's zoom and a
// drag on the ladder. It waits for events (no CPU while idle) and draws one
// frame per change; while homing, one trial per frame. The only files of
// the explore view that include SDL.
#include <optional>
#include <string>

#include "explore/explore_state.h"

namespace numerov::explore {

// Shows the view until it is left; the exit status. None, with the reason
// in `why_not`, when no window opens.
std::optional<int> run_explore_window(ExploreState& state, std::string& why_not);

}  // namespace numerov::explore
