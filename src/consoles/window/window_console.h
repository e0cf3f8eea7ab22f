#pragma once
// The screen shown in a desktop window (SDL2), with the keyboard read from it.
#include <memory>
#include <string>

#include "ports/console.h"
#include "screen/screen_model.h"
#include "services/descriptor_quit_watch.h"

namespace numerov {

// Opens the window titled "numerov" that shows `screen` (which must outlive
// the console). Returns null, with the reason in `why_not`, when no display,
// window or renderer can be had. One window console at a time.
//
// Besides the program's keys the window answers F12 (saves the screen as
// numerov-YYYYMMDD-HHMMSS.png in the current folder) and Alt+Enter (full
// screen on and off); neither reaches the program. Closing the window throws
// QuitRequest{WindowClosed} from the call that notices it, and again from
// every later call; a quit that `quit` (which must outlive the console)
// reports is thrown the same way.
std::unique_ptr<Console> open_window_console(const ScreenModel& screen, DescriptorQuitWatch& quit, std::string& why_not);

}  // namespace numerov
