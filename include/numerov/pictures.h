#pragma once
// The program's screen after a plot, as the window shows it: 640 x 200
// colour numbers through a 16-colour palette, and the 1280 x 960 palette PNG
// that --screens saves, byte for byte.
#include <array>
#include <cstdint>
#include <vector>

#include "numerov/calculation.h"

namespace numerov::api {

struct Picture {
    static constexpr int width = 640;
    static constexpr int height = 200;
    std::vector<std::uint8_t> pixels;                     // row by row, colour numbers 0 ... 15
    std::array<std::array<std::uint8_t, 3>, 16> palette;  // red, green, blue
};

// The radial plot at zoom factor F > 0. With the maximum line ("maximo
// valor de la funcion ...") the screen is the one right after the
// calculation; without it, the one a zoom answer redraws.
Picture radial_picture(const Calculation& calculation, float zoom = 1, bool maximum_line = true);
// The density plot with its heading.
Picture density_picture(const Calculation& calculation);

// The 1280 x 960 PNG of --screens and F12, and the raw 640 x 200 one.
std::vector<std::uint8_t> shown_png(const Picture& picture);
std::vector<std::uint8_t> raw_png(const Picture& picture);

}  // namespace numerov::api
