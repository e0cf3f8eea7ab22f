// Reading the screen's text back from its pixels.
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace numerov::testing {
namespace {

class ScreenTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }

    void put(std::string_view cp437) {
        for (char c : cp437) screen.put_char(static_cast<std::uint8_t>(c));
    }

    ScreenModel screen;
};

TEST_F(ScreenTextTest, ReadsBackAccentedText) {
    put("Soluci\xA2n de la ecuaci\xA2n");
    screen.move_text_cursor(3, 10);
    put("\xA8\x41\xA4o? \xA1S\xA1! caf\x82 \xA0rbol \xA3til \xA5");
    EXPECT_EQ(text_row(screen, 1), "Soluci\xA2n de la ecuaci\xA2n");
    EXPECT_EQ(text_row(screen, 2), "");
    EXPECT_EQ(text_row(screen, 3), "         \xA8\x41\xA4o? \xA1S\xA1! caf\x82 \xA0rbol \xA3til \xA5");
}

TEST_F(ScreenTextTest, ReadsEveryCodeAndTheBlanksAsSpaces) {
    // Row 1 gets codes 0 ... 79, row 2 80 ... 159, row 3 160 ... 239, row 4 the rest.
    for (int code = 0; code < 256; ++code) screen.put_char(static_cast<std::uint8_t>(code));
    std::string expected;
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        expected += blank ? ' ' : static_cast<char>(code);
    }
    const auto rows = text_rows(screen);
    ASSERT_EQ(rows.size(), 25U);
    EXPECT_EQ(rows[0], expected.substr(0, 80));
    EXPECT_EQ(rows[1], expected.substr(80, 80));
    EXPECT_EQ(rows[2], expected.substr(160, 80));
    EXPECT_EQ(rows[3], expected.substr(240, 15));  // 255 is a trailing blank
    for (std::size_t r = 4; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1;
}

TEST_F(ScreenTextTest, CellsThatShowNoGlyphReadAsNul) {
    put("abc");
    screen.set_pixel(8, 0, 4);   // another colour inside the 'b'
    screen.set_pixel(23, 7, 1);  // a stray foreground pixel in the 'c'
    EXPECT_EQ(text_row(screen, 1), std::string("a\0\0", 3));
}

// A person reads text in any one colour, whatever the colour drawn now.
TEST_F(ScreenTextTest, ReadsTextInAnyOneColour) {
    put("ab");
    screen.set_colours(14, 1);
    put("cd");
    EXPECT_EQ(text_row(screen, 1), "abcd");
}

TEST_F(ScreenTextTest, TheLastRowIsRead) {
    screen.move_text_cursor(25, 78);
    put("xyz");
    EXPECT_EQ(text_row(screen, 25), std::string(77, ' ') + "xyz");
}

}  // namespace
}  // namespace numerov::testing
