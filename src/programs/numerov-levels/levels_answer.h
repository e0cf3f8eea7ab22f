#pragma once
// What numerov-levels answers to a request, through the library's public
// face (include/numerov/): the states, their table as it is printed, the
// lines its standard error gets, and its exit status. No I/O.
#include <numerov/levels.h>

#include <string>
#include <vector>

#include "levels/levels_request.h"

namespace numerov {

// The library's request for the command line's calculation input.
api::Request api_request_of(const LevelsRequest& request);

struct LevelsAnswer {
    std::vector<api::Level> levels;
    // The table or the tab-separated values, as the request's format asks.
    std::string text;
    // One line for each state not found or not held by its Rmax, naming the
    // state, without the program's name or a line end.
    std::vector<std::string> messages;
    // 0 when every state was found and held, 1 otherwise.
    int status = 0;
};

LevelsAnswer answer_levels(const LevelsRequest& request, const api::SearchProgress& progress = {});

}  // namespace numerov
