#pragma once

#include <cstdint>

namespace numerov {

// Ways out that do not pass through the dialogue: the user closed the window,
// a signal arrived, or standard output can take no more. A console throws it
// from whichever call notices it.
enum class QuitReason : std::uint8_t {
    WindowClosed,
    Interrupt,     // SIGINT
    Terminate,     // SIGTERM
    Hangup,        // SIGHUP: the terminal or the connection is gone
    BrokenPipe,    // standard output's reader left (EPIPE)
    OutputFailed,  // standard output failed otherwise; standard error says how
};

struct QuitRequest {
    QuitReason reason;
};

}  // namespace numerov
