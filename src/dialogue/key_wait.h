#pragma once

#include "platform/console.h"

namespace numerov {

// Waits for one key and discards it. In the window any key ends the wait;
// a text stream has no single keys, so there the wait takes one input line,
// its line end included. Ctrl+C and Ctrl+Break are the break here too.
void wait_for_key(Console& console);

}  // namespace numerov
