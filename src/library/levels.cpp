// numerov-levels' search for a request given at once.
#include <numerov/levels.h>

#include <cmath>
#include <string>

#include "levels/level_search.h"
#include "levels/level_table.h"
#include "library/library_input.h"

namespace numerov::api {

namespace {

// The largest L and n the search is asked for, as numerov-levels takes them.
constexpr int largest_state = 1000;

CalculationInput search_input(const Request& request, RmaxChoice rmax) {
    CalculationInput input = library::input_of(request);
    if (!(request.L >= 0 && request.L <= largest_state && std::floor(request.L) == request.L)) {
        throw std::invalid_argument("L must be a whole number from 0 to 1000 for the level search, not " +
                                    std::to_string(request.L));
    }
    if (rmax == RmaxChoice::Auto) {
        input.max_radius = 0;  // each state's own, as numerov-levels --rmax auto
    } else if (!(request.rmax > 0)) {
        throw std::invalid_argument("rmax must be above 0 for the level search");
    }
    if (request.kind == Kind::GreenSellinZachor && request.D == 0) {
        throw std::invalid_argument("D must not be 0 for kind 3 (the potential divides by it)");
    }
    input.energy = 0;
    return input;
}

Level level_of(const numerov::Level& found, const CalculationInput& input) {
    Level level;
    level.n = found.n;
    level.L = found.angular_momentum;
    level.message = found.message;
    level.rmax = found.max_radius;
    level.held = found.held;
    level.resolved = found.resolved;
    if (found.found) {
        level.found = true;
        level.nodes = found.found->resolved_nodes;
        level.energy = found.found->energy;
        level.peak = found.found->summary.peak_value;
        level.peak_r = found.found->summary.peak_radius;
    }
    if (input.kind == PotentialKind::Hydrogenic && found.n > 0) {
        level.exact = hydrogenic_energy(input.nuclear_charge, found.n);
    }
    return level;
}

std::vector<numerov::Level> program_levels(const std::vector<Level>& levels) {
    std::vector<numerov::Level> out;
    for (const Level& level : levels) {
        numerov::Level l;
        l.n = level.n;
        l.angular_momentum = level.L;
        l.message = level.message;
        l.max_radius = level.rmax;
        l.held = level.held;
        l.resolved = level.resolved;
        if (level.found) {
            Trial t;
            t.energy = level.energy;
            t.resolved_nodes = level.nodes;
            t.summary.peak_value = level.peak;
            t.summary.peak_radius = level.peak_r;
            l.found = t;
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace

std::vector<Level> levels(const Request& request, const std::vector<int>& states, RmaxChoice rmax,
                          const SearchProgress& progress) {
    const CalculationInput input = search_input(request, rmax);
    for (const int n : states) {
        if (n < 1 || n > largest_state) {
            throw std::invalid_argument("n must be a whole number from 1 to 1000, not " + std::to_string(n));
        }
    }
    std::vector<Level> out;
    for (const int n : states) {
        out.push_back(level_of(
            rmax == RmaxChoice::Auto ? find_state_auto(input, n, progress) : find_state(input, n, progress), input));
    }
    return out;
}

std::vector<Level> levels_below(const Request& request, float below, RmaxChoice rmax,
                                const SearchProgress& progress) {
    const CalculationInput input = search_input(request, rmax);
    if (!(below <= 0)) throw std::invalid_argument("below must be an energy of 0 or less");
    std::vector<Level> out;
    for (const numerov::Level& found : find_states_below(input, rmax == RmaxChoice::Auto, below, progress)) {
        out.push_back(level_of(found, input));
    }
    return out;
}

std::string levels_table(const std::vector<Level>& levels, const Request& request, RmaxChoice rmax) {
    return level_table(program_levels(levels), search_input(request, rmax), rmax == RmaxChoice::Auto);
}

std::string levels_tsv(const std::vector<Level>& levels, const Request& request, RmaxChoice rmax) {
    return level_tsv(program_levels(levels), search_input(request, rmax), rmax == RmaxChoice::Auto);
}

}  // namespace numerov::api
