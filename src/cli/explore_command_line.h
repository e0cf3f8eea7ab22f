#pragma once
// The command line of `numerov --explore`: the console, the language, the
// calculation with numerov-levels' option names plus --energy, and --export
// to write the view to a file without showing it. Parsing only.
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "core/language.h"
#include "solver/calculation_input.h"

namespace numerov {

struct ExploreCommandLine {
    ConsoleChoice console = ConsoleChoice::Automatic;  // Window or Terminal when asked
    std::optional<Language> language;
    // Kind 1, Z = 1, L = 0, 401 points, Rmax = 30, E = -0.45 unless given.
    CalculationInput input;
    std::optional<std::string> export_path;  // .svg, .pdf or .png
    bool help = false;
    bool version = false;
    // Why the window's program gave the view back (--after-window-refused).
    HandedOver handed_over;
};

struct ParsedExploreCommandLine {
    ExploreCommandLine options;
    std::string error;  // the one line that names what is wrong; empty when good
};

// Whether the command line asks for the explore view (--explore before any
// "--"): what numerov looks at before it reads its own options.
bool asks_for_explore(int argc, char* const argv[]);

ParsedExploreCommandLine parse_explore_command_line(int argc, char* const argv[], const CalculationInput& defaults);

std::string explore_help_text();

}  // namespace numerov
