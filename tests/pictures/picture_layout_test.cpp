#include "pictures/picture_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace numerov {
namespace {

// Output sizes and their pictures, worked by hand: the largest 4:3 rectangle,
// centred with the odd pixel of a margin to the right or below.
TEST(PictureLayout, LargestCentred4By3Rectangle) {
    struct Case {
        int width, height;
        PictureLayout picture;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},   // exactly 4:3
        {960, 720, {0, 0, 960, 720}},
        {1000, 700, {33, 0, 933, 700}},   // wide: 4 * 700 / 3 = 933.3, margins 33 and 34
        {800, 900, {0, 150, 800, 600}},   // tall: margins 150 above and below
        {641, 201, {186, 0, 268, 201}},   // 4 * 201 / 3 = 268, margins 186 and 187
        {3, 2, {0, 0, 2, 2}},             // wide: 4 * 2 / 3 = 2.67, margins 0 and 1
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout_picture(c.width, c.height), c.picture) << c.width << "x" << c.height;
    }
}

// 200 screen rows on 960 picture rows: 4.8 rows each, the centre of picture
// row j lying at screen row (j + 1/2) / 4.8.
TEST(SourcePixel, CentreSamplingShareOutRowsFiveFiveFourFiveFive) {
    std::vector<int> rows_per_source(200, 0);
    for (int j = 0; j < 960; ++j) ++rows_per_source[static_cast<std::size_t>(source_pixel(j, 960, 200))];
    const std::vector<int> first_five(rows_per_source.begin(), rows_per_source.begin() + 5);
    EXPECT_EQ(first_five, (std::vector<int>{5, 5, 4, 5, 5}));
    EXPECT_EQ(source_pixel(4, 960, 200), 0);
    EXPECT_EQ(source_pixel(5, 960, 200), 1);
    EXPECT_EQ(source_pixel(959, 960, 200), 199);
}

TEST(SourcePixel, EndsMapToEnds) {
    EXPECT_EQ(source_pixel(0, 1280, 640), 0);
    EXPECT_EQ(source_pixel(1, 1280, 640), 0);
    EXPECT_EQ(source_pixel(2, 1280, 640), 1);
    EXPECT_EQ(source_pixel(1279, 1280, 640), 639);
    EXPECT_EQ(source_pixel(0, 933, 640), 0);     // centre 0.34
    EXPECT_EQ(source_pixel(932, 933, 640), 639);  // centre 639.66
    // Shrinking: 268 picture columns from 640, the centre of column 1 at 3.58.
    EXPECT_EQ(source_pixel(1, 268, 640), 3);
}

}  // namespace
}  // namespace numerov
