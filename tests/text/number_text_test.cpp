// The free number text and the 10-character field text of single values.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace numerov {
namespace {

struct TextCase {
    Stored value;
    const char* text;
};

struct BitsCase {
    std::uint32_t bits;
    const char* free_text;
    const char* field_text;
};

Stored from_bits(std::uint32_t bits) { return std::bit_cast<Stored>(bits); }

constexpr Stored largest_single = std::numeric_limits<Stored>::max();

// The printed examples, each value the single nearest to it; the item's
// trailing blank is left out (print_number adds it).
const TextCase free_examples[] = {
    {0.0F, " 0"},
    {1.0F, " 1"},
    {-1.0F, "-1"},
    {0.5F, " .5"},
    {-0.5F, "-.5"},
    {100.0F, " 100"},
    {400.0F, " 400"},
    {1000.0F, " 1000"},
    {123.456F, " 123.456"},
    {1234567.0F, " 1234567"},
    {1234567.5F, " 1234568"},
    {1234566.5F, " 1234567"},  // a half rounds up, not to even
    {12345678.0F, " 1.234568E+07"},
    {10000000.0F, " 1E+07"},
    {0.1F, " .1"},
    {1.0F / 3.0F, " .3333333"},
    {2.0F / 3.0F, " .6666667"},
    {1.0F / 30.0F, " 3.333334E-02"},
    {0.0123F, " .0123"},
    {0.01234567F, " 1.234567E-02"},
    {0.0001F, " .0001"},
    {0.00001F, " .00001"},
    {0.0000001F, " .0000001"},
    {0.00000001F, " 1E-08"},
    {1.5E-12F, " 1.5E-12"},
    {-2.5E+20F, "-2.5E+20"},
    {3.4E+38F, " 3.4E+38"},
    {largest_single, " 3.402823E+38"},
};

TEST(FreeNumberText, ExamplesTable) {
    for (const auto& c : free_examples) {
        EXPECT_EQ(format_free_number(c.value), c.text) << "value " << c.value;
    }
}

// The two sides of fixed notation: at most 7 digit places before the point,
// the last significant digit at most 7 places after it.
TEST(FreeNumberText, FixedNotationLimits) {
    EXPECT_EQ(format_free_number(1200000.0F), " 1200000");  // zeros fill up to the point
    EXPECT_EQ(format_free_number(9999999.0F), " 9999999");
    EXPECT_EQ(format_free_number(0.1234567F), " .1234567");
    EXPECT_EQ(format_free_number(0.0000012F), " .0000012");  // 7th decimal place
    EXPECT_EQ(format_free_number(0.00000012F), " 1.2E-07");  // 8th decimal place
    EXPECT_EQ(format_free_number(-0.000001F), "-.000001");
}

TEST(FreeNumberText, NegativeZeroHasNoSign) {
    EXPECT_EQ(format_free_number(-0.0F), " 0");
}

// Every value the exact decimal expansion of each single (Python's Decimal)
// gives through the 16-digit and the 7- and 4-digit roundings, from the
// independent script tools/reference/number_text_reference.py (give it the
// bit patterns); the bit pattern is the value.
const BitsCase reference_cases[] = {
    // Extremes: the smallest subnormal, the edge of the normal range, the
    // largest single of either sign.
    {0x00000001U, " 1.401298E-45", " 14.01E-46"},
    {0x80000001U, "-1.401298E-45", "-14.01E-46"},
    {0x007fffffU, " 1.175494E-38", " 11.75E-39"},
    {0x00800000U, " 1.175494E-38", " 11.75E-39"},
    {0x7f7fffffU, " 3.402823E+38", " 34.03E+37"},
    {0xff7fffffU, "-3.402823E+38", "-34.03E+37"},
    // All nines carried into a new digit: the magnitude grows a power of ten,
    // which can move a value between the two notations.
    {0x358637bdU, " .000001", " 10.00E-07"},      // 9.999999974752427E-07
    {0x3089705fU, " 1E-09", " 10.00E-10"},        // 9.999999717180685E-10
    {0x33d6bf94U, " 9.999999E-08", " 10.00E-08"},  // 9.999999406318238E-08
    {0x33d6bf95U, " .0000001", " 10.00E-08"},      // 1.0000000116860974E-07
    {0x7e967699U, " 1E+38", " 10.00E+37"},        // 9.999999680285692E+37
    {0x3c23d70aU, " .01", " 10.00E-03"},          // 0.009999999776482582
    {0x3f7fffffU, " .9999999", " 10.00E-01"},      // 0.9999999403953552
    {0x3f800001U, " 1", " 10.00E-01"},            // 1.0000001192092896
    // Integers with 8 digits: a 5 in the 8th place rounds up.
    {0x4b7fffffU, " 1.677722E+07", " 16.78E+06"},  // 16777215
    {0x4b800001U, " 1.677722E+07", " 16.78E+06"},  // 16777218
    // 753.50091552734375 has 17 significant digits and ends in 5: the 16-digit
    // rounding meets an exact tie. (A search over every positive single found
    // none whose 16-digit rounding makes a 5 followed by zeros in the 8th or
    // 5th place out of a 4, the only way that step could change a text.)
    {0x443c600fU, " 753.5009", " 75.35E+01"},
    // Log-uniform in 1E-8.5 ... 1E+8.5, alternating signs.
    {0x40565cc5U, " 3.349412", " 33.49E-01"},
    {0xb4222450U, "-1.510064E-07", "-15.10E-08"},
    {0x322062b6U, " 9.33567E-09", " 93.36E-10"},
    {0xb1b140e5U, "-5.158756E-09", "-51.59E-10"},
    {0x4d6265d6U, " 2.373953E+08", " 23.74E+07"},
    {0xbdf6b283U, "-.1204577", "-12.05E-02"},
    {0x463501a7U, " 11584.41", " 11.58E+03"},
    {0xbebb1f0eU, "-.3654713", "-36.55E-02"},
    {0x3bf57985U, " 7.491293E-03", " 74.91E-04"},
    {0xc3e7a19fU, "-463.2627", "-46.33E+01"},
    {0x3a40535eU, " 7.336641E-04", " 73.37E-05"},
    {0xbd41226cU, "-4.715197E-02", "-47.15E-03"},
    {0x48904cd8U, " 295526.8", " 29.55E+04"},
    {0xc4148d49U, "-594.2076", "-59.42E+01"},
    {0x41261be2U, " 10.38181", " 10.38E+00"},
    {0xcd0c008dU, "-1.468029E+08", "-14.68E+07"},
    {0x479e7158U, " 81122.69", " 81.12E+03"},
    {0xb634035cU, "-2.682405E-06", "-26.82E-07"},
    {0x31a1d407U, " 4.709821E-09", " 47.10E-10"},
    {0xb1a3d381U, "-4.76797E-09", "-47.68E-10"},
    {0x42d6fc1aU, " 107.4924", " 10.75E+01"},
    {0xbfa29f52U, "-1.270487", "-12.70E-01"},
    {0x3324539dU, " 3.826027E-08", " 38.26E-09"},
    {0xbf9393cdU, "-1.152948", "-11.53E-01"},
    // Random bit patterns (mostly far from 1).
    {0x9379b725U, "-3.151852E-27", "-31.52E-28"},
    {0xe6b25d8dU, "-4.211535E+23", "-42.12E+22"},
    {0xf72964e7U, "-3.435722E+33", "-34.36E+32"},
    {0x261c0406U, " 5.412883E-16", " 54.13E-17"},
    {0x81bb20bbU, "-6.873992E-38", "-68.74E-39"},
    {0x8228b48fU, "-1.239451E-37", "-12.39E-38"},
    {0x29ad36e6U, " 7.692267E-14", " 76.92E-15"},
    {0x97beb0ebU, "-1.232312E-24", "-12.32E-25"},
    {0x5a9b0a86U, " 2.18201E+16", " 21.82E+15"},
    {0x117894c0U, " 1.960959E-28", " 19.61E-29"},
    {0x569bc8edU, " 8.564364E+13", " 85.64E+12"},
    {0xbf1370d6U, "-.5759405", "-57.59E-02"},
    {0x609d075cU, " 9.052091E+19", " 90.52E+18"},
    {0x09aba73dU, " 4.132402E-33", " 41.32E-34"},
    {0x5d24b6a4U, " 7.418034E+17", " 74.18E+16"},
    {0x1c0d1a59U, " 4.668704E-22", " 46.69E-23"},
    {0x78a63ff4U, " 2.697558E+34", " 26.98E+33"},
    {0x2e7f755aU, " 5.808452E-11", " 58.08E-12"},
    {0x043e400aU, " 2.23638E-36", " 22.36E-37"},
    {0x8ba91040U, "-6.512088E-32", "-65.12E-33"},
    {0x36bac8ebU, " 5.566622E-06", " 55.67E-07"},
    {0xd8109be0U, "-6.359966E+14", "-63.60E+13"},
    {0xf80539a4U, "-1.080851E+34", "-10.81E+33"},
    {0xd07b97a0U, "-1.688407E+10", "-16.88E+09"},
    {0x9892161aU, "-3.776243E-24", "-37.76E-25"},
    {0x201aff02U, " 1.312868E-19", " 13.13E-20"},
    {0x878c0fffU, "-2.107426E-34", "-21.07E-35"},
    {0x42c0bc88U, " 96.36823", " 96.37E+00"},
    {0x84c92be7U, "-4.729519E-36", "-47.30E-37"},
    {0x601f0713U, " 4.583659E+19", " 45.84E+18"},
    {0xe3241151U, "-3.026514E+21", "-30.27E+20"},
    {0x92fd42f7U, "-1.598305E-27", "-15.98E-28"},
    {0x0d587e79U, " 6.671237E-31", " 66.71E-32"},
    {0x7cfd3f64U, " 1.051949E+37", " 10.52E+36"},
    {0x86095698U, "-2.583046E-35", "-25.83E-36"},
    {0xe29537c8U, "-1.376292E+21", "-13.76E+20"},
    {0xe4c5381bU, "-2.910441E+22", "-29.10E+21"},
    {0xfc86e63bU, "-5.603499E+36", "-56.03E+35"},
    {0xf6e2eb40U, "-2.301231E+33", "-23.01E+32"},
    {0xaf454120U, "-1.794018E-10", "-17.94E-11"},
    {0x1772f24dU, " 7.850024E-25", " 78.50E-26"},
    {0x06b70391U, " 6.884219E-35", " 68.84E-36"},
    {0xa8e7be64U, "-2.572872E-14", "-25.73E-15"},
    {0x5c269652U, " 1.875605E+17", " 18.76E+16"},
    {0x1f7f355fU, " 5.40425E-20", " 54.04E-21"},
    {0xeeead034U, "-3.63356E+28", "-36.34E+27"},
    {0x7ebc8314U, " 1.252877E+38", " 12.53E+37"},
    {0x074a6b95U, " 1.522841E-34", " 15.23E-35"},
};

TEST(FreeNumberText, IndependentReference) {
    for (const auto& c : reference_cases) {
        EXPECT_EQ(format_free_number(from_bits(c.bits)), c.free_text) << std::hex << c.bits;
    }
}

// The field examples, the template's leading blank left out (print_template_number
// writes it).
const TextCase field_examples[] = {
    {0.0F, "  0.00E+00"},
    {1.0F, " 10.00E-01"},
    {1.5F, " 15.00E-01"},
    {-3.2F, "-32.00E-01"},
    {0.0123F, " 12.30E-03"},
    {123.456F, " 12.35E+01"},
    {9999.0F, " 99.99E+02"},
    {12345.0F, " 12.35E+03"},  // a half rounds up
    {99.995F, " 10.00E+01"},   // the rounding carries into a new digit
    {0.00001F, " 10.00E-06"},
    {-0.000123456F, "-12.35E-05"},
    {largest_single, " 34.03E+37"},
};

TEST(FieldNumberText, ExamplesTable) {
    for (const auto& c : field_examples) {
        EXPECT_EQ(format_field_number(c.value), c.text) << "value " << c.value;
    }
}

TEST(FieldNumberText, NegativeZeroHasNoSign) {
    EXPECT_EQ(format_field_number(-0.0F), "  0.00E+00");
}

// No calculation stores these, but a caller of the library may give them:
// the words C and Python print, read back by Python's float() and numpy;
// every NaN alike, whatever its sign and payload. Before, the digits were
// read from the letters of "inf" and "nan" and past their end.
TEST(NumberTexts, InfinitiesAndNaNAreWords) {
    const BitsCase cases[] = {
        {0x7f800000U, " inf", "       inf"},
        {0xff800000U, "-inf", "      -inf"},
        {0x7fc00000U, " nan", "       nan"},  // the quiet NaN
        {0xffc00000U, " nan", "       nan"},  // with its sign set
        {0x7f800001U, " nan", "       nan"},  // signalling, smallest payload
        {0xffffffffU, " nan", "       nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_free_number(from_bits(c.bits)), c.free_text) << std::hex << c.bits;
        EXPECT_EQ(format_field_number(from_bits(c.bits)), c.field_text) << std::hex << c.bits;
    }
}

// 10^0 sits at the boundary of p: 1 has p = 1, so x = -1; 99.99 has p = 2,
// so x = 0 with its "+" sign.
TEST(FieldNumberText, ExponentAroundZero) {
    EXPECT_EQ(format_field_number(10.0F), " 10.00E+00");
    EXPECT_EQ(format_field_number(-99.99F), "-99.99E+00");
    EXPECT_EQ(format_field_number(9.999F), " 99.99E-01");
}

TEST(FieldNumberText, IndependentReference) {
    for (const auto& c : reference_cases) {
        EXPECT_EQ(format_field_number(from_bits(c.bits)), c.field_text) << std::hex << c.bits;
    }
}

// The texts of the reference script's sweep: over a million singles spread
// over every binade of either sign, subnormals included, and those around
// the powers of ten and the rounding carries. Each line is "bits|free|field".
std::string reference_sweep() {
    const std::string command =
        "/usr/bin/python3 " NUMEROV_SOURCE_DIR "/tools/reference/number_text_reference.py --sweep";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (!pipe) return text;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, got);
    return text;
}

TEST(NumberTexts, AgreeWithTheIndependentReferenceOverASweep) {
    const std::string sweep = reference_sweep();
    ASSERT_FALSE(sweep.empty()) << "the reference did not run: /usr/bin/python3 is needed";
    std::size_t compared = 0, differing = 0, wrong_length = 0, subnormals = 0;
    std::array<bool, 512> binades{};  // sign and exponent field
    std::size_t start = 0;
    for (std::size_t end; (end = sweep.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(sweep.data() + start, end - start);
        const std::size_t bar = line.find('|', 9);
        std::uint32_t bits = 0;
        const bool readable = line.size() > 9 && line[8] == '|' && bar != std::string_view::npos &&
                              std::from_chars(line.data(), line.data() + 8, bits, 16).ptr == line.data() + 8;
        ASSERT_TRUE(readable) << line;
        const std::string_view free_text = line.substr(9, bar - 9), field_text = line.substr(bar + 1);
        const Stored value = from_bits(bits);
        ASSERT_TRUE(std::isfinite(value)) << std::hex << bits;
        const std::string free = format_free_number(value), field = format_field_number(value);
        if ((free != free_text || field != field_text) && ++differing <= 10) {
            ADD_FAILURE() << std::hex << bits << ": \"" << free << "\" \"" << field << "\", the reference \""
                          << free_text << "\" \"" << field_text << '"';
        }
        // Every value, negative or not, takes exactly 10 characters; the free
        // text at most 13 (sign, 7 digits, point, "E", sign, two digits).
        if ((field.size() != 10U || free.size() > 13U) && ++wrong_length <= 10) {
            ADD_FAILURE() << std::hex << bits << ": \"" << free << "\" \"" << field << "\" are too long";
        }
        ++compared;
        binades[bits >> 23] = true;
        subnormals += (bits & 0x7f800000U) == 0 && (bits & 0x007fffffU) != 0;
    }
    EXPECT_EQ(start, sweep.size()) << "the last line is complete";
    EXPECT_EQ(differing, 0U) << "of " << compared;
    EXPECT_EQ(wrong_length, 0U);
    EXPECT_GE(compared, 1000000U);
    for (std::uint32_t binade = 0; binade < 512; ++binade) {
        const bool infinities = (binade & 0xffU) == 0xffU;
        EXPECT_EQ(binades[binade], !infinities) << "sign and exponent field " << std::hex << binade;
    }
    EXPECT_GE(subnormals, 1000U);
}

}  // namespace
}  // namespace numerov
