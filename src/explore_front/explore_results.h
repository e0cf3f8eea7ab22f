#pragma once
// The dialogue's results file for the view's calculation: the same writer
// through the same ports, so that the bytes are those the dialogue writes
// for the same answers.
#include <string_view>

#include "explore/explore_state.h"
#include "ports/clock.h"
#include "ports/file_system.h"

namespace numerov::explore {

// Whether there is a calculated curve to save.
bool has_results(const ExploreState& state);

// Creates (or replaces) the file under the name and writes it whole; a fault
// of the file system is raised as the dialogue raises it.
void write_explore_results(const ExploreState& state, FileSystem& files, Clock& clock, std::string_view name);

}  // namespace numerov::explore
