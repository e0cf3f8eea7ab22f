// The screen's 16 colours as terminals are asked for them.
#include "consoles/terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace numerov {
namespace {

TEST(TerminalColours, EachScreenColourHasItsOwnSgrInEveryDepth) {
    // Screen colour -> the SGR of the terminals' 16 colours, by name: the
    // screen's blue is the terminal's blue (34), its brown the terminal's
    // yellow (33), the bright ones 90-97.
    const char* foreground[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                  "90", "94", "92", "96", "91", "95", "93", "97"};
    const char* background[16] = {"40", "44", "42", "46", "41", "45", "43", "47",
                                  "100", "104", "102", "106", "101", "105", "103", "107"};
    // In the 256-colour cube (levels 0, 95, 135, 175, 215, 255) 170 is
    // nearest 175 (level 3) and 85 nearest 95 (level 1); the greys fall on
    // the grey ramp 232 + k showing 8 + 10k.
    const int indexed[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) {
        const Rgb rgb = standard_colours[c];
        EXPECT_EQ(sgr_colour(TerminalColourDepth::Sixteen, rgb, false), foreground[c]) << "colour " << c;
        EXPECT_EQ(sgr_colour(TerminalColourDepth::Sixteen, rgb, true), background[c]) << "colour " << c;
        EXPECT_EQ(indexed_colour_index(rgb), indexed[c]) << "colour " << c;
        EXPECT_EQ(sgr_colour(TerminalColourDepth::TrueColour, rgb, false),
                  "38;2;" + std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" +
                      std::to_string(rgb.blue));
    }
    EXPECT_EQ(sgr_colour(TerminalColourDepth::Indexed, standard_colours[4], true), "48;5;124");
}

TEST(TerminalColours, TheDepthComesFromTheEnvironment) {
    EXPECT_EQ(colour_depth_of("truecolor", "xterm"), TerminalColourDepth::TrueColour);
    EXPECT_EQ(colour_depth_of("24bit", nullptr), TerminalColourDepth::TrueColour);
    EXPECT_EQ(colour_depth_of(nullptr, "xterm-256color"), TerminalColourDepth::Indexed);
    EXPECT_EQ(colour_depth_of("", "tmux-256color"), TerminalColourDepth::Indexed);
    EXPECT_EQ(colour_depth_of(nullptr, "xterm"), TerminalColourDepth::Sixteen);
    EXPECT_EQ(colour_depth_of(nullptr, nullptr), TerminalColourDepth::Sixteen);
}

}  // namespace
}  // namespace numerov
