#pragma once
// The window console, loaded from its module only when a window is about to
// be opened, so that a text-stream run never maps SDL, X11 or the audio
// libraries, and runs where they are not installed at all.
#include <memory>
#include <string>

#include "platform/console.h"
#include "screen/screen_model.h"

namespace numerov {

// The places the module is looked for, in order, found from the running
// executable (/proc/self/exe): an installed tree keeps it in
// <prefix>/lib/numerov/ beside <prefix>/bin/numerov, a build tree beside the
// executable.
std::string window_module_path_installed();
std::string window_module_path_beside();

// Loads the module and opens its window on `screen`. Returns null with the
// reason in `why_not` when the module is missing, cannot be loaded (SDL
// missing, for instance), or finds no display. The module stays loaded for
// the rest of the process.
std::unique_ptr<Console> open_window_from_module(const ScreenModel& screen, std::string& why_not);

}  // namespace numerov
