#pragma once
// The consoles that need more than the C library, loaded from their modules
// only when they are about to open, so that a text-stream run never maps SDL,
// X11, the audio libraries or libchafa, and runs where they are not installed.
#include <memory>
#include <string>

#include "platform/console.h"
#include "screen/screen_model.h"

namespace numerov {

enum class ConsoleModule : unsigned char { Window, Terminal };

// The module's file name: "numerov-window.so", "numerov-terminal.so".
std::string console_module_name(ConsoleModule module);

// The places a module is looked for, in order, found from the running
// executable (/proc/self/exe): an installed tree keeps it in
// <prefix>/lib/numerov/ beside <prefix>/bin/numerov, a build tree beside the
// executable.
std::string console_module_path_installed(ConsoleModule module);
std::string console_module_path_beside(ConsoleModule module);

// Loads the module and opens its console on `screen`. Returns null with the
// reason in `why_not` when the module is missing, cannot be loaded (a library
// it needs is missing, for instance), or its console cannot open (no display,
// no terminal). The module stays loaded for the rest of the process.
std::unique_ptr<Console> open_console_from_module(ConsoleModule module, const ScreenModel& screen,
                                                  std::string& why_not);

}  // namespace numerov
