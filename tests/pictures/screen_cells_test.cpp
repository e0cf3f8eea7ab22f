// Text read back from the screen's pixels: what the terminal shows as
// characters, and what it must show as graphics.
#include "pictures/screen_text_cells.h"

#include <gtest/gtest.h>

namespace numerov {
namespace {

class ScreenCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    ScreenModel screen;
};

TEST_F(ScreenCellsTest, PrintedCharactersReadBackWithTheirColour) {
    screen.move_text_cursor(3, 10);
    for (const std::uint8_t code : {std::uint8_t{'E'}, std::uint8_t{'='}, std::uint8_t{130}, std::uint8_t{'-'}})
        screen.put_char(code);
    EXPECT_EQ(read_screen_cell(screen, 2, 9), (ScreenCell{true, 'E', 1}));
    EXPECT_EQ(read_screen_cell(screen, 2, 10), (ScreenCell{true, '=', 1}));
    EXPECT_EQ(read_screen_cell(screen, 2, 11), (ScreenCell{true, 130, 1})) << "e acute";
    EXPECT_EQ(read_screen_cell(screen, 2, 12), (ScreenCell{true, '-', 1}));
    EXPECT_EQ(read_screen_cell(screen, 0, 0), (ScreenCell{true, 32, 0})) << "an empty cell is a blank";
}

TEST_F(ScreenCellsTest, TheBlankCodesReadAsTheBlank) {
    screen.put_char(0);
    screen.put_char(255);
    EXPECT_EQ(read_screen_cell(screen, 0, 0).code, 32);
    EXPECT_EQ(read_screen_cell(screen, 0, 1).code, 32);
}

TEST_F(ScreenCellsTest, TheAnswerCursorMarkReadsAsAFullBlock) {
    screen.move_text_cursor(5, 1);
    screen.toggle_cursor_mark(false);
    EXPECT_EQ(read_screen_cell(screen, 4, 0), (ScreenCell{true, 219, 1}));
}

TEST_F(ScreenCellsTest, GraphicsThroughACellMakeItGraphics) {
    screen.put_char('A');
    screen.set_pixel(0, 0, 4);  // a red point in the same cell
    EXPECT_FALSE(read_screen_cell(screen, 0, 0).is_text) << "two colours of ink";
    screen.set_pixel(20, 20, 1);  // one point alone in a blank cell: no glyph is a single point
    EXPECT_FALSE(read_screen_cell(screen, 2, 2).is_text);
    const ScreenCells cells = read_screen_cells(screen);
    EXPECT_FALSE(cells[0].is_text);
    EXPECT_FALSE(cells[2 * 80 + 2].is_text);
    EXPECT_TRUE(cells[1].is_text);
}

}  // namespace
}  // namespace numerov
