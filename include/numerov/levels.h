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

// The request's energy is not read, nor its Rmax with RmaxChoice::Auto; its
// L must be a whole number 0 ... 1000, its Rmax above 0 (when given), and n
// above 0. Refused requests raise std::invalid_argument. Each state found
// is checked against its Rmax (Level::held).
std::vector<Level> levels(const Request& request, const std::vector<int>& states,
                          RmaxChoice rmax = RmaxChoice::Given, const SearchProgress& progress = {});
// Every state of the request's L below `below` (0 or less), in order of n;
// with RmaxChoice::Auto counted on a grid that holds a state at `below`.
std::vector<Level> levels_below(const Request& request, float below, RmaxChoice rmax = RmaxChoice::Given,
                                const SearchProgress& progress = {});

// The states as numerov-levels prints them: an aligned table for people,
// the numbers in the dialogue's free number text, the exact energy and the
// difference for the hydrogen-like kind, each state's Rmax for
// RmaxChoice::Auto, and after a state's numbers the message that says why
// it is not held.
std::string levels_table(const std::vector<Level>& levels, const Request& request,
                         RmaxChoice rmax = RmaxChoice::Given);
// The same states as `numerov-levels --format tsv` prints them, the numbers
// in their shortest round-trip form, with its max_radius column for
// RmaxChoice::Auto.
std::string levels_tsv(const std::vector<Level>& levels, const Request& request,
                       RmaxChoice rmax = RmaxChoice::Given);

}  // namespace numerov::api
