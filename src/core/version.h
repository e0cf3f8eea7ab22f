#pragma once
// The program's version text, in the banner and in the results file. It
// begins with a blank.
#include <string_view>

namespace numerov {

inline constexpr std::string_view version_text = " Feb 2004 V2.2";

}  // namespace numerov
