#pragma once
// What the view's keys and the mouse do to its state. Each command leaves the
// state refreshed (refresh()); none ever ends the view but leave().
#include <string_view>

#include "explore/explore_state.h"

namespace numerov::explore {

// The energy by `steps` steps (negative: down).
void move_energy(ExploreState& state, int steps);
// The step x10 (up) or /10, kept within 1e-7 ... 10.
void change_step(ExploreState& state, bool up);
// To the next found level above (up) or below the energy; the wanted nodes
// become that level's.
void jump_level(ExploreState& state, bool up);
// The energy a drag on the ladder points at.
void set_energy(ExploreState& state, Stored energy);
void zoom(ExploreState& state, bool in);  // x2 or /2, within 1 ... 1024
void toggle_density(ExploreState& state);
void toggle_help(ExploreState& state);
void leave(ExploreState& state);

// Homing: from the current energy, steps growing until the advice turns,
// then bisection until the bracket is two neighbouring singles; one trial per
// call of homing_step, so that each frame shows one. homing_step does nothing
// when no homing is active.
void start_homing(ExploreState& state);
void homing_step(ExploreState& state);

// The fields: begin (on `field`, its value as text), move to the next or
// previous one, type, apply (refused with the reason in the message line,
// the field kept open) or cancel.
void begin_edit(ExploreState& state, Field field);
void edit_next(ExploreState& state, bool forward);
void edit_type(ExploreState& state, std::string_view text);
void edit_backspace(ExploreState& state);
void edit_apply(ExploreState& state);
void edit_cancel(ExploreState& state);

// The field's name as the view shows it ("Z", "Rmax", ...) and its value.
std::string_view field_name(Field field);
std::string field_value_text(const ExploreState& state, Field field);
// Whether the field is a parameter of the input's kind (or of every kind).
bool field_applies(const ExploreState& state, Field field);

}  // namespace numerov::explore
