#pragma once
// Whether a window manager looks after the window's frame. Full screen is a
// request to it; on a bare X server (a kiosk, Xvfb) nobody answers, SDL
// believes it anyway and draws a picture the size of the screen into the
// unchanged window, so the window then covers the screen itself.
struct SDL_Window;

namespace numerov {

// True unless the window is on X and no EWMH window manager runs there.
bool window_manager_runs(SDL_Window* window);

// Whether the window manager shows the window in full screen now
// (_NET_WM_STATE_FULLSCREEN), whoever asked for it: its own keys and menus
// do too, unknown to SDL. False when the window is not on X.
bool window_manager_shows_full_screen(SDL_Window* window);

}  // namespace numerov
