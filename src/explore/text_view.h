#pragma once
// The explore view's essentials in characters, for a terminal that shows no
// pictures: the calculation, P(r) plotted in characters, the numbers, the
// advice, the ladder, the message and the keys, one line per row.
#include <string>
#include <vector>

#include "explore/explore_state.h"

namespace numerov::explore {

// `rows` lines of at most `columns` characters (UTF-8).
std::vector<std::string> text_view(const ExploreState& state, int columns, int rows);

}  // namespace numerov::explore
