/*
 * Runs one search for each requested n, or a single search for the states below an energy, then
 * formats the levels with the same input and radius mode. A level that is not good() stays in the
 * table, but it also sets the status to 1 and adds a message.
 */
#include "levels/levels_run.h"

#include "levels/level_table.h"

namespace numerov {

LevelsOutcome run_levels(const LevelsRequest& request, const SearchProgress& progress) {
    LevelsOutcome outcome;
    const CalculationInput& input = request.input;
    if (request.below) {
        outcome.levels = find_states_below(input, request.auto_radius, *request.below, progress);
    } else {
        for (int n : request.states) {
            outcome.levels.push_back(request.auto_radius ? find_state_auto(input, n, progress)
                                                         : find_state(input, n, progress));
        }
    }
    outcome.text = request.format == TableFormat::Tsv
                       ? level_tsv(outcome.levels, input, request.auto_radius)
                       : level_table(outcome.levels, input, request.auto_radius);
    for (const Level& level : outcome.levels) {
        if (level.good()) continue;
        outcome.status = 1;
        // A level without a positive n is named by its L alone, so no message says "n = 0".
        const std::string state = level.n > 0 ? "n = " + std::to_string(level.n) + ", " : "";
        outcome.messages.push_back(state + "L = " + std::to_string(level.angular_momentum) + ": " + level.message);
    }
    return outcome;
}

}  // namespace numerov
