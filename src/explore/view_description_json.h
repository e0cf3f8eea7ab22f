#pragma once
// The explore view's description as JSON, for the renderers that are not
// C++ (the page's Canvas, Python's matplotlib):
//   {"width":W,"height":H,"background":"#rrggbbaa","items":[...]}
// with items of "type" "box", "line", "mark" and "text" in drawing order.
// Numbers are the shortest texts that read back to the same double (a value
// that is not finite, which no description should hold, is null); colours
// are "#rrggbbaa"; texts are UTF-8, with quotes, backslashes and control
// characters escaped, and bytes that are not UTF-8 read as U+FFFD.
#include <string>

#include "explore/view_description.h"

namespace numerov::explore {

std::string to_json(const ViewDescription& description);

}  // namespace numerov::explore
