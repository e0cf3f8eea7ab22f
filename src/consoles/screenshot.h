#pragma once
// F12 in the consoles that show the screen: the screen saved in the current
// folder as the window shows it (and raw beside it when asked), and the
// message each console shows its own way (the window's title and picture,
// the terminal's title).
#include <string>

#include "screen/screen_model.h"

namespace numerov {

struct Screenshot {
    bool saved = false;
    // "saved numerov-20261225-104500.png" (a second picture in the same
    // second "..._02.png", never replacing one), or "could not save NAME:
    // REASON".
    std::string message;
};

Screenshot take_screenshot(const ScreenModel& screen);

}  // namespace numerov
