#pragma once
// The one entry point of a console module: numerov-window.so holds the window
// console and everything SDL and X11 bring with them, numerov-terminal.so the
// terminal console and libchafa. The program looks the entry up with dlsym
// after loading the module.
#include <string>

#include "platform/console.h"
#include "screen/screen_model.h"

// Opens the module's console on `screen`; null, with the reason in `why_not`,
// when it cannot be had. The caller owns the console and deletes it while the
// module is still loaded.
using ConsoleModuleEntry = numerov::Console* (*)(const numerov::ScreenModel& screen, std::string& why_not);

#define NUMEROV_WINDOW_ENTRY_NAME "numerov_open_window_console"
#define NUMEROV_TERMINAL_ENTRY_NAME "numerov_open_terminal_console"

extern "C" numerov::Console* numerov_open_window_console(const numerov::ScreenModel& screen, std::string& why_not);
extern "C" numerov::Console* numerov_open_terminal_console(const numerov::ScreenModel& screen, std::string& why_not);
