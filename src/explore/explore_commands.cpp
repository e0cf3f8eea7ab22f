/*
 * Carries out the commands that change an explore state: moving the energy, zooming, homing in on
 * a state and editing fields. Commands that change the calculation's input call refresh so that
 * the view matches it, while zoom and the toggles alter only what is drawn. Homing is spread over
 * many calls: start_homing arms it, and each homing_step reads the advice of the last trial and
 * chooses the next energy. Setting the energy by another command or opening an edit cancels it. An
 * edit works on a text copy of the value, which edit_apply checks before storing.
 */
#include "explore/explore_commands.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/fault.h"
#include "explore/explore_texts.h"
#include "levels/level_table.h"
#include "solver/potential.h"
#include "text/answer_parsing.h"

namespace numerov::explore {

namespace {

// The order in which edit_next walks the fields, wrapping at both ends.
constexpr std::array<Field, 13> field_order{Field::Kind,  Field::Charge,    Field::A, Field::a1,     Field::a2,
                                            Field::H,     Field::D,         Field::Electrons, Field::L,
                                            Field::Points, Field::Rmax,     Field::Energy, Field::Nodes};
constexpr int homing_step_limit = 200;

void say(ExploreState& state, std::string text, bool error) {
    state.message = std::move(text);
    state.message_is_error = error;
}

// Points into the caller's input, so the pointer lasts only as long as that object. Kind, L,
// Points and Nodes give null, and callers handle those four before they dereference the result.
Stored* stored_field(CalculationInput& input, Field field) {
    switch (field) {
    case Field::Charge: return &input.nuclear_charge;
    case Field::A: return &input.param_A;
    case Field::a1: return &input.param_a1;
    case Field::a2: return &input.param_a2;
    case Field::H: return &input.param_H;
    case Field::D: return &input.param_D;
    case Field::Electrons: return &input.electron_count;
    case Field::Rmax: return &input.max_radius;
    case Field::Energy: return &input.energy;
    default: return nullptr;
    }
}

std::optional<int> whole(Stored v, int least, int most) {
    // Written as a negated equality so that NaN is refused too; 2.5 fails here, and an infinity
    // fails the bounds.
    if (!(v == std::floor(v)) || v < Stored(least) || v > Stored(most)) return std::nullopt;
    return static_cast<int>(v);
}

void stop_homing(ExploreState& state) { state.homing = {}; }

}  // namespace

void move_energy(ExploreState& state, int steps) {
    stop_homing(state);
    // The sum is formed in Wide and rounded to Stored once; from -0.5, three steps of 0.01 lead to
    // -0.47.
    state.input.energy = store(Wide(state.input.energy) + Wide(steps) * state.step);
    refresh(state);
}

void change_step(ExploreState& state, bool up) {
    const Stored next = store(up ? Wide(state.step) * 10 : Wide(state.step) / 10);
    // A step that would leave the range 1e-7 to 10 is ignored and the old one stays.
    if (next >= 1e-7f && next <= 10) state.step = next;
    refresh(state);
}

void jump_level(ExploreState& state, bool up) {
    stop_homing(state);
    const Level* best = nullptr;
    for (const Level& level : state.ladder) {
        if (!level.found) continue;
        const Stored e = level.found->energy;
        // The comparison leaves out a level at exactly the present energy, so repeated jumps move
        // on. The nearest remaining level wins whatever the ladder's order: from -0.125 upwards,
        // -0.05 is chosen before -0.03.
        if (up ? e <= state.input.energy : e >= state.input.energy) continue;
        if (!best || (up ? e < best->found->energy : e > best->found->energy)) best = &level;
    }
    const ExploreTexts& texts = explore_texts(state.language);
    if (!best) {
        say(state, std::string(up ? texts.no_level_above : texts.no_level_below), false);
        refresh(state);
        return;
    }
    state.input.energy = best->found->energy;
    // A state has n - l - 1 radial nodes, so 3p wants 1. best points into the ladder, so it is
    // read before refresh is called.
    state.wanted_nodes = best->n - best->angular_momentum - 1;
    state.message.clear();
    refresh(state);
}

void set_energy(ExploreState& state, Stored energy) {
    stop_homing(state);
    state.input.energy = energy;
    refresh(state);
}

void zoom(ExploreState& state, bool in) {
    const Stored next = in ? state.zoom * 2 : state.zoom / 2;
    // Zoom doubles or halves, and a result outside 1 to 1024 is ignored. No refresh is needed,
    // since only the drawn range changes.
    if (next >= 1 && next <= 1024) state.zoom = next;
}

void toggle_density(ExploreState& state) { state.density = !state.density; }
void toggle_help(ExploreState& state) { state.help = !state.help; }
void leave(ExploreState& state) { state.leave = true; }

// Where the bound states end: 0 for the built-in kinds, which vanish far
// out; for a formula V(Rmax) + L(L+1)/(2 Rmax^2), where the seeds' decay
// rate is 0 (its states may lie above 0, as the harmonic well's).
namespace {
long double energy_ceiling(const CalculationInput& input) {
    if (input.kind != PotentialKind::Formula || !input.user_potential || !(input.max_radius > 0)) return 0;
    try {
        const long double r = input.max_radius, l = input.angular_momentum;
        // With V(Rmax) = 50, Rmax = 10 and L = 1 the ceiling is 50 + 2 / 200 = 50.01.
        return static_cast<long double>(central_potential(input, input.max_radius)) + l * (l + 1) / (2 * r * r);
    } catch (const Fault&) {
        return 0;
    }
}
}  // namespace

void start_homing(ExploreState& state) {
    const ExploreTexts& texts = explore_texts(state.language);
    // The advice must belong to the present input before it is used to decide whether a search can
    // start.
    refresh(state);
    if (!state.view.computed) {
        const std::string why = state.view.radius_too_large ? std::string(texts.radius_too_large) : state.view.failure;
        say(state, std::string(texts.homing_stopped) + " " + why, true);
        return;
    }
    if (state.view.advice == Advice::OnState) {
        say(state, std::string(texts.on_state), false);
        return;
    }
    state.homing = {};
    state.homing.active = true;
    // The first stride of the search is the user's own step; homing_step doubles it from there.
    state.homing.reach = state.step;
    say(state, std::string(texts.homing_started), false);
}

// Does one trial per call, in two phases. Until the advice turns, the energy strides in the
// advised direction; after that the interval between low and high is halved until no Stored value
// lies between them.
void homing_step(ExploreState& state) {
    Homing& h = state.homing;
    if (!h.active) return;
    const ExploreTexts& texts = explore_texts(state.language);
    const Stored e = state.input.energy;
    const Advice here = state.view.advice;
    if (!state.view.computed || here == Advice::None) {
        const std::string why = state.view.radius_too_large ? std::string(texts.radius_too_large) : state.view.failure;
        stop_homing(state);
        say(state, std::string(texts.homing_stopped) + " " + why, true);
        return;
    }
    // The count is raised only when the energy is not yet on a state. Running into the limit still
    // counts as done if a bracket was found; without one it is reported as no state.
    if (here == Advice::OnState || ++h.steps > homing_step_limit) {
        const bool done = here == Advice::OnState || h.bracketed;
        // h refers to state.homing, which stop_homing resets, so the count is copied first.
        const int steps = h.steps;
        stop_homing(state);
        say(state,
            done ? std::string(texts.homing_done) + " " + std::to_string(steps) + ": E = " + round_trip_text(e)
                 : std::string(texts.homing_stopped) + " " + std::string(texts.homing_no_state),
            !done);
        return;
    }
    Stored next = e;
    if (!h.bracketed) {
        if (here == Advice::TooLow) {
            h.low = e;
            const long double up = static_cast<long double>(e) + h.reach;
            const long double top = energy_ceiling(state.input);
            // A stride that would reach the ceiling goes halfway to it instead: with a ceiling of
            // 0, an energy of -0.1 and a reach of 0.4, the next trial is -0.05.
            next = up < top ? static_cast<Stored>(up) : static_cast<Stored>((static_cast<long double>(e) + top) / 2);
        } else {
            h.high = e;
            next = static_cast<Stored>(static_cast<long double>(e) - h.reach);
        }
        // Doubling covers distance quickly: from -0.5 with a step of 0.01 the trials are -0.49,
        // -0.47 and -0.43.
        h.reach *= 2;
        // The first time the advice turns, the last two energies bracket it.
        const bool was_low = here == Advice::TooLow;
        state.input.energy = next;
        refresh(state);
        const Advice there = state.view.advice;
        if (was_low && there == Advice::TooHigh) {
            h.high = next;
            h.bracketed = true;
        } else if (!was_low && there == Advice::TooLow) {
            h.low = next;
            h.bracketed = true;
        }
        return;
    }
    // The last trial replaces the bound on its own side, so the state stays between low and high.
    // Bounds of -0.5 and -0.46 give -0.48 next.
    if (here == Advice::TooLow) h.low = e; else h.high = e;
    const Stored mid = static_cast<Stored>((static_cast<long double>(h.low) + h.high) / 2);
    // The middle has rounded to one of the bounds, so they are neighbouring Stored values and the
    // bracket cannot shrink further.
    if (mid == h.low || mid == h.high) {
        const int steps = h.steps;
        stop_homing(state);
        // The energy is recorded with the node count it was sought for, and before the refresh
        // that follows.
        state.homed = std::make_pair(e, state.wanted_nodes);
        refresh(state);
        say(state, std::string(texts.homing_done) + " " + std::to_string(steps) + ": E = " + round_trip_text(e), false);
        return;
    }
    state.input.energy = mid;
    refresh(state);
}

std::string_view field_name(Field field) {
    switch (field) {
    case Field::Kind: return "kind";
    case Field::Charge: return "Z";
    case Field::A: return "A";
    case Field::a1: return "a1";
    case Field::a2: return "a2";
    case Field::H: return "H";
    case Field::D: return "D";
    case Field::Electrons: return "electrons";
    case Field::L: return "L";
    case Field::Points: return "N";
    case Field::Rmax: return "Rmax";
    case Field::Energy: return "E";
    case Field::Nodes: return "nodes";
    }
    return "";
}

std::string field_value_text(const ExploreState& state, Field field) {
    const CalculationInput& input = state.input;
    switch (field) {
    case Field::Kind: return std::to_string(static_cast<int>(input.kind));
    case Field::Points: return std::to_string(input.point_count);
    case Field::L: return round_trip_text(input.angular_momentum);
    case Field::Nodes: return std::to_string(state.wanted_nodes);
    default: {
        // stored_field needs an input it may point into for writing, so a copy is read instead of
        // the const state.
        CalculationInput copy = input;
        return round_trip_text(*stored_field(copy, field));
    }
    }
}

bool field_applies(const ExploreState& state, Field field) {
    switch (field) {
    case Field::A:
    case Field::a1:
    case Field::a2: return state.input.kind == PotentialKind::Orsenda;
    case Field::H:
    case Field::D:
    case Field::Electrons: return state.input.kind == PotentialKind::GreenSellinZachor;
    default: return true;
    }
}

void begin_edit(ExploreState& state, Field field) {
    stop_homing(state);
    state.edit = FieldEdit{field, field_value_text(state, field)};
}

void edit_next(ExploreState& state, bool forward) {
    // With no edit open, the walk starts at the end opposite its direction, so forward opens Kind
    // first and backward opens Nodes.
    const Field from = state.edit ? state.edit->field : (forward ? Field::Nodes : Field::Kind);
    std::size_t at = 0;
    while (at < field_order.size() && field_order[at] != from) ++at;
    for (std::size_t k = 1; k <= field_order.size(); ++k) {
        // Adding the size before subtracting k keeps the unsigned index from wrapping below 0:
        // from 0 one step back gives 12. Fields that do not apply to the kind are passed over.
        const std::size_t next = forward ? (at + k) % field_order.size() : (at + field_order.size() - k) % field_order.size();
        if (field_applies(state, field_order[next])) {
            begin_edit(state, field_order[next]);
            return;
        }
    }
}

void edit_type(ExploreState& state, std::string_view text) {
    // The limit is tested in bytes before the new text is added, so a text of 39 still takes the
    // whole piece.
    if (state.edit && state.edit->text.size() < 40) state.edit->text += text;
}

void edit_backspace(ExploreState& state) {
    if (!state.edit || state.edit->text.empty()) return;
    std::string& t = state.edit->text;
    // One UTF-8 character: its continuation bytes and its lead.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
}

void edit_cancel(ExploreState& state) { state.edit.reset(); }

// Each refusal returns before anything is stored and leaves the edit open, so the text can be
// corrected. Only an accepted value closes it, clears the message and recalculates.
void edit_apply(ExploreState& state) {
    if (!state.edit) return;
    const ExploreTexts& texts = explore_texts(state.language);
    const Field field = state.edit->field;
    const NumberAnswer answer = parse_number_answer(state.edit->text);
    if (answer.outcome == NumberAnswer::Outcome::Refused) return say(state, std::string(texts.redo_from_start), true);
    if (answer.outcome == NumberAnswer::Outcome::Overflow) {
        return say(state, std::string(message::overflow) + ": " + std::string(texts.redo_from_start), true);
    }
    const Stored v = answer.value;
    switch (field) {
    case Field::Kind: {
        const auto k = whole(v, 1, 3);
        if (!k) return say(state, std::string(texts.refused_kind), true);
        state.input.kind = potential_kind_of(v);
        break;
    }
    case Field::Points: {
        // The dialogue's rule: 0 is 400, then floor(x/2)*2 + 1.
        const Stored asked = v == 0 ? Stored(400) : v;
        // Makes the count odd: 0 becomes 400 and gives 401, 401 stays 401, and 2 gives 3. An
        // answer of 1 gives 1 and is refused below. The limits are checked in Wide, before the
        // cast to int.
        const Wide count = wide_floor(Wide(asked) / 2) * 2 + 1;
        if (count > WaveFunction::max_point_count || count < 0) {
            return say(state, std::string(message::subscript_out_of_range), true);
        }
        if (count < 3) return say(state, std::string(texts.refused_points), true);
        state.input.point_count = static_cast<int>(count);
        break;
    }
    case Field::L: {
        if (!whole(v, 0, 1000)) return say(state, std::string(texts.refused_L), true);
        state.input.angular_momentum = v;
        break;
    }
    case Field::Nodes: {
        const auto k = whole(v, 0, 1000);
        if (!k) return say(state, std::string(texts.refused_nodes), true);
        state.wanted_nodes = *k;
        break;
    }
    // The remaining fields take any number that was parsed. They are the ones stored_field has a
    // pointer for, so the dereference is valid; a new field needs an entry there or its own case
    // here.
    default:
        *stored_field(state.input, field) = v;
        break;
    }
    state.edit.reset();
    state.message.clear();
    refresh(state);
}

}  // namespace numerov::explore
