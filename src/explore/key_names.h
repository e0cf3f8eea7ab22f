#pragma once
// A key named as the web's KeyboardEvent.key names it ("ArrowLeft",
// "PageUp", "F1", "Escape", "Tab", "Enter", "Backspace", or the one
// character it types), as the view's KeyPress: the page and Python name
// their keys so. Any other name is Key::None.
#include <string_view>

#include "explore/explore_keys.h"

namespace numerov::explore {

KeyPress key_press_named(std::string_view name, bool shift);

}  // namespace numerov::explore
