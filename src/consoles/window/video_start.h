#pragma once
// Starts SDL's video on a real display, with the one X error that SDL's
// wake-up can cause kept from ending the program.
#include <string>

namespace numerov {

// False, with the reason in `why_not`, when no video driver finds a display.
bool start_video(std::string& why_not);

}  // namespace numerov
