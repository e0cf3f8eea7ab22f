#pragma once
// What numerov-levels answers to a request, through the library's public
// face (include/numerov/): the request read from its options, the states,
// their table as it is printed, the lines its standard error gets, and its
// exit status. No I/O.
#include <numerov/levels.h>

#include <string>
#include <variant>
#include <vector>

#include "cli/levels_command_line.h"

namespace numerov {

// The calculation's option names, as the library names its values: kind,
// points, each request value but the energy (the search's) and every kind's
// parameters.
std::vector<std::string> calculation_options();

// The library's request for the command line's calculation options, or the
// one line that refuses them, naming the option as given.
std::variant<api::Request, std::string> request_of(const LevelsRequest& request);

struct LevelsAnswer {
    api::Request asked;
    std::vector<api::Level> levels;
    // The table or the tab-separated values, as the request's format asks.
    std::string text;
    // One line for each state not found or not held by its Rmax, naming the
    // state, without the program's name or a line end.
    std::vector<std::string> messages;
    // 0 when every state was found and held, 1 otherwise, 2 for a request
    // refused (with `refusal`, its one line).
    int status = 0;
    std::string refusal;
};

LevelsAnswer answer_levels(const LevelsRequest& request, const api::SearchProgress& progress = {});

}  // namespace numerov
