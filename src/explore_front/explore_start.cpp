/*
 * Builds an argument list and calls execv, which does not return on success, so everything after
 * that call explains a failure.
 */
#include "explore_front/explore_start.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "services/install_layout.h"

namespace numerov::explore {

std::string start_beside(const char* program, char* argv[], const char* extra) {
    const std::string folder = executable_folder();
    if (folder.empty()) return std::string("cannot find ") + program + ": /proc is not mounted";
    std::string path = folder + "/" + program;
    std::vector<char*> arguments{path.data()};
    // Starts at 1 because the full path of the new program takes the place of argv[0].
    for (int i = 1; argv[i]; ++i) arguments.push_back(argv[i]);
    // A writable copy, since execv takes char* words; it must live until the call.
    std::string extra_word = extra ? extra : "";
    if (extra) arguments.push_back(extra_word.data());
    arguments.push_back(nullptr);
    execv(path.c_str(), arguments.data());
    // ENOENT gets its own message, naming the package to install.
    if (errno == ENOENT) {
        const char* package = std::strcmp(program, explore_window_program) == 0 ? "numerov-window" : "numerov";
        return "the " + std::string(program) + " program " + path + " is missing: the package " + package + " brings it";
    }
    return "cannot start " + path + ": " + std::strerror(errno);
}

}  // namespace numerov::explore
