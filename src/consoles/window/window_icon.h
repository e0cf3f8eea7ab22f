#pragma once
// The window's icon: hydrogen's 2s radial function on the screen's colours,
// 48 x 48, drawn by tools/make_icon.py (which draws the installed icons too).
#include <array>
#include <cstdint>

struct SDL_Window;

namespace numerov {

inline constexpr int window_icon_size_px = 48;

// Colour numbers of the standard palette, row by row.
const std::array<std::uint8_t, window_icon_size_px * window_icon_size_px>& window_icon_colours();

// Gives the window its icon; without it the window is still fine.
void set_window_icon(SDL_Window* window);

}  // namespace numerov
