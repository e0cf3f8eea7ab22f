#pragma once

#include <optional>

#include "platform/console.h"

namespace numerov {

// SIGINT and SIGTERM end the program at once, but only at a point where the
// driver can write out the results file and restore the display. The handlers
// only record the signal (without SA_RESTART, so a blocking read returns with
// EINTR); the consoles look at it whenever they wait or answer events and then
// throw QuitRequest with the matching reason.
void install_quit_signal_handlers();

// The first quit signal received, if any; it stays pending once received.
std::optional<QuitReason> pending_quit_signal();

// A descriptor that the handlers write a byte to when a quit signal arrives
// (-1: none), so that a console sleeping in poll() on it wakes up.
void set_quit_signal_wakeup_fd(int fd);

// Throws QuitRequest when a quit signal is pending.
void throw_if_quit_signal();

}  // namespace numerov
