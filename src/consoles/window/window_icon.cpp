/*
 * Turns a table of palette numbers into 32-bit ARGB pixels and hands them to SDL as the window's
 * icon; if the surface cannot be made, the window is left as it was and nothing is reported.
 */
#include "consoles/window/window_icon.h"

#include <SDL.h>

#include <vector>

#include "consoles/window/picture_filling.h"

namespace numerov {

const std::array<std::uint8_t, window_icon_size_px * window_icon_size_px>& window_icon_colours() {
    static constexpr std::array<std::uint8_t, window_icon_size_px * window_icon_size_px> colours{
#include "consoles/window/window_icon_pixels.inc"
    };
    return colours;
}

void set_window_icon(SDL_Window* window) {
    std::vector<std::uint32_t> argb;
    argb.reserve(window_icon_colours().size());
    for (const std::uint8_t colour : window_icon_colours()) argb.push_back(argb_of(standard_colours[colour & 15U]));
    // The surface uses argb's memory without copying it, so the vector has to outlive
    // SDL_FreeSurface.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), window_icon_size_px, window_icon_size_px, 32,
                                                           window_icon_size_px * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace numerov
