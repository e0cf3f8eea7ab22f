// numerov-levels' search for a request given at once: the request checked
// by the one model of it, the search run, its states and their table made
// from the search's own levels.
#include <numerov/levels.h>

#include <string>

#include "levels/level_search.h"
#include "levels/level_table.h"
#include "library/library_input.h"

namespace numerov::api {

namespace {

// Searches for the bound states a query names, by number or below an energy, and gives them as
// public levels with two text forms. find_levels checks the request, the limit and the state
// numbers before the first search, then runs each search with a callback that reports progress and
// can cancel. The levels and both tables come from the same found list. levels and levels_below
// only fill a query and keep the level list.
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
    // Set even when the search found nothing. The energy divides by n squared, hence n above 0: Z
    // = 1 and n = 2 give -0.125.
    if (input.kind == PotentialKind::Hydrogenic && found.n > 0) {
        level.exact = hydrogenic_energy(input.nuclear_charge, found.n);
    }
    return level;
}

}  // namespace

LevelsFound find_levels(const Request& request, const LevelQuery& query) {
    const bool own_radius = query.rmax == RmaxChoice::Auto;
    Request asked = request;
    asked.energy = 0;  // the search's
    CalculationInput input =
        library::input_of(asked, own_radius ? RequestUse::SearchOwnRadius : RequestUse::Search);
    // Cleared only after input_of has checked the request, so the caller's rmax plays no part in
    // the searches.
    if (own_radius) input.max_radius = 0;  // each state's own
    if (query.below) {
        if (const auto refusal = refusal_of_below(*query.below)) {
            library::raise_refusal(*refusal, library::shown_value(*query.below));
        }
    }
    for (const int n : query.states) {
        if (const auto refusal = refusal_of_state(n)) library::raise_refusal(*refusal, std::to_string(n));
    }
    const SearchProgress& progress = query.progress;
    const Cancellation& cancelled = query.cancelled;
    // Cancellation is asked before progress is told. The exception leaves through the search, so
    // states already found are dropped too.
    const numerov::SearchProgress each_trial = [&](int n, int trials) {
        if (cancelled && cancelled()) throw Cancelled();
        if (progress) progress(n, trials);
    };

    std::vector<numerov::Level> found;
    if (query.below) {
        found = find_states_below(input, own_radius, *query.below, each_trial);
    } else {
        for (const int n : query.states) {
            // States keep the order given, and one named twice is searched twice.
            found.push_back(own_radius ? find_state_auto(input, n, each_trial) : find_state(input, n, each_trial));
        }
    }
    LevelsFound out;
    for (numerov::Level& level : found) {
        // Changed in the found list itself, before the tables are made, so they and the levels
        // carry the same wording.
        level.message = with_names(level.message, query.name_prefix);
        out.levels.push_back(level_of(level, input));
    }
    out.table = level_table(found, input, own_radius);
    out.tsv = level_tsv(found, input, own_radius);
    return out;
}

std::vector<Level> levels(const Request& request, const std::vector<int>& states, RmaxChoice rmax,
                          const SearchProgress& progress) {
    LevelQuery query;
    query.states = states;
    query.rmax = rmax;
    query.progress = progress;
    return find_levels(request, query).levels;
}

std::vector<Level> levels_below(const Request& request, float below, RmaxChoice rmax,
                                const SearchProgress& progress) {
    LevelQuery query;
    query.below = below;
    query.rmax = rmax;
    query.progress = progress;
    return find_levels(request, query).levels;
}

}  // namespace numerov::api
