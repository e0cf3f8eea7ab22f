/*
 * Saves the screen under a name taken once; success quotes that name, failure quotes the file that
 * could not be written.
 */
#include "consoles/screenshot.h"

#include "services/png_file.h"

namespace numerov {

Screenshot take_screenshot(const ScreenModel& screen) {
    const std::string name = screenshot_name_now();
    std::string error;
    std::string failed;
    if (save_screen_pictures(screen, name, &error, &failed)) return {true, "saved " + name};
    return {false, "could not save " + failed + ": " + error};
}

}  // namespace numerov
