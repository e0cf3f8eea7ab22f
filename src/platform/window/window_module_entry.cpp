// The window module's only exported symbol; the rest of the module is hidden.
#include "platform/console_module_entry.h"

#include "platform/window/window_console.h"

extern "C" __attribute__((visibility("default"))) numerov::Console* numerov_open_window_console(
    const numerov::ScreenModel& screen, std::string& why_not) {
    return numerov::open_window_console(screen, why_not).release();
}
