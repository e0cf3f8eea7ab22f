#pragma once
// Whether the X display that DISPLAY names answers at all, asked before the
// X library connects: a server that takes the connection and never answers
// (frozen, stopped, a stale forwarded display) would keep the library
// waiting for ever, deaf to the quit signals. The probe sends the
// connection's opening and waits for the first byte of the server's reply,
// watching the quit signals, for a bound.
#include <string>

#include "services/descriptor_quit_watch.h"

namespace numerov {

// How long a display may take to answer before it is given up.
inline constexpr int display_answer_ms = 4000;

// Empty when the display answered, or when the probe cannot tell (no
// DISPLAY, a form it does not read, nothing listening: the X library then
// says what is wrong); otherwise why it was given up. Throws QuitRequest
// when a quit is asked for meanwhile.
std::string unanswering_display(const DescriptorQuitWatch& quit, int answer_ms = display_answer_ms);

}  // namespace numerov
