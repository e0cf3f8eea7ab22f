#pragma once
// numerov-levels' command line, read in numerov's convention
// (cli/program_conventions.h). The calculation's options are kept as given,
// name and text, for the library to read and check (its refusals name the
// option); the choice of states, the format and the file are read here.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace numerov {

enum class TableFormat { Text, Tsv };

struct LevelsRequest {
    // --kind, --charge, --L, --points, --rmax (unless auto) and the kinds'
    // parameters, in the order given: the option's name without its dashes
    // and its text.
    std::vector<std::pair<std::string, std::string>> answers;
    // --rmax auto (the default): each state on a grid of its own Rmax.
    bool auto_radius = true;
    std::vector<int> states;                // --n
    std::optional<float> below;             // --below
    std::string below_text;                 // as given, for its refusal
    TableFormat format = TableFormat::Text;
    std::optional<std::string> save_path;   // --save
    std::optional<int> save_state;          // --state
};

struct LevelsCommandLine {
    LevelsRequest request;
    bool help = false;
    bool version = false;
    // Empty when the command line is good; otherwise the one line that names
    // what is wrong, without the program's name or a line end.
    std::string error;
};

// Reads argv with getopt_long; not reentrant (getopt's state is global).
// `calculation_options` names the calculation's values, "rmax" among them,
// as the library names them.
LevelsCommandLine parse_levels_command_line(int argc, char* const argv[],
                                            const std::vector<std::string>& calculation_options);

// "1,2,4" or "1..5" or "2,4..6": whole numbers 1 ... 1000, in the order given.
std::optional<std::vector<int>> parse_state_list(std::string_view text);

// The whole text of --help, ending with a line end.
std::string levels_help_text();

}  // namespace numerov
