/*
 * Chooses the terminal colour that stands for a screen colour and writes it as SGR parameters. The
 * colour depth is settled from two environment values; sgr_colour() then either passes the RGB
 * values through or searches the 256 or the 16 colour palette for the nearest entry. Nearness is
 * the squared RGB distance, and the functions keep no state.
 */
#include "consoles/terminal/terminal_colours.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace numerov {
namespace {

// The screen's colours in the order of the terminals' 16 colours: black, red,
// green, yellow (the screen's brown), blue, magenta, cyan, white, then the
// bright ones. Terminal index i shows terminal_order[i].
constexpr std::array<Rgb, 16> terminal_order{{
    {0, 0, 0},       {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255},   {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
}};

constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};

// Left squared, since distances are only compared with one another.
int distance(Rgb a, Rgb b) {
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives step 1.
int nearest_cube_level(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(cube_levels[i] - value) < std::abs(cube_levels[best] - value)) best = i;
    }
    return best;
}

}  // namespace

TerminalColourDepth colour_depth_of(const char* colorterm, const char* term) {
    // Both variables may be unset, and a string_view must not be built from a null pointer.
    const std::string_view ct = colorterm ? colorterm : "";
    if (ct == "truecolor" || ct == "24bit") return TerminalColourDepth::TrueColour;
    const std::string_view t = term ? term : "";
    if (t.find("256color") != std::string_view::npos) return TerminalColourDepth::Indexed;
    return TerminalColourDepth::Sixteen;
}

int sixteen_colour_index(Rgb colour) {
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (distance(terminal_order[i], colour) < distance(terminal_order[best], colour)) best = i;
    }
    return best;
}

// Finds the best cube colour and the best grey, then takes the closer, the cube on a tie. Brown
// (170, 85, 0) gives steps 3, 1, 0, index 130, at distance 125, far closer than any grey. Dark
// grey (85, 85, 85) is 300 from the cube's 95s but 27 from grey 88, so it gives 240.
int indexed_colour_index(Rgb colour) {
    const int r = nearest_cube_level(colour.red), g = nearest_cube_level(colour.green),
              b = nearest_cube_level(colour.blue);
    const int cube_index = 16 + 36 * r + 6 * g + b;
    const Rgb cube{static_cast<std::uint8_t>(cube_levels[r]), static_cast<std::uint8_t>(cube_levels[g]),
                   static_cast<std::uint8_t>(cube_levels[b])};
    // The grey ramp: 232 + k shows 8 + 10k.
    const int average = (colour.red + colour.green + colour.blue) / 3;
    // Subtracting 3 rather than 8 rounds to the nearest step: 17 gives k = 1, level 18. White
    // gives 25, which is held at 23.
    int k = (average - 3) / 10;
    k = k < 0 ? 0 : (k > 23 ? 23 : k);
    const auto level = static_cast<std::uint8_t>(8 + 10 * k);
    const Rgb grey{level, level, level};
    return distance(grey, colour) < distance(cube, colour) ? 232 + k : cube_index;
}

std::string sgr_colour(TerminalColourDepth depth, Rgb colour, bool background) {
    switch (depth) {
        case TerminalColourDepth::TrueColour:
            return std::string(background ? "48;2;" : "38;2;") + std::to_string(colour.red) + ';' +
                   std::to_string(colour.green) + ';' + std::to_string(colour.blue);
        case TerminalColourDepth::Indexed:
            return std::string(background ? "48;5;" : "38;5;") + std::to_string(indexed_colour_index(colour));
        case TerminalColourDepth::Sixteen: {
            const int index = sixteen_colour_index(colour);
            // The bright half has its own code range: index 12 is 94 as foreground and 104 as
            // background, index 1 is 31 and 41.
            const int base = index < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
            return std::to_string(base + index % 8);
        }
    }
    return {};
}

}  // namespace numerov
