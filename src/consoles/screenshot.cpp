/*
 * Saves the screen under a name built from the current time and turns the outcome into the message
 * to show.
 */
#include "consoles/screenshot.h"

#include "services/png_file.h"
#include "text/printable_text.h"

namespace numerov {

Screenshot take_screenshot(const ScreenModel& screen) {
    // Taken once, so all attempts share one stem.
    const std::string stem = screenshot_stem_now();
    std::string name;
    std::string error;
    std::string failed;
    const PictureNames names = [&stem](int attempt) { return screenshot_name(stem, attempt); };
    if (save_screen_pictures(screen, names, &name, &error, &failed)) return {true, "saved " + name};
    return {false, "could not save " + printable_text(failed) + ": " + error};
}

}  // namespace numerov
