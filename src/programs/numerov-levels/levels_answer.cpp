/*
 * Turns the options read from the command line into a library request, runs the level search on it
 * and packs the outcome for the caller to print. answer_levels first has request_of build the
 * request; a refusal there, or one thrown by the search itself, ends with status 2 and one line
 * quoting the option's text. Otherwise the table and the levels are moved out of the search's
 * result, and each level that is not good adds a message and makes the status 1.
 */
#include "programs/numerov-levels/levels_answer.h"

#include <algorithm>
#include <string_view>

namespace numerov {

namespace {

// The option's text as the command line gave it, quoted as a refusal shows it.
std::string given_text(const LevelsRequest& request, const std::string& name) {
    if (name == "below") return "'" + request.below_text + "'";
    // Searched from the end, so for an option given twice the later text is quoted.
    for (auto it = request.answers.rbegin(); it != request.answers.rend(); ++it) {
        if (it->first == name) return "'" + it->second + "'";
    }
    return "''";
}

}  // namespace

std::vector<std::string> calculation_options() {
    std::vector<std::string> names{"kind", "points"};
    for (const api::ParameterDescription& value : api::request_values()) {
        if (value.name != "energy") names.push_back(value.name);
    }
    // Names are not made unique: a parameter that two kinds share is listed twice.
    for (const api::KindDescription& kind : api::kinds()) {
        for (const api::ParameterDescription& parameter : kind.parameters) names.push_back(parameter.name);
    }
    return names;
}

std::variant<api::Request, std::string> request_of(const LevelsRequest& request) {
    api::Request asked;
    asked.energy = 0;  // the search's
    try {
        // --potential is kind 4's, the user's formula: it needs no --kind.
        const auto given = [&](std::string_view name) {
            return std::any_of(request.answers.begin(), request.answers.end(),
                               [&](const auto& answer) { return answer.first == name; });
        };
        // Set before the answers are applied, so they meet a request already of the Formula kind;
        // an explicit --kind leaves the choice to the loop.
        if (given("potential") && !given("kind")) asked.kind = api::Kind::Formula;
        for (const auto& [name, text] : request.answers) api::set_answer(asked, name, text, api::Use::Search);
        // With an automatic radius this check is skipped, and a refusal can still come from
        // find_levels, which answer_levels catches.
        if (!request.auto_radius) api::check_request(asked, api::Use::Search);
    } catch (const api::RequestError& refused) {
        return refused.worded("--", given_text(request, refused.name()));
    }
    return asked;
}

LevelsAnswer answer_levels(const LevelsRequest& request, const api::SearchProgress& progress) {
    LevelsAnswer answer;
    std::variant<api::Request, std::string> asked = request_of(request);
    if (std::string* refusal = std::get_if<std::string>(&asked)) {
        answer.status = 2;
        answer.refusal = *refusal;
        return answer;
    }
    answer.asked = std::get<api::Request>(asked);
    api::LevelQuery query;
    query.states = request.states;
    query.below = request.below;
    query.rmax = request.auto_radius ? api::RmaxChoice::Auto : api::RmaxChoice::Given;
    query.name_prefix = "--";
    query.progress = progress;
    api::LevelsFound found;
    try {
        found = api::find_levels(answer.asked, query);
    } catch (const api::RequestError& refused) {
        answer.status = 2;
        answer.refusal = refused.worded("--", given_text(request, refused.name()));
        return answer;
    }
    answer.text = request.format == TableFormat::Tsv ? std::move(found.tsv) : std::move(found.table);
    answer.levels = std::move(found.levels);
    for (const api::Level& level : answer.levels) {
        if (level.good()) continue;
        answer.status = 1;
        // A level without a positive n is named by L alone: n = 0, L = 2 gives "L = 2: " and its
        // message.
        const std::string state = level.n > 0 ? "n = " + std::to_string(level.n) + ", " : "";
        answer.messages.push_back(state + "L = " + std::to_string(level.L) + ": " + level.message);
    }
    return answer;
}

}  // namespace numerov
