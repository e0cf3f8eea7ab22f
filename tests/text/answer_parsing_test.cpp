// Number and text answers: what is accepted, refused, or refused as an overflow.
#include "text/answer_parsing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace numerov {
namespace {

using Outcome = NumberAnswer::Outcome;

struct AcceptedCase {
    const char* line;
    std::uint32_t bits;  // the single expected, as its bit pattern
};

Stored from_bits(std::uint32_t bits) { return std::bit_cast<Stored>(bits); }
std::uint32_t bits_of(Stored value) { return std::bit_cast<std::uint32_t>(value); }

void expect_accepted(const char* line, Stored expected) {
    const NumberAnswer answer = parse_number_answer(line);
    EXPECT_EQ(answer.outcome, Outcome::Accepted) << '"' << line << '"';
    EXPECT_EQ(bits_of(answer.value), bits_of(expected)) << '"' << line << '"';
}

// Expected singles from the decimal forms: the same value written as a float
// literal, which the compiler rounds once, directly to the nearest single; the
// cases where the double in between could matter have tests of their own.
TEST(NumberAnswer, AcceptedForms) {
    const struct {
        const char* line;
        Stored value;
    } cases[] = {
        {"", 0.0F},
        {"   ", 0.0F},
        {" 12 ", 12.0F},
        {"1 2 3", 123.0F},
        {"1 000", 1000.0F},
        {"- 2", -2.0F},
        {"1e3", 1000.0F},
        {"1E3", 1000.0F},
        {"1D3", 1000.0F},
        {"1d3", 1000.0F},
        {"1e+3", 1000.0F},
        {"1 e - 3", 0.001F},
        {"2.5E-3", 0.0025F},
        {".5", 0.5F},
        {"5.", 5.0F},
        {"-", 0.0F},
        {"+", 0.0F},
        {".", 0.0F},
        {"E5", 0.0F},      // an exponent with nothing before it
        {"-.e7", 0.0F},
        {"3e", 3.0F},      // an exponent letter without digits means 0
        {"3D-", 3.0F},
        {"+7", 7.0F},
        {"007.250", 7.25F},
        {"0.1", 0.1F},
        {"-123.456", -123.456F},
        {"1e-50", 0.0F},   // too small even for a subnormal
        {"0e99999", 0.0F},  // a zero mantissa stays 0 whatever the exponent
        {"1e-99999", 0.0F},
        {"3.4E+38", 3.4E+38F},
        {"16777217", 16777216.0F},  // a tie between singles goes to even
        {"16777219", 16777220.0F},
    };
    for (const auto& c : cases) expect_accepted(c.line, c.value);
}

TEST(NumberAnswer, RefusedForms) {
    const char* refused[] = {
        "1,5", "abc", "12abc", "1.2.3", "1 2,3", "1 -2", "1e3.5", "1e3e3", "1e--3",
        "++1",  "1+",  "&H10", "5!",    "1#",    ",",    "\t1",  "1 x",   "e e",
    };
    for (const char* line : refused) {
        EXPECT_EQ(parse_number_answer(line).outcome, Outcome::Refused) << '"' << line << '"';
    }
}

TEST(NumberAnswer, OverflowForms) {
    const char* overflowing[] = {
        "1e39", "-1e39", "3.4028236E+38", "1e308", "1e309", "-1e400", "1e32767", "1e99999999999999999999",
    };
    for (const char* line : overflowing) {
        EXPECT_EQ(parse_number_answer(line).outcome, Outcome::Overflow) << '"' << line << '"';
    }
}

// The largest single is 2^128 - 2^104; singles round up to infinity from the
// midpoint M = 2^128 - 2^103 = 340282356779733661637539395458142568448 on
// (a tie goes to the even infinity). The decimal goes to a double first, and
// the doubles beside M are M - 2^75 and M itself, whose midpoint is
// 340282356779733642748073463979561713664 (a double tie that goes to M, the
// even one). Figures: Python's exact integers and its correctly rounded
// float() and struct "f" packing.
TEST(NumberAnswer, LargestSingleBoundary) {
    const Stored largest = std::numeric_limits<Stored>::max();
    const AcceptedCase below[] = {
        {"3.4028235E+38", 0x7f7fffffU},  // the largest single's 8-digit text
        {"3.40282356E+38", 0x7f7fffffU},
        {"3.4028235677973362E+38", 0x7f7fffffU},
        {"3.40282356779733642E+38", 0x7f7fffffU},  // just below the double tie
        {"-3.40282356779733642E+38", 0xff7fffffU},
    };
    for (const auto& c : below) expect_accepted(c.line, from_bits(c.bits));
    EXPECT_EQ(bits_of(largest), 0x7f7fffffU);
    const char* above[] = {
        "3.40282356779733643E+38",  // just above the double tie: the double is M
        "-3.40282356779733643E+38",
        "3.4028235677973366E+38",
        "340282356779733661637539395458142568448",  // M itself, but its 19th digit on count as 0
    };
    // M written out has 39 digits; only 18 count, which leaves
    // 340282356779733661 x 10^21, above the double tie: still M.
    for (const char* line : above) {
        EXPECT_EQ(parse_number_answer(line).outcome, Outcome::Overflow) << '"' << line << '"';
    }
}

// Only the first 18 significant digits count. The double tie written in full
// (39 digits) would round to M and overflow; cut to 18 digits it lies below
// the tie and gives the largest single.
TEST(NumberAnswer, EighteenDigitRuleAtTheLargestSingle) {
    expect_accepted("340282356779733642748073463979561713664", from_bits(0x7f7fffffU));
}

// Near 1: m = 1 + 2^-24 is the tie between the singles 1 and 1 + 2^-23, and
// m + 2^-53 = 1.0000000596046448864... the tie between the doubles m (which
// goes to the single 1, even) and m + 2^-52 (which goes up). In full,
// 1.0000000596046448865 lies above that double tie and would give 1 + 2^-23;
// its first 18 digits 1.00000005960464488 lie below it and give 1.
TEST(NumberAnswer, EighteenDigitRuleDecidesADoubleRounding) {
    const AcceptedCase cases[] = {
        {"1.0000000596046448865", 0x3f800000U},
        {"1.00000005960464488", 0x3f800000U},
        {"1.00000005960464489", 0x3f800001U},  // 18 digits above the tie
        {"1.000000059604644889", 0x3f800000U},  // the 19th digit counts as 0
        {"00001.00000005960464489", 0x3f800001U},  // leading zeros are not significant
        {"0.00000100000005960464489e6", 0x3f800001U},
    };
    for (const auto& c : cases) expect_accepted(c.line, from_bits(c.bits));
}

// Digits past the 18th still move the point: 24 integer digits are 18 digits
// times 10^6, 21 ones more times 10^3.
TEST(NumberAnswer, DigitsPastTheEighteenthMoveThePoint) {
    // Python: float32(float("1.23456789012345678e23")) = 0x65d124d9.
    expect_accepted("123456789012345678901234", from_bits(0x65d124d9U));
    expect_accepted("123456789012345678999999", from_bits(0x65d124d9U));
    expect_accepted("1000000000000000000000", 1E+21F);
    // Fraction digits past the 18th are dropped without moving anything.
    expect_accepted("0.0000000000000000000001234567890123456789999",
                    parse_number_answer("1.23456789012345678e-22").value);
    // Python: float32(float("1.23456789012345678e-22")) = 0x1b154007.
    expect_accepted("1.23456789012345678e-22", from_bits(0x1b154007U));
}

// An exponent above 32767 counts as 32767. Within an answer line no mantissa
// can bring such a value back into range, so the cap shows only on a longer
// line: 32767 zeros after the point put the mantissa at 10^-32768, and the
// exponent 32800 capped to 32767 leaves 0.1 instead of 10^32.
TEST(NumberAnswer, ExponentCap) {
    std::string line = ".";
    line.append(32767, '0');
    line += "1e32800";
    expect_accepted(line.c_str(), 0.1F);
    line = ".";
    line.append(32767, '0');
    line += "1e32768";
    expect_accepted(line.c_str(), 0.1F);
    line.back() = '6';  // e32766: below the cap, 10^-2
    expect_accepted(line.c_str(), 0.01F);
}

// Half the smallest subnormal is 2^-150 = 7.00649232162408535...E-46, a double;
// a tie between singles that goes to the even 0. Python: struct "f" packing of
// float() of each text.
TEST(NumberAnswer, SubnormalsWithoutMessage) {
    const AcceptedCase cases[] = {
        {"1.401298E-45", 0x00000001U},
        {"1e-45", 0x00000001U},
        {"-1e-45", 0x80000001U},
        {"1e-46", 0x00000000U},
        {"7.006492321624085E-46", 0x00000000U},   // rounds to the double 2^-150
        {"7.0064923216240862E-46", 0x00000001U},  // above it
        {"1.1754942E-38", 0x007fffffU},           // the largest subnormal
        {"4.9406564584124654E-324", 0x00000000U},  // the smallest double
    };
    for (const auto& c : cases) expect_accepted(c.line, from_bits(c.bits));
}

TEST(NumberAnswer, NegativeZeroIsZero) {
    const NumberAnswer answer = parse_number_answer("-0");
    EXPECT_EQ(answer.outcome, Outcome::Accepted);
    EXPECT_EQ(answer.value, 0.0F);
}

TEST(TextAnswer, Table) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"", ""},
        {"    ", ""},
        {"  s  ", "s"},
        {"S", "S"},
        {"resultados.txt", "resultados.txt"},
        {"a b  ", "a b"},
        {"\"  x  \"", "  x  "},
        {"\"a, b\"", "a, b"},
        {"  \"a, b\"   ", "a, b"},
        {"\"open, to the end ", "open, to the end "},
        {"\"\"", ""},
        {"\"", ""},
        {"x\"y", "x\"y"},  // a quote inside an unquoted text is a character
    };
    for (const auto& c : cases) {
        const auto text = parse_text_answer(c.line);
        ASSERT_TRUE(text.has_value()) << '"' << c.line << '"';
        EXPECT_EQ(*text, c.text) << '"' << c.line << '"';
    }
}

TEST(TextAnswer, Refused) {
    const char* refused[] = {"a, b", "a,", ",", "\"a\" b", "\"a\",", "\"a\"\"b\""};
    for (const char* line : refused) {
        EXPECT_FALSE(parse_text_answer(line).has_value()) << '"' << line << '"';
    }
}

}  // namespace
}  // namespace numerov
