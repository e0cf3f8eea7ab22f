#include "explore_front/explore_start.h"

#include <cstdio>

namespace numerov::explore {

int run_explore(ExploreState&, ConsoleChoice, char*[]) {
    std::fprintf(stderr, "numerov: the live explore view is not in this build yet; use --export FILE\n");
    return 1;
}

}  // namespace numerov::explore
