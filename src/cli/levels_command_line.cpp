#include "cli/levels_command_line.h"

#include <vector>

#include "cli/program_conventions.h"

namespace numerov {

namespace {

// The options with a value, by the name apply_option knows them; their
// getopt value is their place here.
constexpr const char* valued[] = {"kind", "charge", "L",    "A",      "a1",     "a2",   "H",    "D",
                                  "electrons", "points", "rmax", "n", "below", "format", "save", "state"};
constexpr int valued_count = sizeof valued / sizeof valued[0];

const std::vector<option>& long_options() {
    static const std::vector<option> options = [] {
        std::vector<option> list;
        for (int i = 0; i < valued_count; ++i) list.push_back({valued[i], required_argument, nullptr, i});
        list.push_back({"help", no_argument, nullptr, 'h'});
        list.push_back({"version", no_argument, nullptr, 'V'});
        list.push_back({nullptr, 0, nullptr, 0});
        return list;
    }();
    return options;
}

}  // namespace

LevelsCommandLine parse_levels_command_line(int argc, char* const argv[]) {
    LevelsCommandLine parsed;
    parsed.error = cli::read_options(argc, argv, "hV", long_options().data(), [&](const cli::ReadOption& read) -> std::string {
        if (read.id == 'h') {
            parsed.help = true;
            return {};
        }
        if (read.id == 'V') {
            parsed.version = true;
            return {};
        }
        if (read.id < 0 || read.id >= valued_count) return "unknown option '" + read.name + "'";
        return apply_option(parsed.request, valued[read.id], read.argument).value_or("");
    });
    // Help and version need no request; a bad request is refused only when
    // neither was asked for, as with numerov.
    if (parsed.error.empty() && !parsed.help && !parsed.version) {
        parsed.error = check_request(parsed.request).value_or("");
    }
    return parsed;
}

std::string levels_help_text() {
    return "Usage: numerov-levels (--n LIST | --below E) [OPTION]...\n"
           "       numerov-levels --help | --version\n"
           "Find the bound-state energies at which numerov's by-hand search converges:\n"
           "where 2P(1) - P(2), the start of the radial plot, vanishes and P(r) has\n"
           "n - L - 1 nodes. Numbers are read as the dialogue reads its answers.\n"
           "\n"
           "The calculation (the dialogue's answers):\n"
           "      --kind K        potential: 1 hydrogen-like (default), 2 Orsenda,\n"
           "                      3 Green-Sellin-Zachor, 0 none\n"
           "      --charge Z      nuclear charge (default 1)\n"
           "      --A A --a1 a1 --a2 a2     parameters of kind 2 (default 0)\n"
           "      --H H --D D --electrons N parameters of kind 3 (default 0; D not 0)\n"
           "      --L L           angular momentum, a whole number (default 0)\n"
           "      --points N      point count as the dialogue takes it (default 400: 401)\n"
           "      --rmax R|auto   maximum radius of the grid; auto (the default) gives\n"
           "                      each state its own, where its tail has decayed by e^-5\n"
           "                      beyond its outer turning point\n"
           "Which states:\n"
           "      --n LIST        principal quantum numbers n > L: 1,2,3 or 1..5\n"
           "      --below E       every state of that L with an energy below E (E <= 0)\n"
           "Output:\n"
           "      --format F      table (default) or tsv (shortest round-trip numbers)\n"
           "      --save FILE --state n   also write the dialogue's results file of state n\n"
           "  -h, --help          show this help and exit\n"
           "  -V, --version       show the version and exit\n"
           "\n"
           "A state whose tail has decayed by less than e^-3 between its outer turning\n"
           "point and Rmax is not held by that Rmax: its line says so and names the\n"
           "Rmax it needs. A state whose energy moves by more than 0.5 % on twice or\n"
           "four times the points is not resolved by the points: its line says so and\n"
           "names the --points it needs.\n"
           "\n"
           "Exit status: 0 when every state was found, 1 when one was not (or not held\n"
           "by its Rmax, or not resolved by its points) or an output could not be\n"
           "written, 2 for a wrong command line.\n";
}

}  // namespace numerov
