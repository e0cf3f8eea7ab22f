#pragma once
// The view's keys, the same in every front end: each front end reads its
// own events into a KeyPress, and does what the answer asks for beyond the
// state (saving files).
#include <string>

#include "explore/explore_state.h"

namespace numerov::explore {

enum class Key { None, Left, Right, Up, Down, PageUp, PageDown, F1, Escape, Tab, Enter, Backspace, Character };

struct KeyPress {
    Key key = Key::None;
    bool shift = false;
    std::string text;  // UTF-8, for Key::Character
};

// What the front end does after the key.
enum class KeyAnswer { Nothing, SaveResults, SavePng, SaveSvg, SavePdf };

// Left/Right energy by a step (Shift x10), Up/Down the step, PgUp/PgDn the
// next level, h homing, +/- zoom, d density, Tab/Shift+Tab fields (Enter
// applies, Esc cancels), s the results file, p/v/f the view as PNG/SVG/PDF,
// F1 help, Esc or q leaves. While a field is edited the characters go to it.
KeyAnswer press(ExploreState& state, const KeyPress& key);

}  // namespace numerov::explore
