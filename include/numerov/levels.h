#pragma once
// The bound states numerov-levels finds: where the by-hand search of the
// dialogue converges, 2 P(1) - P(2) changing sign between two neighbouring
// singles, with n - L - 1 nodes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numerov/calculation.h"

namespace numerov::api {

struct Level {
    int n = 0;                     // 0 in the one line of a search that failed as a whole
    int L = 0;
    bool found = false;
    int nodes = 0;
    float energy = 0, peak = 0, peak_r = 0;
    std::optional<float> exact;    // -Z^2 / (2 n^2), for the hydrogen-like kind
    // The grid's last radius the state was searched on, in bohr: the
    // request's, or the state's own with RmaxChoice::Auto (0 where no grid
    // was tried).
    float rmax = 0;
    // Whether that Rmax holds the state found: its tail decays by e^-3 or
    // more from the outer turning point to Rmax. A state found but not held
    // keeps its numbers, and the message says why and what Rmax it needs.
    bool held = true;
    // Whether the grid's points resolve the state found: the same state on
    // twice the points lies within 0.5 % of its energy. A state found but not
    // resolved keeps its numbers, and the message names the points it needs.
    bool resolved = true;
    std::string message;           // why it was not found, held or resolved

    // Found, held and resolved: numerov-levels' exit status 0 for every such
    // state.
    bool good() const { return found && held && resolved; }
};

// Which Rmax each state is searched on: the request's (numerov-levels
// --rmax R), or one of its own chosen from its outer turning point so that
// its tail decays by about e^-5 before it (numerov-levels' default,
// --rmax auto).
enum class RmaxChoice { Given, Auto };

// Called before every trial calculation of a search with the state being
// searched (n; 0 while the states below an energy are counted) and the
// trials made so far for it: a long search can show how far it is.
using SearchProgress = std::function<void(int n, int trials)>;

// What to search for: the states n, or every state below an energy.
struct LevelQuery {
    std::vector<int> states;         // n, each 1 ... 1000
    std::optional<float> below;      // 0 or less; instead of states
    RmaxChoice rmax = RmaxChoice::Given;
    // The messages name the request's values as the caller's users give
    // them: "rmax" in the library, "--rmax" with prefix "--".
    std::string name_prefix;
    SearchProgress progress;
    // Asked before every trial; true stops the search (Cancelled).
    Cancellation cancelled;
};

// The states found, and their table as numerov-levels prints them: an
// aligned table for people (the numbers in the dialogue's free number
// text, the exact energy and the difference for the hydrogen-like kind,
// each state's Rmax for RmaxChoice::Auto, after a state's numbers the
// message that says why it is not held) and the tab-separated values of
// `--format tsv` (the numbers in their shortest round-trip form).
struct LevelsFound {
    std::vector<Level> levels;
    std::string table;
    std::string tsv;
};

// The request's energy is not read, nor its Rmax with RmaxChoice::Auto; its
// L must be a whole number 0 ... 1000, its Rmax above 0 (when given), n
// 1 ... 1000, below 0 or less. Refused requests raise RequestError. Each
// state found is checked against its Rmax (Level::held).
LevelsFound find_levels(const Request& request, const LevelQuery& query);

// The same for the states n, or every state of the request's L below
// `below`, in order of n.
std::vector<Level> levels(const Request& request, const std::vector<int>& states,
                          RmaxChoice rmax = RmaxChoice::Given, const SearchProgress& progress = {});
std::vector<Level> levels_below(const Request& request, float below, RmaxChoice rmax = RmaxChoice::Given,
                                const SearchProgress& progress = {});

}  // namespace numerov::api
