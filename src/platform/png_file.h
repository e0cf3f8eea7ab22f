#pragma once
// Saves the screen as it stands: a 640 x 200 palette PNG whose 16 entries are
// the screen's palette, entry 0 showing the background the program set.
#include <string>

#include "screen/screen_model.h"

namespace numerov {

// False when the file cannot be written; the reason is then in `error`.
bool write_screen_png(const ScreenModel& screen, const std::string& path, std::string* error = nullptr);

}  // namespace numerov
