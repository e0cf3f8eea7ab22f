// The 8 x 8 font: complete, unambiguous, and drawn to one set of rules.
#include "screen/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace numerov {
namespace {

bool is_blank_code(int code) { return code == 0 || code == 32 || code == 255; }

const Glyph& glyph(int code) { return glyph_of(static_cast<std::uint8_t>(code)); }

int lit_count(const Glyph& g) {
    int count = 0;
    for (std::uint8_t row : g) count += std::popcount(row);
    return count;
}

TEST(FontTest, BlankCodesAreBlankAndEveryOtherCodeHasPixels) {
    for (int code = 0; code < 256; ++code) {
        if (is_blank_code(code)) {
            EXPECT_EQ(lit_count(glyph(code)), 0) << "code " << code;
        } else {
            EXPECT_GT(lit_count(glyph(code)), 0) << "code " << code;
        }
    }
}

TEST(FontTest, NoTwoCodesShareAGlyph) {
    std::map<Glyph, int> first_code;
    for (int code = 0; code < 256; ++code) {
        if (is_blank_code(code)) continue;
        const auto [at, inserted] = first_code.emplace(glyph(code), code);
        EXPECT_TRUE(inserted) << "codes " << at->second << " and " << code << " look the same";
    }
}

TEST(FontTest, BlocksAreExact) {
    const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Glyph lower{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const Glyph upper{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const Glyph left{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    const Glyph right{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
    EXPECT_EQ(glyph(0xDB), full);
    EXPECT_EQ(glyph(0xDC), lower);
    EXPECT_EQ(glyph(0xDD), left);
    EXPECT_EQ(glyph(0xDE), right);
    EXPECT_EQ(glyph(0xDF), upper);
}

TEST(FontTest, ShadesDarkenInOrder) {
    EXPECT_EQ(lit_count(glyph(0xB0)), 16);
    EXPECT_EQ(lit_count(glyph(0xB1)), 32);
    EXPECT_EQ(lit_count(glyph(0xB2)), 48);
}

TEST(FontTest, CapitalsAndDigitsStandOnRowSixWithNothingBelow) {
    std::string characters;
    for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    for (char c = '0'; c <= '9'; ++c) characters += c;
    for (char c : characters) {
        const Glyph& g = glyph(c);
        EXPECT_NE(g[6], 0) << c << " has no pixel on the base row";
        EXPECT_EQ(g[7], 0) << c << " reaches below the base row";
        EXPECT_NE(g[0], 0) << c << " does not reach the top row";
    }
}

TEST(FontTest, SmallLettersKeepToTheirZones) {
    const std::string descenders = "gjpqy";
    const std::string ascenders = "bdfhklt";  // and i, j with their dots
    for (char c = 'a'; c <= 'z'; ++c) {
        const Glyph& g = glyph(c);
        const bool descends = descenders.find(c) != std::string::npos;
        EXPECT_EQ(g[7] != 0, descends) << c << " and row 7";
        if (!descends) {
            EXPECT_NE(g[6], 0) << c << " has no pixel on the base row";
        }
        const bool tall = ascenders.find(c) != std::string::npos || c == 'i' || c == 'j';
        EXPECT_EQ(g[0] != 0, tall) << c << " and row 0";
        EXPECT_NE(g[2], 0) << c << " has no pixel at the top of the small letters";
    }
}

TEST(FontTest, TextCharactersLeaveTheLastColumnFreeToSpaceThem) {
    // Letters, digits and the Spanish accented letters, so that neighbours
    // do not touch.
    std::string characters = "\xA0\x82\xA1\xA2\xA3\xA4\xA5\x81\x9A\xA8\xAD";
    for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    for (char c = 'a'; c <= 'z'; ++c) characters += c;
    for (char c = '0'; c <= '9'; ++c) characters += c;
    for (char c : characters) {
        for (std::uint8_t row : glyph(static_cast<std::uint8_t>(c)))
            EXPECT_EQ(row & 1U, 0U) << "code " << static_cast<int>(static_cast<std::uint8_t>(c));
    }
}

TEST(FontTest, AccentedSmallLettersCarryTheirMarkAboveTheLetter) {
    // The mark is on the top row, the letter stands on the base row like the
    // plain letters and nothing reaches below it.
    for (int code : {0x82, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0x81}) {
        const Glyph& g = glyph(code);
        EXPECT_NE(g[0], 0) << "code " << code << " has no mark";
        EXPECT_NE(g[6], 0) << "code " << code << " has no pixel on the base row";
        EXPECT_EQ(g[7], 0) << "code " << code;
    }
    // The acute letters are their plain letters with a mark on top.
    for (auto [accented, plain] : {std::pair{0x82, 'e'}, {0xA0, 'a'}, {0xA2, 'o'}, {0xA3, 'u'}}) {
        for (std::size_t r = 2; r < 8; ++r)
            EXPECT_EQ(glyph(accented)[r], glyph(plain)[r]) << "code " << accented << " row " << r;
    }
}

// Code page 437's accented Latin letters by their plain letter.
struct LetterFamily {
    char plain;
    std::vector<int> accented;
};

const std::vector<LetterFamily>& letter_families() {
    static const std::vector<LetterFamily> families{
        {'a', {0x83, 0x84, 0x85, 0x86, 0xA0}}, {'e', {0x82, 0x88, 0x89, 0x8A}},
        {'i', {0x8B, 0x8C, 0x8D, 0xA1}},       {'o', {0x93, 0x94, 0x95, 0xA2}},
        {'u', {0x81, 0x96, 0x97, 0xA3}},       {'y', {0x98}},
        {'c', {0x87}},                         {'n', {0xA4}},
        {'A', {0x8E, 0x8F}},                   {'E', {0x90}},
        {'O', {0x99}},                         {'U', {0x9A}},
        {'C', {0x80}},                         {'N', {0xA5}},
    };
    return families;
}

bool lit_at(const Glyph& g, int row, int column) {
    return ((g[static_cast<std::size_t>(row)] >> (7 - column)) & 1U) != 0;
}

// Leftmost and rightmost lit columns of a row (-1 for an empty row).
std::pair<int, int> span_of(std::uint8_t row) {
    if (row == 0) return {-1, -1};
    return {std::countl_zero(row), 7 - std::countr_zero(row)};
}

TEST(FontTest, AccentedLettersDifferFromTheirPlainLetterAndEachOtherInTheMark) {
    // The marks (rows 0 and 1) must tell the accents of one letter apart,
    // not only the letter under them.
    for (const LetterFamily& family : letter_families()) {
        for (std::size_t i = 0; i < family.accented.size(); ++i) {
            const Glyph& g = glyph(family.accented[i]);
            EXPECT_NE(g, glyph(family.plain)) << "code " << family.accented[i];
            for (std::size_t j = 0; j < i; ++j) {
                const Glyph& other = glyph(family.accented[j]);
                EXPECT_TRUE(g[0] != other[0] || g[1] != other[1])
                    << "codes " << family.accented[j] << " and " << family.accented[i]
                    << " have the same mark";
            }
        }
    }
}

TEST(FontTest, AcuteAccentsRiseToTheRightAndGraveAccentsToTheLeft) {
    // A slanted stroke over rows 0 and 1, never a flat bar on one row.
    const std::pair<int, bool> accents[] = {
        {0xA0, true}, {0x82, true}, {0xA1, true}, {0xA2, true}, {0xA3, true},
        {0x85, false}, {0x8A, false}, {0x8D, false}, {0x95, false}, {0x97, false},
    };
    for (auto [code, acute] : accents) {
        const Glyph& g = glyph(code);
        ASSERT_NE(g[0], 0) << "code " << code;
        ASSERT_NE(g[1], 0) << "code " << code << " has a flat mark";
        const auto [top_left, top_right] = span_of(g[0]);
        const auto [low_left, low_right] = span_of(g[1]);
        EXPECT_LE(top_right - top_left, 1) << "code " << code << ": the stroke is two pixels wide";
        EXPECT_LE(low_right - low_left, 1) << "code " << code << ": the stroke is two pixels wide";
        if (acute) {
            EXPECT_GT(top_left, low_left) << "code " << code;
        } else {
            EXPECT_LT(top_left, low_left) << "code " << code;
        }
    }
}

TEST(FontTest, AccentedSmallLettersKeepTheLetterOfTheirPlainLetter) {
    // Under the mark the letter is the plain one, the same "a" under every
    // accent; the marks that need two rows over i and û sit over a shorter
    // letter with a free row between.
    const std::pair<char, std::vector<int>> same_letter[] = {
        {'a', {0x83, 0x84, 0x85, 0x86, 0xA0}}, {'e', {0x82, 0x88, 0x89, 0x8A}},
        {'o', {0x93, 0x94, 0x95, 0xA2}},       {'u', {0x81, 0x97, 0xA3}},
    };
    for (const auto& [plain, codes] : same_letter) {
        for (int code : codes)
            for (std::size_t r = 2; r < 8; ++r)
                EXPECT_EQ(glyph(code)[r], glyph(plain)[r]) << "code " << code << " row " << r;
    }
}

TEST(FontTest, TheTildeIsDrawnWithStrokesAsHeavyAsTheLetters) {
    // A wave over rows 0 and 1 whose pieces are at least two pixels wide,
    // like the vertical strokes of the font.
    for (int code : {0xA4, 0xA5}) {
        const Glyph& g = glyph(code);
        for (std::size_t r = 0; r < 2; ++r) {
            ASSERT_NE(g[r], 0) << "code " << code << " row " << r;
            for (int c = 0; c < 8; ++c) {
                if (!lit_at(g, static_cast<int>(r), c)) continue;
                const bool left = c > 0 && lit_at(g, static_cast<int>(r), c - 1);
                const bool right = c < 7 && lit_at(g, static_cast<int>(r), c + 1);
                EXPECT_TRUE(left || right) << "code " << code << ": a one-pixel piece at row " << r
                                           << " column " << c;
            }
        }
        EXPECT_NE(g[0], g[1]) << "code " << code;
    }
}

TEST(FontTest, MarkedCapitalsStandTallerThanTheSmallLetters) {
    // Ä É Ö Ü: the mark on row 0 alone, the letter from row 1 to the base
    // row, its top row joined to the row below (so it is letter, not mark).
    for (int code : {0x8E, 0x90, 0x99, 0x9A}) {
        const Glyph& g = glyph(code);
        EXPECT_NE(g[0], 0) << "code " << code << " has no mark";
        for (std::size_t r = 1; r < 7; ++r) EXPECT_NE(g[r], 0) << "code " << code << " row " << r;
        EXPECT_EQ(g[7], 0) << "code " << code;
        for (int c = 0; c < 8; ++c) {
            if (!lit_at(g, 1, c)) continue;
            bool joined = false;
            for (int run = c; run < 8 && lit_at(g, 1, run); ++run) joined = joined || lit_at(g, 2, run);
            for (int run = c; run >= 0 && lit_at(g, 1, run); --run) joined = joined || lit_at(g, 2, run);
            EXPECT_TRUE(joined) << "code " << code << ": row 1 column " << c << " is not letter";
        }
    }
}

TEST(FontTest, CapitalNWithTildeIsTheCapitalUnlikeTheSmallOne) {
    // Ñ needs two rows for a wave, so its N keeps N's rows but two; it is
    // N's width with N's diagonal and stands a row taller than ñ's n.
    const Glyph& capital = glyph(0xA5);
    const Glyph& small = glyph(0xA4);
    const Glyph& n = glyph('N');
    std::size_t from = 0;
    for (std::size_t r = 2; r < 7; ++r) {
        while (from < 7 && n[from] != capital[r]) ++from;
        EXPECT_LT(from, 7U) << "row " << r << " of Ñ is no row of N";
        ++from;
    }
    EXPECT_EQ(capital[7], 0);
    const auto body_top = [](const Glyph& g) {
        std::size_t r = 2;
        while (r < 8 && g[r] == 0) ++r;
        return r;
    };
    EXPECT_LT(body_top(capital), body_top(small));
    EXPECT_EQ(capital[1] & capital[2], 0) << "the tilde runs into the letter";
}

// The box-drawing characters: which lines leave the cell through its top,
// bottom, left and right edges ('.' none, 's' single, 'd' double).
struct BoxCase {
    int code;
    const char* arms;  // up, down, left, right
};

constexpr BoxCase box_cases[] = {
    {0xB3, "ss.."}, {0xB4, "sss."}, {0xB5, "ssd."}, {0xB6, "dds."}, {0xB7, ".ds."},
    {0xB8, ".sd."}, {0xB9, "ddd."}, {0xBA, "dd.."}, {0xBB, ".dd."}, {0xBC, "d.d."},
    {0xBD, "d.s."}, {0xBE, "s.d."}, {0xBF, ".ss."}, {0xC0, "s..s"}, {0xC1, "s.ss"},
    {0xC2, ".sss"}, {0xC3, "ss.s"}, {0xC4, "..ss"}, {0xC5, "ssss"}, {0xC6, "ss.d"},
    {0xC7, "dd.s"}, {0xC8, "d..d"}, {0xC9, ".d.d"}, {0xCA, "d.dd"}, {0xCB, ".ddd"},
    {0xCC, "dd.d"}, {0xCD, "..dd"}, {0xCE, "dddd"}, {0xCF, "s.dd"}, {0xD0, "d.ss"},
    {0xD1, ".sdd"}, {0xD2, ".dss"}, {0xD3, "d..s"}, {0xD4, "s..d"}, {0xD5, ".s.d"},
    {0xD6, ".d.s"}, {0xD7, "ddss"}, {0xD8, "ssdd"}, {0xD9, "s.s."}, {0xDA, ".s.s"},
};

// The pixels a line of weight `arm` lights along an edge: single lines on
// positions 3-4, double lines on 1-2 and 5-6.
unsigned edge_of(char arm) {
    switch (arm) {
        case 's': return 0b00011000;
        case 'd': return 0b01100110;
        default: return 0;
    }
}

TEST(FontTest, BoxLinesMeetTheirNeighboursAtTheCellEdges) {
    for (const BoxCase& box : box_cases) {
        const Glyph& g = glyph(box.code);
        unsigned left = 0, right = 0;
        for (std::size_t r = 0; r < 8; ++r) {
            left |= ((g[r] >> 7) & 1U) << (7 - r);
            right |= (g[r] & 1U) << (7 - r);
        }
        EXPECT_EQ(g[0], edge_of(box.arms[0])) << "top edge of code " << box.code;
        EXPECT_EQ(g[7], edge_of(box.arms[1])) << "bottom edge of code " << box.code;
        EXPECT_EQ(left, edge_of(box.arms[2])) << "left edge of code " << box.code;
        EXPECT_EQ(right, edge_of(box.arms[3])) << "right edge of code " << box.code;
    }
}

TEST(FontTest, BoxLinesRunFromEdgeToEdge) {
    // Every connected piece of a box character joins at least two edges of
    // the cell: a line that stops short of the line it should meet leaves a
    // piece with one edge only.
    for (const BoxCase& box : box_cases) {
        const Glyph& g = glyph(box.code);
        const auto lit = [&g](int x, int y) {
            return x >= 0 && x < 8 && y >= 0 && y < 8 &&
                   ((g[static_cast<std::size_t>(y)] >> (7 - x)) & 1U) != 0;
        };
        bool seen[8][8] = {};
        for (int y0 = 0; y0 < 8; ++y0)
            for (int x0 = 0; x0 < 8; ++x0) {
                if (!lit(x0, y0) || seen[y0][x0]) continue;
                unsigned edges = 0;  // bits: top, bottom, left, right
                std::vector<std::pair<int, int>> stack{{x0, y0}};
                seen[y0][x0] = true;
                while (!stack.empty()) {
                    const auto [x, y] = stack.back();
                    stack.pop_back();
                    edges |= (y == 0 ? 1U : 0U) | (y == 7 ? 2U : 0U) | (x == 0 ? 4U : 0U) |
                             (x == 7 ? 8U : 0U);
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        if (lit(x + dx, y + dy) && !seen[y + dy][x + dx]) {
                            seen[y + dy][x + dx] = true;
                            stack.emplace_back(x + dx, y + dy);
                        }
                }
                EXPECT_GE(std::popcount(edges), 2)
                    << "code " << box.code << ", the piece at " << x0 << "," << y0;
            }
    }
}

}  // namespace
}  // namespace numerov
