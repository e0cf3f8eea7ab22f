#pragma once

#include "ports/console.h"

namespace numerov {

// The wait after the density plot: the console's wait to go on (any key in
// the window, one input line in a text stream). Ctrl+C types a character
// like any other key and goes on; Ctrl+Break is the break here too, and the
// end of the input is its fault.
void wait_for_key(Console& console);

}  // namespace numerov
