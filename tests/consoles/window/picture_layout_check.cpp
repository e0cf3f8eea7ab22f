/*
 * Rebuilds the expected window picture pixel by pixel in integer arithmetic and compares it with
 * the capture, so that the report gives both the number of mismatches and the first one in row
 * order.
 */
#include "consoles/window/picture_layout_check.h"

#include <cstdio>

namespace numerov::testing {

std::string differences_from_layout(const Capture& capture, const std::function<std::uint32_t(int, int)>& screen_rgb) {
    if (capture.width <= 0 || capture.height <= 0) return "an empty capture";
    // Cross-multiplied so that no rounding enters the comparison with 4:3: 1000 x 600 gives 3000 >
    // 2400, hence a picture of 800 x 600 with left = 100.
    const bool wide = 3 * capture.width > 4 * capture.height;
    const int picture_width = wide ? 4 * capture.height / 3 : capture.width;
    const int picture_height = wide ? capture.height : 3 * capture.width / 4;
    const int left = (capture.width - picture_width) / 2;
    const int top = (capture.height - picture_height) / 2;
    int differences = 0;
    std::string first;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const int i = x - left;
            const int j = y - top;
            std::uint32_t expected = 0x000000U;
            if (i >= 0 && i < picture_width && j >= 0 && j < picture_height) {
                // A 1 x 1 capture gives picture_height 0; the range test then fails for every
                // pixel, and this division by zero is never reached.
                expected = screen_rgb((2 * i + 1) * 640 / (2 * picture_width), (2 * j + 1) * 200 / (2 * picture_height));
            }
            if (capture.at(x, y) != expected && differences++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %06x instead of %06x", x, y, capture.at(x, y), expected);
                first = text;
            }
        }
    }
    if (differences == 0) return {};
    return std::to_string(differences) + " pixels differ in a capture of " + std::to_string(capture.width) + " x " +
           std::to_string(capture.height) + ", the first at " + first;
}

}  // namespace numerov::testing
