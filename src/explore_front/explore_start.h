#pragma once
// What the explore view's programs share: the size of an exported view and
// the hand-over to the program beside.
#include <string>

namespace numerov::explore {

// The size of an exported view, in pixels (PNG) or points (PDF, SVG).
inline constexpr double export_width_px = 960;
inline constexpr double export_height_px = 600;

// The window's program, beside this one (it links SDL).
inline constexpr const char* explore_window_program = "numerov-explore-window";

// Replaces this process by `program` from this program's folder, with the
// same arguments and `extra` after them (when given). Returns only when that
// cannot be done, with the reason.
std::string start_beside(const char* program, char* argv[], const char* extra);

}  // namespace numerov::explore
