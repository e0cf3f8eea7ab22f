#include "consoles/window/video_start.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace numerov {

namespace {

// While SDL waits for events, a key makes it wake itself by sending an event
// to its own window over a second X connection. When the program ends right
// after that key, the window can be gone before the server handles the
// send, and the error would reach Xlib's default handler, which exits with
// status 1 in place of the program's own. That one error is harmless and
// ignored; every other goes on to the handler that was there before.
XErrorHandler previous_x_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

// The X server gone while the window is open (it ended, or its connection
// broke): the X library calls this and exits; numerov says so in its own
// words first, and ends with the failure's status.
int on_x_connection_lost(Display* display) {
    const char* name = display ? XDisplayString(display) : nullptr;
    std::fprintf(stderr, "numerov: the connection to the X display %s was lost (its server ended?)\n",
                 name ? name : "");
    std::fflush(stderr);
    std::_Exit(1);
}

// Installed before SDL starts, so that SDL's own handler passes other
// errors on to it and puts it back when SDL quits.
void install_x_error_handler() {
    if (previous_x_error_handler) return;
    previous_x_error_handler = XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_connection_lost);
}

// The drivers that draw nowhere (offscreen, dummy) would "succeed" without a
// display, so they are passed over unless asked for by name in
// SDL_VIDEODRIVER.
bool open_video(std::string& why_not) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        why_not = std::string("no display: ") + SDL_GetError();
        return false;
    }
    std::string failures;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (started) return true;
        failures += (failures.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    SDL_Quit();
    why_not = "no display (" + (failures.empty() ? std::string("no video driver") : failures) + ")";
    return false;
}

}  // namespace

bool start_video(std::string& why_not) {
    install_x_error_handler();
    if (!open_video(why_not)) return false;
    // Over any handler SDL's start put in place.
    XSetIOErrorHandler(on_x_connection_lost);
    return true;
}

}  // namespace numerov
