// Apart from the explore view's parser, so that numerov, which only asks
// this, links no expression library.
#include <cstring>

#include "cli/explore_command_line.h"

namespace numerov {

bool asks_for_explore(int argc, char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--explore") == 0) return true;
    }
    return false;
}

}  // namespace numerov
