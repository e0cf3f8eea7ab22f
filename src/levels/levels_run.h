#pragma once
// What numerov-levels finds for a request: the states, their table as it is
// printed, the lines its standard error gets, and its exit status. No I/O.
#include <string>
#include <vector>

#include "levels/level_search.h"
#include "levels/levels_request.h"

namespace numerov {

struct LevelsOutcome {
    std::vector<Level> levels;
    // The table or the tab-separated values, as the request's format asks.
    std::string text;
    // One line for each state not found or not held by its Rmax, naming the
    // state, without the program's name or a line end.
    std::vector<std::string> messages;
    // 0 when every state was found and held, 1 otherwise.
    int status = 0;
};

LevelsOutcome run_levels(const LevelsRequest& request, const SearchProgress& progress = {});

}  // namespace numerov
