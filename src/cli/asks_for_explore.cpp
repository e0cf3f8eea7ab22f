// A file of its own: numerov asks it before anything else, and linking the
// rest of the explore command line would bring the user's formula (muparser)
// and with it a second C++ runtime into the program that carries its own.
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
