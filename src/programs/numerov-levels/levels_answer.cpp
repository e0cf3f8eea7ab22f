/*
 * Translates the request once and gives that translation, with one Rmax choice, to both the search
 * and the table formatter, so the text describes the search that ran. Each state that is not good
 * then adds a message and makes the status 1. Nothing is caught here, so exceptions reach the
 * caller.
 */
#include "programs/numerov-levels/levels_answer.h"

namespace numerov {

api::Request api_request_of(const LevelsRequest& request) {
    const CalculationInput& input = request.input;
    api::Request out;
    // Converts by number, so both enums must give each kind the same value.
    out.kind = static_cast<api::Kind>(static_cast<int>(input.kind));
    out.charge = input.nuclear_charge;
    out.A = input.param_A;
    out.a1 = input.param_a1;
    out.a2 = input.param_a2;
    out.H = input.param_H;
    out.D = input.param_D;
    out.electrons = input.electron_count;
    out.L = input.angular_momentum;
    // save_state overwrites this and rmax with the found level's values.
    out.energy = 0;  // the search's
    out.rmax = input.max_radius;
    out.points = input.point_count;  // odd: the answer that gives N itself
    return out;
}

LevelsAnswer answer_levels(const LevelsRequest& request, const api::SearchProgress& progress) {
    const api::Request asked = api_request_of(request);
    const api::RmaxChoice rmax = request.auto_radius ? api::RmaxChoice::Auto : api::RmaxChoice::Given;
    LevelsAnswer answer;
    // A set `below` takes precedence; `states` is then not read.
    answer.levels = request.below ? api::levels_below(asked, *request.below, rmax, progress)
                                  : api::levels(asked, request.states, rmax, progress);
    answer.text = request.format == TableFormat::Tsv ? api::levels_tsv(answer.levels, asked, rmax)
                                                     : api::levels_table(answer.levels, asked, rmax);
    for (const api::Level& level : answer.levels) {
        if (level.good()) continue;
        answer.status = 1;
        // With n = 0 and L = 2 the line starts "L = 2: ", without an n.
        const std::string state = level.n > 0 ? "n = " + std::to_string(level.n) + ", " : "";
        answer.messages.push_back(state + "L = " + std::to_string(level.L) + ": " + level.message);
    }
    return answer;
}

}  // namespace numerov
