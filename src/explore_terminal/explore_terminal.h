#pragma once
// The explore view in the terminal: one picture (sixel or kitty, through
// the terminal console's encoder and its sizing rules) where the terminal
// takes pictures, the view's essentials in characters otherwise. It sleeps
// in poll() until a key, a resize or a signal comes; while homing, one trial
// per frame.
#include <optional>
#include <string>

#include "explore/explore_state.h"

namespace numerov::explore {

// Shows the view until it is left; the exit status. None, with the reason
// in `why_not`, when standard input and output are not a terminal.
std::optional<int> run_explore_terminal(ExploreState& state, std::string& why_not);

}  // namespace numerov::explore
