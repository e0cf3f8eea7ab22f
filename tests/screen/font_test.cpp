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
