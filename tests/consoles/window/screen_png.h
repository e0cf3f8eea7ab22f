#pragma once
// Reads back the palette PNGs that the window saves on F12 and --screens
// saves: 1280 x 960, the screen in the window's shape, or the raw 640 x 200.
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
// can be read back. A 1280 x 960 picture is sampled back by the window's
// rule: picture pixel (i, j) shows screen pixel (floor((i + 1/2) / 2),
// floor((j + 1/2) / 4.8)); false unless every picture pixel agrees with the
// screen pixel it shows, or the picture has neither size. `why` says where
// they disagree.
bool load_screen(const PaletteImage& image, ScreenModel& screen, std::string* why = nullptr);

}  // namespace numerov::testing
