// The terminal's sizing rules, each case worked by hand from the rules in
// terminal_sizing.h: the largest 4:3 rectangle in the text area less its
// last row and within the graphic limit, cut to whole cells, centred by
// whole cells, a sixel picture's height cut to whole bands of 6 rows.
#include "consoles/terminal/terminal_sizing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace numerov {
namespace {

struct PlacementCase {
    const char* name;
    TerminalSize size;
    PixelSize limit;
    bool sixel;
    std::optional<PicturePlacement> expected;
};

// {left, top, columns, rows, cell width, cell height, width, height}
constexpr PixelSize xterm_limit = default_graphic_limit;

// The shapes people start terminals in, with xterm's 6 x 13 font.
TEST(PicturePlacement, CommonShapesLeaveTheLastRowClear) {
    const PlacementCase cases[] = {
        // 480 x 312; 480 x 299 above the last row: 4:3 is 398 x 299, 66
        // cells (396) by 23 rows (299), 49 bands (294).
        {"80x24", {80, 24, 480, 312}, xterm_limit, true, PicturePlacement{8, 1, 66, 23, 6, 13, 396, 294}},
        // 480 x 312 above the last row: 416 x 312, 69 cells (414) by 24 rows, 52 bands.
        {"80x25", {80, 25, 480, 325}, xterm_limit, true, PicturePlacement{6, 1, 69, 24, 6, 13, 414, 312}},
        // 600 x 507: 600 x 450, 100 cells by 34 rows (442), 73 bands (438);
        // the same as in the whole area, as before.
        {"100x40", {100, 40, 600, 520}, xterm_limit, true, PicturePlacement{1, 4, 100, 34, 6, 13, 600, 438}},
        // 720 x 572: 720 x 540, 41 rows (533), 88 bands (528).
        {"120x45", {120, 45, 720, 585}, xterm_limit, true, PicturePlacement{1, 3, 120, 41, 6, 13, 720, 528}},
        // 792 x 572: 762 x 572, 127 cells by 44 rows, 95 bands (570). In the
        // whole area it would take all 45 rows and scroll.
        {"132x45", {132, 45, 792, 585}, xterm_limit, true, PicturePlacement{3, 1, 127, 44, 6, 13, 762, 570}},
        {"160x45", {160, 45, 960, 585}, xterm_limit, true, PicturePlacement{17, 1, 127, 44, 6, 13, 762, 570}},
        // kitty draws whole cells: the height is not cut to bands.
        {"132x45 kitty", {132, 45, 792, 585}, xterm_limit, false, PicturePlacement{3, 1, 127, 44, 6, 13, 762, 572}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(place_picture(c.size, c.limit, c.sixel), c.expected) << c.name;
    }
}

// 120 x 50 cells of 10 x 18: 1200 x 900, beyond xterm's 1000 x 1000.
TEST(PicturePlacement, TheGraphicLimitBoundsThePicture) {
    const PlacementCase cases[] = {
        // 1000 x 882: 1000 x 750, 100 cells by 41 rows (738), 123 bands.
        {"default limit", {120, 50, 1200, 900}, xterm_limit, true, PicturePlacement{11, 5, 100, 41, 10, 18, 1000, 738}},
        // 640 x 480: 64 cells by 26 rows (468), 78 bands.
        {"640x480", {120, 50, 1200, 900}, {640, 480}, true, PicturePlacement{29, 13, 64, 26, 10, 18, 640, 468}},
        // A limit past 4096 is 4096: in 16300 x 15951, 4096 x 3072, cells of
        // 163 x 409: 25 cells (4075) by 7 rows (2863), 477 bands (2862).
        {"limit 100000", {100, 40, 16384, 16384}, {100000, 100000}, true,
         PicturePlacement{38, 17, 25, 7, 163, 409, 4075, 2862}},
        // A limit of nothing gives nothing.
        {"limit 0", {120, 50, 1200, 900}, {0, 0}, true, std::nullopt},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(place_picture(c.size, c.limit, c.sixel), c.expected) << c.name;
    }
}

// Pixel sizes as terminals have given them, from TIOCGWINSZ or CSI 14 t:
// none that makes no sense gives a picture.
TEST(PicturePlacement, PixelsThatMakeNoSenseGiveNoPicture) {
    const PlacementCase cases[] = {
        {"no pixels", {100, 40, 0, 0}, xterm_limit, true, std::nullopt},
        {"no height", {100, 40, 600, 0}, xterm_limit, true, std::nullopt},
        {"1 pixel", {80, 25, 1, 1}, xterm_limit, true, std::nullopt},
        {"fewer pixels than cells (TIOCGWINSZ 99 x 39)", {100, 40, 99, 39}, xterm_limit, true, std::nullopt},
        {"fewer pixels than cells (CSI 14 t 10 x 10)", {100, 40, 10, 10}, xterm_limit, true, std::nullopt},
        {"fewer rows of pixels than rows", {100, 40, 600, 39}, xterm_limit, true, std::nullopt},
        {"TIOCGWINSZ 65535 x 65535", {100, 40, 65535, 65535}, xterm_limit, true, std::nullopt},
        {"CSI 14 t 100000 x 100000", {100, 40, 100000, 100000}, xterm_limit, true, std::nullopt},
        {"one past the largest", {100, 40, 16385, 600}, xterm_limit, true, std::nullopt},
        {"negative", {100, 40, -600, -520}, xterm_limit, true, std::nullopt},
        {"no cells", {0, 0, 600, 520}, xterm_limit, true, std::nullopt},
        {"one row: nothing above the last", {100, 1, 600, 13}, xterm_limit, true, std::nullopt},
        // One pixel a cell is believed, but 4:3 in 100 x 39 is 52 x 39:
        // smaller than the smallest window.
        {"one pixel a cell", {100, 40, 100, 40}, xterm_limit, true, std::nullopt},
        // The largest believed: cells of 163 x 409, 4:3 in the limit is
        // 1000 x 750: 6 cells (978) by one row (409), 68 bands (408).
        {"16384 x 16384", {100, 40, 16384, 16384}, xterm_limit, true, PicturePlacement{48, 20, 6, 1, 163, 409, 978, 408}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(place_picture(c.size, c.limit, c.sixel), c.expected) << c.name;
    }
}

// 160 x 120 is the smallest picture: the window's smallest size.
TEST(PicturePlacement, TheSmallestPictureIsTheSmallestWindow) {
    // Cells of 1 x 12: 160 x 120 above the last row is 4:3 itself.
    EXPECT_EQ(place_picture({160, 11, 160, 132}, xterm_limit, false),
              (PicturePlacement{1, 1, 160, 10, 1, 12, 160, 120}));
    // One column less: 159 x 119.
    EXPECT_EQ(place_picture({159, 11, 159, 132}, xterm_limit, false), std::nullopt);
    // As sixels, cells of 1 x 11: 4:3 in 160 x 121 is 160 x 120, 10 rows
    // (110), 18 bands (108): too low.
    EXPECT_EQ(place_picture({160, 12, 160, 132}, xterm_limit, true), std::nullopt);
}

TEST(PlausiblePixels, AtLeastOnePixelACellAndAtMostTheLargest) {
    EXPECT_TRUE(plausible_pixels({80, 25, 80, 25}));
    EXPECT_TRUE(plausible_pixels({80, 25, max_area_px, max_area_px}));
    EXPECT_FALSE(plausible_pixels({80, 25, 79, 25}));
    EXPECT_FALSE(plausible_pixels({80, 25, 80, 24}));
    EXPECT_FALSE(plausible_pixels({80, 25, max_area_px + 1, 400}));
    EXPECT_FALSE(plausible_pixels({80, 25, 640, max_area_px + 1}));
    EXPECT_FALSE(plausible_pixels({0, 25, 640, 400}));
}

TEST(CharacterRows, FewerRowsShowTheRowsThatHoldTheCursor) {
    struct Case {
        int rows, cursor_row, first;
    };
    const Case cases[] = {
        {24, 1, 1}, {24, 24, 1}, {24, 25, 2}, {25, 25, 1}, {25, 1, 1}, {60, 25, 1}, {60, 1, 1},
        // tmux's pane under its status line: rows 1-23 until the cursor
        // passes row 23, then the 23 rows that end with it.
        {23, 2, 1}, {23, 23, 1}, {23, 24, 2}, {23, 25, 3},
        // The smallest: the counter's row 20 with the cursor under it on 21.
        {20, 14, 1}, {20, 20, 1}, {20, 21, 2}, {20, 25, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_shown_row(c.rows, c.cursor_row), c.first) << c.rows << " rows, cursor on " << c.cursor_row;
    }
    EXPECT_TRUE(fits_characters({80, 24, 0, 0}));
    EXPECT_TRUE(fits_characters({80, 23, 0, 0}));
    EXPECT_TRUE(fits_characters({80, 20, 0, 0}));
    EXPECT_FALSE(fits_characters({80, 19, 0, 0}));
    EXPECT_FALSE(fits_characters({79, 25, 0, 0}));
}

// Waiting after the density plot, the view ends with row 25 (its r axis).
TEST(CharacterRows, TheWaitAfterThePlotShowsTheLastRows) {
    const std::pair<int, int> cases[] = {{24, 2}, {23, 3}, {20, 6}, {25, 1}, {60, 1}};
    for (const auto& [rows, first] : cases) EXPECT_EQ(first_shown_row_waiting(rows), first) << rows << " rows";
}

// The whole sentence where it fits, then shorter forms that keep the sizes.
TEST(TooSmallMessage, FitsTheTerminalsWidth) {
    struct Case {
        TerminalSize size;
        std::string expected;
    };
    const Case cases[] = {
        {{79, 30, 0, 0}, "numerov needs a terminal of at least 80 x 20 characters; this one has 79 x 30"},  // 77
        {{76, 30, 0, 0}, "numerov needs at least 80 x 20; this one has 76 x 30"},                            // 52
        {{60, 20, 0, 0}, "numerov needs at least 80 x 20; this one has 60 x 20"},
        {{80, 19, 0, 0}, "numerov needs a terminal of at least 80 x 20 characters; this one has 80 x 19"},
        {{51, 20, 0, 0}, "numerov needs 80 x 20; has 51 x 20"},  // 34
        {{40, 10, 0, 0}, "numerov needs 80 x 20; has 40 x 10"},
        {{33, 10, 0, 0}, "needs 80 x 20, has 33 x 10"},  // 26
        {{20, 5, 0, 0}, "80x20 > 20x5"},
        {{8, 3, 0, 0}, "80x20 > "},
        {{0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        const std::string message = too_small_message(c.size);
        EXPECT_EQ(message, c.expected) << c.size.columns << " columns";
        EXPECT_LE(message.size(), static_cast<std::size_t>(c.size.columns));
    }
}

TEST(TerminalReplies, PixelSizeFromTheWindowReport) {
    EXPECT_EQ(pixel_size_of("\x1b[4;400;640t"), (PixelSize{640, 400}));
    EXPECT_EQ(pixel_size_of("\x1b[4;100000;100000t"), (PixelSize{100000, 100000}));
    EXPECT_EQ(pixel_size_of("\x1b[4;1000000;640t"), std::nullopt);
    EXPECT_EQ(pixel_size_of("\x1b[4;400;640;1t"), std::nullopt);
    EXPECT_EQ(pixel_size_of("\x1b[4;400t"), std::nullopt);
}

TEST(TerminalReplies, GraphicLimitFromTheGraphicsAttributes) {
    struct Case {
        std::string reply;
        std::optional<PixelSize> expected;
    };
    const Case cases[] = {
        {"\x1b[?2;0;1000;1000S", PixelSize{1000, 1000}},
        {"\x1b[?2;0;640;480S", PixelSize{640, 480}},
        {"\x1b[?2;0;999999;1S", PixelSize{999999, 1}},
        {"\x1b[?2;3;0S", std::nullopt},           // failure
        {"\x1b[?2;1;1000;1000S", std::nullopt},   // not success
        {"\x1b[?1;0;1024S", std::nullopt},        // the colour registers
        {"\x1b[?2;0;0;0S", std::nullopt},
        {"\x1b[?2;0;0;1000S", std::nullopt},     // a size of 0
        {"\x1b[?2;0;10a0;1000S", std::nullopt},
        {"\x1b[4;600;800t", std::nullopt},       // another reply
        {"\x1b[?2;0;1000S", std::nullopt},
        {"\x1b[?2;0;1000;1000;5S", std::nullopt},
        {"\x1b[?2;0;1234567;480S", std::nullopt},
        {"\x1b[?2;0;640;48xS", std::nullopt},
        {"\x1b[?2;0;640;480c", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(graphic_limit_of(c.reply), c.expected) << testing::PrintToString(c.reply);
}

}  // namespace
}  // namespace numerov
