// The screen model's cell, scrolling and cursor rules.
#include "screen/screen_model.h"

#include <gtest/gtest.h>

#include <array>

#include "core/fault.h"
#include "screen/drawing.h"
#include "screen/font.h"

namespace numerov {
namespace {

// Each test starts on a freshly opened graphics screen with set_colours(1, 7), so text is drawn in
// colour 1 and palette entry 0 shows the second argument. Tests that expect a pixel of 0 rely on
// the screen being blank after SetUp.
class ScreenModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }

    // Fills a rectangle of pixels with one colour, as a plot would.
    void paint(int x0, int y0, int x1, int y1, int colour) {
        // Both ends are inclusive: a full text row is painted with x 0 to 639 and y 8 to 15, not
        // 640 and 16.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) screen.set_pixel(x, y, colour);
    }

    // True when the 8 x 8 cell at (row, column) shows exactly the glyph of
    // `code`: its lit pixels in `ink`, the others in colour 0.
    bool cell_shows(int row, int column, std::uint8_t code, int ink = 1) const {
        const Glyph& glyph = glyph_of(code);
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx) {
                // Bit 7 of a glyph row is its leftmost pixel, so dx 0 needs a shift of 7 and dx 7
                // a shift of 0.
                const bool lit = (glyph[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1U;
                // Text places count from 1 and pixels from 0: row 2, column 1 has its top left
                // pixel at x 0, y 8.
                const int x = (column - 1) * 8 + dx, y = (row - 1) * 8 + dy;
                // Unlit pixels are compared too, so graphics left over inside the cell make the
                // check fail as surely as a missing stroke.
                if (screen.pixel(x, y) != (lit ? ink : 0)) return false;
            }
        return true;
    }

    ScreenModel screen;
};

TEST_F(ScreenModelTest, PaletteEntryZeroShowsTheBackgroundTheProgramSet) {
    // Entry 0 is the grey of the 7 given in SetUp, while entries 1 and 15 keep their own colours.
    EXPECT_EQ(screen.palette()[0], (Rgb{170, 170, 170}));
    EXPECT_EQ(screen.palette()[1], (Rgb{0, 0, 170}));
    EXPECT_EQ(screen.palette()[15], (Rgb{255, 255, 255}));
    EXPECT_EQ(screen.foreground_colour(), 1);
    screen.open_graphics_screen();
    EXPECT_EQ(screen.palette()[0], (Rgb{0, 0, 0})) << "selecting the mode resets the palette";
}

TEST_F(ScreenModelTest, CharacterReplacesTheWholeCellOverGraphics) {
    paint(0, 0, 15, 7, 4);
    screen.put_char('A');
    EXPECT_TRUE(cell_shows(1, 1, 'A'));
    for (int x = 8; x < 16; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(screen.pixel(x, y), 4) << "the next cell keeps its pixels";
    // One character from the home place (1, 1) leaves the cursor at column 2 of the same row.
    EXPECT_EQ(screen.text_cursor(), (TextCursor{1, 2}));
    screen.set_pixel(3, 3, 2);
    EXPECT_EQ(screen.pixel(3, 3), 2) << "a point drawn later goes over the text";
}

TEST_F(ScreenModelTest, ColourNumbersAboveFifteenAreDrawnAsFifteen) {
    screen.set_pixel(10, 10, 200);
    EXPECT_EQ(screen.pixel(10, 10), 15);
}

TEST_F(ScreenModelTest, FullRowWrapsBeforeTheNextCharacter) {
    for (int i = 0; i < 80; ++i) screen.put_char('x');
    // Column 81 is a waiting state after the last cell: the row is full, but the wrap is put off
    // until another character comes.
    EXPECT_EQ(screen.text_cursor(), (TextCursor{1, 81}));
    screen.put_char('y');
    // The 'y' first wraps to row 2, column 1, is drawn there and then moves the cursor on to
    // column 2.
    EXPECT_EQ(screen.text_cursor(), (TextCursor{2, 2}));
    EXPECT_TRUE(cell_shows(2, 1, 'y'));
}

TEST_F(ScreenModelTest, LineEndAfterAFullRowGivesNoEmptyRow) {
    for (int i = 0; i < 80; ++i) screen.put_char('x');
    // The cursor waits at (1, 81). If the wrap were done first and the line end after it, the
    // cursor would land on row 3 and leave row 2 empty.
    screen.new_line();
    EXPECT_EQ(screen.text_cursor(), (TextCursor{2, 1}));
}

struct LineEndCase {
    int row_before;
    int row_after;
    bool scrolls;
};

// The two painted rows act as markers: where their colours are found afterwards tells whether rows
// 1 to 24 moved and whether row 25 stayed.
class LineEndTest : public ScreenModelTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndTest, MovesDownOrScrollsTheTextArea) {
    const LineEndCase c = GetParam();
    paint(0, 8, 639, 15, 2);       // text row 2
    paint(0, 192, 639, 199, 4);    // text row 25, outside the scrolling area
    // Starting in column 5 shows that the line end also returns the cursor to column 1.
    screen.move_text_cursor(c.row_before, 5);
    screen.new_line();
    EXPECT_EQ(screen.text_cursor(), (TextCursor{c.row_after, 1}));
    // Pixel row 0 lies in text row 1, which was blank. After a scroll it holds the colour 2 of
    // text row 2, and pixel row 8 holds the blank of text row 3.
    EXPECT_EQ(screen.pixel(100, 0), c.scrolls ? 2 : 0) << "row 2 moved up to row 1";
    EXPECT_EQ(screen.pixel(100, 8), c.scrolls ? 0 : 2);
    // Pixel row 188 is in text row 24. Had row 25 taken part in the scroll, its colour 4 would
    // have come up here from pixel row 196.
    EXPECT_EQ(screen.pixel(100, 188), 0) << "the new bottom row of the area is cleared";
    EXPECT_EQ(screen.pixel(100, 197), 4) << "row 25 never scrolls";
}

// Row 24 is the last of the scrolling area. A line end on row 25 scrolls as well and puts the
// cursor back on row 24.
INSTANTIATE_TEST_SUITE_P(Rows, LineEndTest,
                         ::testing::Values(LineEndCase{1, 2, false}, LineEndCase{23, 24, false},
                                           LineEndCase{24, 24, true}, LineEndCase{25, 24, true}));

TEST_F(ScreenModelTest, ClearHomesTheCursorAndCentresThePenButKeepsTheWindow) {
    Drawing(screen).set_world_window(0, 0, 639, 199);  // world points are pixels, y upside down
    // World y grows upwards, so y 193 in a window of 0 to 199 is pixel row 199 - 193 = 6.
    Drawing(screen).move_pen({5, 193});
    ASSERT_EQ(Drawing(screen).pen(), (PixelPoint{5, 6}));
    screen.move_text_cursor(20, 1);
    screen.put_char('Z');
    screen.clear_screen();
    EXPECT_EQ(screen.text_cursor(), (TextCursor{1, 1}));
    // The middle of 640 x 200 pixels. Each Drawing here is a temporary, so the pen and window it
    // reports are kept in the screen.
    EXPECT_EQ(Drawing(screen).pen(), (PixelPoint{320, 100}));
    EXPECT_TRUE(Drawing(screen).window().is_set);
    // ASSERT stops at the first wrong pixel; EXPECT could report one failure for each of the
    // 128000.
    for (std::uint8_t p : screen.pixels()) ASSERT_EQ(p, 0);
}

struct PlaceCase {
    int row, column;
    bool accepted;
};

class MoveCursorTest : public ScreenModelTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MoveCursorTest, RefusesPlacesOffTheGrid) {
    const PlaceCase c = GetParam();
    if (c.accepted) {
        screen.move_text_cursor(c.row, c.column);
        EXPECT_EQ(screen.text_cursor(), (TextCursor{c.row, c.column}));
    } else {
        try {
            // An accepted place runs on into FAIL; a refused one leaves through the Fault, whose
            // message is then compared.
            screen.move_text_cursor(c.row, c.column);
            FAIL() << "accepted " << c.row << ", " << c.column;
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.report_message(), "Illegal function call");
        }
    }
}

// Two opposite corners of the 25 x 80 grid and a place in column 1 are accepted, then one step
// beyond each of the four sides is refused.
INSTANTIATE_TEST_SUITE_P(Places, MoveCursorTest,
                         ::testing::Values(PlaceCase{1, 1, true}, PlaceCase{25, 80, true},
                                           PlaceCase{20, 1, true}, PlaceCase{0, 1, false},
                                           PlaceCase{26, 1, false}, PlaceCase{1, 0, false},
                                           PlaceCase{1, 81, false}));

TEST_F(ScreenModelTest, CursorMarkIsDrawnAndRemovedWithExclusiveOr) {
    paint(0, 0, 7, 7, 4);
    screen.toggle_cursor_mark(false);
    // The mark combines the pixel with foreground colour 1: 4 ^ 1 = 5. A second toggle gives 5 ^ 1
    // = 4, the plot's own colour, without any saved copy of the cell.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(screen.pixel(2, y), 4 ^ 1) << "full block over row " << y;
    screen.toggle_cursor_mark(false);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(screen.pixel(2, y), 4);

    screen.toggle_cursor_mark(true);
    const Glyph& half = glyph_of(ScreenModel::lower_half_block);
    for (int y = 0; y < 8; ++y) {
        // A shift of 5 picks column 2, the column read from the screen below, since 7 - 2 = 5.
        const bool lit = (half[static_cast<std::size_t>(y)] >> 5) & 1U;
        EXPECT_EQ(screen.pixel(2, y), lit ? (4 ^ 1) : 4) << "insert mark, row " << y;
    }
}

TEST_F(ScreenModelTest, RestoreDisplayLeavesNothingOfThePlots) {
    paint(0, 0, 639, 199, 4);
    screen.restore_display();
    EXPECT_FALSE(screen.graphics_active());
    for (std::uint8_t p : screen.pixels()) ASSERT_EQ(p, 0);
}

// Screens are copied as snapshots; a copy keeps the window and the pen and
// draws on its own pixels, never on the screen it was copied from.
TEST(ScreenModelCopy, DrawsOnItselfWithTheWindowAndPenItWasGiven) {
    ScreenModel original;
    original.open_graphics_screen();
    Drawing(original).set_world_window(0, 0, 639, 199);
    // World y 189 becomes pixel row 199 - 189 = 10, so the pen stands at (10, 10) before the copy
    // is made.
    Drawing(original).move_pen({10, 189});
    ScreenModel copy = original;
    EXPECT_EQ(Drawing(copy).pen(), (PixelPoint{10, 10}));
    EXPECT_EQ(Drawing(copy).pen_world_position(), (WorldPoint{10, 189}));
    // The line starts at the pen the copy was given, (10, 10), and ends at (12, 10). Pixel (11,
    // 10) is lit only if that start was kept.
    Drawing(copy).draw_polyline(std::array{WorldPoint{12, 189}}, 4);
    EXPECT_EQ(copy.pixel(11, 10), 4);
    EXPECT_EQ(original.pixel(11, 10), 0);
    EXPECT_EQ(Drawing(original).pen(), (PixelPoint{10, 10}));

    ScreenModel assigned;
    // Assignment goes onto a screen that was never opened, so graphics mode, window and pixels all
    // have to come from the copy.
    assigned = copy;
    assigned.set_colours(2, 7);
    // No colour is passed, so the point takes the foreground 2 just set on this screen.
    Drawing(assigned).plot_points(std::array{WorldPoint{20, 189}});
    EXPECT_EQ(assigned.pixel(20, 10), 2);
    EXPECT_EQ(assigned.pixel(11, 10), 4);
    EXPECT_EQ(copy.pixel(20, 10), 0);
}

}  // namespace
}  // namespace numerov
