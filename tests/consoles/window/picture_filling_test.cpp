// The screen's pixels in pictures of several sizes, without a display: each
// picture pixel in the palette colour of the screen pixel under its centre.
#include "consoles/window/picture_filling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace numerov {
namespace {

TEST(PictureFilling, ColoursAreOpaqueArgb) {
    EXPECT_EQ(argb_of(standard_colours[1]), 0xFF0000AAU);
    EXPECT_EQ(argb_of(standard_colours[6]), 0xFFAA5500U);
    EXPECT_EQ(argb_of(standard_colours[15]), 0xFFFFFFFFU);
    EXPECT_EQ(argb_of(standard_colours[0]), 0xFF000000U);
}

class PictureFillingTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PictureFillingTest, EachPixelShowsTheScreenPixelUnderItsCentre) {
    ScreenModel screen;
    screen.open_graphics_screen();
    for (int y = 0; y < ScreenModel::height_px; ++y) {
        for (int x = 0; x < ScreenModel::width_px; ++x) screen.set_pixel(x, y, (x * 7 + y * 3) % 16);
    }
    const auto [width, height] = GetParam();
    const PictureFilling filling(width, height);
    ASSERT_EQ(filling.width_px(), width);
    ASSERT_EQ(filling.height_px(), height);
    // Rows padded as a texture's may be; the padding stays as it was.
    const int pitch_values = width + 3;
    constexpr std::uint32_t untouched = 0x12345678U;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch_values * height), untouched);
    filling.fill(screen, pixels.data(), pitch_values * 4);
    for (int y = 0; y < height; ++y) {
        const int source_y = static_cast<int>(std::floor((y + 0.5) * ScreenModel::height_px / height));
        for (int x = 0; x < width; ++x) {
            const int source_x = static_cast<int>(std::floor((x + 0.5) * ScreenModel::width_px / width));
            const Rgb& rgb = standard_colours[static_cast<std::size_t>((source_x * 7 + source_y * 3) % 16)];
            const std::uint32_t expected =
                0xFF000000U | (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitch_values + x)], expected) << x << "," << y;
        }
        for (int x = width; x < pitch_values; ++x) {
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitch_values + x)], untouched);
        }
    }
}

// A selection from the last two cells of text row 2 to the first two of
// row 3 (cells 158 ... 161, counted from 0): those cells' pixels, and no
// others, show 255 minus each colour component.
TEST(PictureFilling, SelectedCellsAreInverted) {
    ScreenModel screen;
    screen.open_graphics_screen();
    for (int y = 0; y < ScreenModel::height_px; ++y) {
        for (int x = 0; x < ScreenModel::width_px; ++x) screen.set_pixel(x, y, (x + y) % 16);
    }
    constexpr int width = 1280;
    constexpr int height = 400;
    const PictureFilling filling(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    filling.fill(screen, pixels.data(), width * 4, CellRange{158, 161});
    int inverted = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int column = x / 2 / 8;
            const int row = y / 2 / 8;
            const bool selected = (row == 1 && column >= 78) || (row == 2 && column <= 1);
            Rgb rgb = standard_colours[static_cast<std::size_t>((x / 2 + y / 2) % 16)];
            if (selected) rgb = {static_cast<std::uint8_t>(255 - rgb.red), static_cast<std::uint8_t>(255 - rgb.green),
                                 static_cast<std::uint8_t>(255 - rgb.blue)};
            inverted += selected;
            const std::uint32_t expected =
                0xFF000000U | (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], expected) << x << "," << y;
        }
    }
    EXPECT_EQ(inverted, 4 * 16 * 16);
}

// One to one, doubled, the first window (960 x 720), shrunk, and odd sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureFillingTest,
                         ::testing::Values(std::pair{640, 200}, std::pair{1280, 400}, std::pair{960, 720},
                                           std::pair{320, 100}, std::pair{267, 201}, std::pair{1, 1}));

}  // namespace
}  // namespace numerov
