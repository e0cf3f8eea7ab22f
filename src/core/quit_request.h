#pragma once

#include <cstdint>

namespace numerov {

// Ways out that do not pass through the dialogue: the user closed the window,
// or a signal arrived. A console throws it from whichever call notices it.
enum class QuitReason : std::uint8_t { WindowClosed, Interrupt, Terminate };

struct QuitRequest {
    QuitReason reason;
};

}  // namespace numerov
