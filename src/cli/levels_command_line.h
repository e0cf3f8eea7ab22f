#pragma once
// numerov-levels' command line, read in numerov's convention
// (cli/program_conventions.h): its values go into a LevelsRequest, with the
// reasons levels/levels_request.h gives for each one it refuses.
#include <string>

#include "levels/levels_request.h"

namespace numerov {

struct LevelsCommandLine {
    LevelsRequest request;
    bool help = false;
    bool version = false;
    // Empty when the command line is good; otherwise the one line that names
    // what is wrong, without the program's name or a line end.
    std::string error;
};

// Reads argv with getopt_long; not reentrant (getopt's state is global).
LevelsCommandLine parse_levels_command_line(int argc, char* const argv[]);

// The whole text of --help, ending with a line end.
std::string levels_help_text();

}  // namespace numerov
