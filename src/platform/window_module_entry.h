#pragma once
// The one entry point of the window module (numerov-window.so), which holds
// the window console and everything SDL and X11 bring with them. The program
// looks the name up with dlsym after loading the module.
#include <string>

#include "platform/console.h"
#include "screen/screen_model.h"

#define NUMEROV_WINDOW_ENTRY_NAME "numerov_open_window_console"

// Opens the window console on `screen` (see open_window_console); null, with
// the reason in `why_not`, when no window can be had. The caller owns the
// console and deletes it while the module is still loaded.
extern "C" numerov::Console* numerov_open_window_console(const numerov::ScreenModel& screen, std::string& why_not);
using WindowModuleEntry = decltype(&numerov_open_window_console);
