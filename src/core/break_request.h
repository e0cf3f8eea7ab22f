#pragma once

namespace numerov {

// Ctrl+C or Ctrl+Break from the keyboard: the program ends through the break
// ("*Break*" at the cursor, then the end of the failure report). Whoever
// throws it has already put the text cursor where "*Break*" belongs.
struct BreakRequest {};

}  // namespace numerov
