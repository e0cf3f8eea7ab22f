/*
 * Answers two questions by reading X properties: whether the root window names a check window, and
 * whether this window's state list holds the full-screen atom. Each function gets the X display
 * from SDL, looks its atoms up and reads the property afresh, so nothing is cached. When SDL gives
 * no X11 details the answers differ: the first function says true, the second false.
 */
#include "consoles/window/window_manager_check.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace numerov {

// An EWMH window manager names its check window on the root window.
bool window_manager_runs(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn which layout of the struct the caller has,
    // so it must be filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* const display = info.info.x11.display;
    // True means look up only: an atom that does not exist yet gives None, and then no window can
    // carry the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

bool window_manager_shows_full_screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* const display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (state == None || full_screen == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 states are read.
    const int status = XGetWindowProperty(display, info.info.x11.window, state, 0, 64, False, XA_ATOM, &type, &format,
                                          &count, &left, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);  // format 32 comes as longs
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == full_screen;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace numerov
