#pragma once
// A console that shows nothing and has no keys: what the benchmarks measure
// is the screen model's cost, not a display's.
#include "ports/null_console.h"

namespace numerov::bench {

using SilentConsole = NullConsole;

}  // namespace numerov::bench
