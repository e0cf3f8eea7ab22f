/*
 * Turns one key press into at most one command on the state, or into an answer that asks the front
 * end to save a file. press() looks at state.edit first: while a field is open, edit_key() gets
 * the key, so letters such as q or s are typed and not obeyed.
 */
#include "explore/explore_keys.h"

#include "explore/explore_commands.h"

namespace numerov::explore {

namespace {

KeyAnswer edit_key(ExploreState& state, const KeyPress& key) {
    switch (key.key) {
    case Key::Enter: edit_apply(state); break;
    case Key::Escape: edit_cancel(state); break;
    case Key::Tab: edit_next(state, !key.shift); break;
    case Key::Backspace: edit_backspace(state); break;
    case Key::Character: edit_type(state, key.text); break;
    case Key::F1: toggle_help(state); break;
    // Arrows and page keys do nothing here, so the energy and the step cannot move while a field
    // is open.
    default: break;
    }
    return KeyAnswer::Nothing;
}

}  // namespace

KeyAnswer press(ExploreState& state, const KeyPress& key) {
    if (state.edit) return edit_key(state, key);
    switch (key.key) {
    case Key::Left: move_energy(state, key.shift ? -10 : -1); break;
    case Key::Right: move_energy(state, key.shift ? 10 : 1); break;
    case Key::Up: change_step(state, true); break;
    case Key::Down: change_step(state, false); break;
    case Key::PageUp: jump_level(state, true); break;
    case Key::PageDown: jump_level(state, false); break;
    case Key::F1: toggle_help(state); break;
    // Escape takes back one layer at a time: an open field (in edit_key), then the help, then the
    // view itself.
    case Key::Escape:
        if (state.help) toggle_help(state); else leave(state);
        break;
    case Key::Tab: edit_next(state, !key.shift); break;
    case Key::Enter: begin_edit(state, Field::Energy); break;
    case Key::Character: {
        // The whole text is compared, so a press that carries several characters matches no
        // command.
        const std::string& c = key.text;
        if (c == "q" || c == "Q") leave(state);
        else if (c == "h" || c == "H") start_homing(state);
        else if (c == "+" || c == "=") zoom(state, true);
        else if (c == "-") zoom(state, false);
        else if (c == "d" || c == "D") toggle_density(state);
        else if (c == "e" || c == "E") begin_edit(state, Field::Energy);
        else if (c == "s" || c == "S") return KeyAnswer::SaveResults;
        else if (c == "p" || c == "P") return KeyAnswer::SavePng;
        else if (c == "v" || c == "V") return KeyAnswer::SaveSvg;
        else if (c == "f" || c == "F") return KeyAnswer::SavePdf;
        break;
    }
    default: break;
    }
    return KeyAnswer::Nothing;
}

}  // namespace numerov::explore
