// The screen's text read back from its pixels, as the window copies it.
#include "pictures/screen_text_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace numerov {
namespace {

void print(ScreenModel& screen, int row, int column, const std::string& cp437) {
    screen.move_text_cursor(row + 1, column + 1);
    for (const char c : cp437) screen.put_char(static_cast<std::uint8_t>(c));
}

class ScreenTextCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(14, 7);
    }
    ScreenModel screen;
};

TEST_F(ScreenTextCellsTest, CellsReadAsTheirCharactersInAnyOneColour) {
    print(screen, 0, 0, "A\xA4");
    screen.set_colours(1, 7);
    print(screen, 0, 2, "z");
    EXPECT_EQ(read_cell(screen, 0, 0), 'A');
    EXPECT_EQ(read_cell(screen, 0, 1), 0xA4);  // n with tilde
    EXPECT_EQ(read_cell(screen, 0, 2), 'z');
    EXPECT_EQ(read_cell(screen, 0, 3), ' ');  // never drawn
    EXPECT_EQ(read_cell(screen, 24, 79), ' ');
}

TEST_F(ScreenTextCellsTest, ACellCrossedInAnotherColourIsABlank) {
    print(screen, 3, 10, "xy");
    screen.set_pixel(10 * 8 + 3, 3 * 8, 4);  // a red point in the x's cell
    EXPECT_EQ(read_cell(screen, 3, 10), ' ');
    EXPECT_EQ(read_cell(screen, 3, 11), 'y');
    // A cell of one colour all over is the full block.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) screen.set_pixel(x, 5 * 8 + y, 2);
    }
    EXPECT_EQ(read_cell(screen, 5, 0), 219);
}

// Rows joined with line ends, each without its trailing blanks, in UTF-8;
// the range in reading order, from a column of one row to one of another.
TEST_F(ScreenTextCellsTest, RangesAndTheWholeScreenAsUtf8Lines) {
    print(screen, 0, 0, "energia=-0.5");
    print(screen, 1, 4, "a\xA4o   ");
    print(screen, 2, 0, "fin");
    EXPECT_EQ(cells_text(screen, 0 * 80 + 8, 0 * 80 + 11), "-0.5");
    EXPECT_EQ(cells_text(screen, 0 * 80 + 8, 0 * 80 + 40), "-0.5");
    EXPECT_EQ(cells_text(screen, 0 * 80 + 10, 2 * 80 + 1), ".5\n    a\xC3\xB1o\nfi");
    EXPECT_EQ(cells_text(screen, 5, 4), "");
    EXPECT_EQ(screen_text(screen), "energia=-0.5\n    a\xC3\xB1o\nfin");
}

}  // namespace
}  // namespace numerov
