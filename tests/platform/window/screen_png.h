#pragma once
// Reads back the 640 x 200 palette PNG that the window saves on F12.
#include <cstdint>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "screen/screen_model.h"

namespace numerov::testing {

struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices;  // row by row
};

// False, with the reason in `error`, unless `path` is an 8-bit palette PNG.
bool read_palette_png(const std::string& path, PaletteImage& image, std::string& error);

// A screen holding the image's colour numbers, foreground 1, so that its text
// can be read back.
bool load_screen(const PaletteImage& image, ScreenModel& screen);

}  // namespace numerov::testing
