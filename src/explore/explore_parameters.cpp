/*
 * Translates between named text parameters and the view's state, in both directions. open_with()
 * resets the state, gathers the calculation's values in a separate input, then sets step and
 * energy, refreshes, and sends the nodes through the field editor last. set_parameter() changes a
 * running view through the same editor, and parameters_of() with query_of() writes the state back
 * as text. Refusals travel as strings, "" meaning taken, and both entry points also put them in
 * the view's message line.
 */
#include "explore/explore_parameters.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "explore/explore_commands.h"
#include "levels/level_table.h"
#include "solver/calculation_request.h"
#include "text/answer_parsing.h"

namespace numerov::explore {
namespace {

// The refusal text in apply_step() spells these limits out, so the two must change together.
constexpr Stored smallest_step = 1e-7f, largest_step = 10;
constexpr std::string_view formula_needs_program =
    "the formula potential needs the installed program (numerov --explore --potential)";

// The calculation's names but the energy, which the view takes on its own.
bool is_calculation_name(std::string_view name) {
    // Leaving the energy out lets it reach its own branch in open_with(), where it is kept until
    // the loop is over.
    return name != "energy" && is_request_value(name);
}

// A field of the view set as if typed; the view's refusal, if any.
std::string apply_as_typed(ExploreState& state, Field field, const std::string& name, const std::string& value) {
    // Runs the text through begin_edit() and edit_apply(), so the rule is the one a typed value
    // meets. A field still open afterwards means refusal: the edit is then cancelled and the
    // reason moved out of the message line into the returned text, prefixed with the option's
    // name. The caller decides whether to show it again.
    begin_edit(state, field);
    state.edit->text = value;
    edit_apply(state);
    if (!state.edit) return {};
    edit_cancel(state);
    const std::string reason = state.message;
    state.message.clear();
    state.message_is_error = false;
    return "--" + name + ": " + reason;
}

// The range test is negated as a whole, so NaN, for which each comparison is false, is refused
// too: "0.5" is taken, "20" is not. A refusal leaves the old step. No refresh() is needed, as
// neither the trial nor the ladder is computed from the step.
std::string apply_step(ExploreState& state, const std::string& value) {
    const NumberAnswer answer = parse_number_answer(value);
    if (value.empty() || answer.outcome != NumberAnswer::Outcome::Accepted ||
        !(answer.value >= smallest_step && answer.value <= largest_step))
        return "--step needs a number from 1e-07 to 10, not '" + value + "'";
    state.step = answer.value;
    return {};
}

}  // namespace

std::vector<std::string> open_with(ExploreState& state, const std::vector<Parameter>& given,
                                   const FormulaReader& read_formula) {
    // The language is the one thing that survives the reset.
    const Language language = state.language;
    state = ExploreState{};
    state.language = language;
    std::vector<std::string> refusals;
    CalculationInput input = state.input;  // the view is on one grid, of the Rmax given
    // These point into `given`, which outlives the call. A repeated name overwrites the pointer,
    // so the last one counts, and using them after the loop makes the order of the parameters
    // irrelevant.
    const Parameter* energy = nullptr;
    const Parameter* nodes = nullptr;
    const Parameter* step = nullptr;
    for (const Parameter& p : given) {
        if (p.name == "potential" && !read_formula) {
            // The formula is read where the expression library is (the
            // installed program, Python); here it never stands for V = 0.
            refusals.push_back("--potential: " + std::string(formula_needs_program));
        } else if (p.name == "potential") {
            auto formula = read_formula(p.value);
            if (const std::string* refused = std::get_if<std::string>(&formula)) {
                refusals.push_back("--potential needs a formula in r: " + *refused + ", not '" + p.value + "'");
            } else {
                input.user_potential = std::get<std::shared_ptr<const UserPotential>>(formula);
                // The whole list is searched, so a kind given before or after the formula wins
                // over the switch to Formula.
                if (std::none_of(given.begin(), given.end(), [](const Parameter& q) { return q.name == "kind"; }))
                    input.kind = PotentialKind::Formula;
            }
        } else if (is_calculation_name(p.name)) {
            // Read as the dialogue reads numbers; a text that is none fails
            // its value's rule as NaN does.
            const NumberAnswer answer = parse_number_answer(p.value);
            const Stored value = answer.outcome == NumberAnswer::Outcome::Accepted
                                     ? answer.value
                                     : std::numeric_limits<Stored>::quiet_NaN();
            // The value is tried on a copy, so a refused one cannot leave `input` half changed.
            CalculationInput trial = input;
            if (p.name == "rmax" && p.value == "auto") {
                refusals.push_back("--rmax needs a radius above 0, not 'auto'");
            } else if (const auto refusal = set_value(trial, p.name, value, RequestUse::Search)) {
                refusals.push_back(refusal_text(*refusal, "--", "'" + p.value + "'"));
            } else {
                input = trial;
            }
        } else if (p.name == "energy") {
            energy = &p;
        } else if (p.name == "nodes") {
            nodes = &p;
        } else if (p.name == "step") {
            step = &p;
        } else {
            refusals.push_back("no parameter '" + p.name + "'");
        }
    }
    // Reached when kind 4 comes without a formula, or with one that was refused. state.input still
    // holds the defaults at this point, so the kind falls back to the default one while the other
    // accepted values stay.
    if (input.kind == PotentialKind::Formula && !input.user_potential) {
        refusals.push_back("--kind 4: " + std::string(formula_needs_program));
        input.kind = state.input.kind;
    }
    state.input = input;
    if (step) {
        std::string refusal = apply_step(state, step->value);
        if (!refusal.empty()) refusals.push_back(std::move(refusal));
    }
    if (energy) {
        const NumberAnswer answer = parse_number_answer(energy->value);
        if (energy->value.empty() || answer.outcome != NumberAnswer::Outcome::Accepted)
            refusals.push_back("--energy needs a number, not '" + energy->value + "'");
        else
            state.input.energy = answer.value;
    }
    // Everything the trial depends on is set by now, so one computation serves all parameters. The
    // nodes come afterwards because they go through the field editor; a change of the wanted nodes
    // alone makes refresh() redo only the advice.
    refresh(state);
    if (nodes) {
        std::string refusal = apply_as_typed(state, Field::Nodes, "nodes", nodes->value);
        if (!refusal.empty()) refusals.push_back(std::move(refusal));
    }
    // Joined last, because apply_as_typed() empties the message line when it meets a refusal. A
    // message already there is kept in front.
    for (const std::string& refusal : refusals) {
        if (!state.message.empty()) state.message += "; ";
        state.message += refusal;
        state.message_is_error = true;
    }
    return refusals;
}

// Starts from the refusal for an unknown name and overwrites it when a name matches. "step" has no
// entry in the table, so the loop leaves its result alone; "potential" has none either and is
// refused as unknown.
std::string set_parameter(ExploreState& state, const Parameter& parameter) {
    static constexpr struct {
        std::string_view name;
        Field field;
    } fields[] = {{"kind", Field::Kind}, {"charge", Field::Charge}, {"A", Field::A},       {"a1", Field::a1},
                  {"a2", Field::a2},     {"H", Field::H},           {"D", Field::D},       {"electrons", Field::Electrons},
                  {"L", Field::L},       {"points", Field::Points}, {"rmax", Field::Rmax}, {"energy", Field::Energy},
                  {"nodes", Field::Nodes}};
    std::string refusal = "no parameter '" + parameter.name + "'";
    if (parameter.name == "step") refusal = apply_step(state, parameter.value);
    for (const auto& each : fields)
        if (each.name == parameter.name) refusal = apply_as_typed(state, each.field, parameter.name, parameter.value);
    if (!refusal.empty()) {
        state.message = refusal;
        state.message_is_error = true;
    }
    return refusal;
}

std::vector<Parameter> parameters_of(const ExploreState& state) {
    std::vector<Parameter> out;
    const CalculationInput& in = state.input;
    out.push_back({"kind", std::to_string(static_cast<int>(in.kind))});
    out.push_back({"charge", round_trip_text(in.nuclear_charge)});
    // Only the parameters that the kind uses are written. Their names come from field_name(),
    // which gives the view's labels; charge and rmax are spelled out in this function because
    // their labels are "Z" and "Rmax". A field added to this loop needs a label equal to its
    // parameter name.
    for (const Field field : {Field::A, Field::a1, Field::a2, Field::H, Field::D, Field::Electrons})
        if (field_applies(state, field)) out.push_back({std::string(field_name(field)), field_value_text(state, field)});
    out.push_back({"L", round_trip_text(in.angular_momentum)});
    out.push_back({"points", std::to_string(in.point_count)});
    out.push_back({"rmax", round_trip_text(in.max_radius)});
    out.push_back({"energy", round_trip_text(in.energy)});
    out.push_back({"step", round_trip_text(state.step)});
    out.push_back({"nodes", std::to_string(state.wanted_nodes)});
    return out;
}

// Names and values are joined as they stand, so a value holding '&' or '=' would be split
// differently on reading. An empty list gives "".
std::string query_of(const std::vector<Parameter>& parameters) {
    std::string out;
    for (const Parameter& p : parameters) {
        if (!out.empty()) out += '&';
        out += p.name + "=" + p.value;
    }
    return out;
}

}  // namespace numerov::explore
