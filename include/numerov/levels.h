#pragma once
// The bound states numerov-levels finds: where the by-hand search of the
// dialogue converges, 2 P(1) - P(2) changing sign between two neighbouring
// singles, with n - L - 1 nodes.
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
    std::string message;           // why it was not found
};

// The request's energy is not read; its L must be a whole number 0 ... 1000,
// its Rmax above 0, and n above 0. Refused requests raise
// std::invalid_argument.
std::vector<Level> levels(const Request& request, const std::vector<int>& states);
// Every state of the request's L below `below` (0 or less), in order of n.
std::vector<Level> levels_below(const Request& request, float below);

// The same states as `numerov-levels --format tsv` prints them.
std::string levels_tsv(const std::vector<Level>& levels, const Request& request);

}  // namespace numerov::api
