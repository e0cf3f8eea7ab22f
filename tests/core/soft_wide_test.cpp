// The software extended format against the x87 hardware: every operation on
// random and edge operands, the bit patterns compared. The exponential and
// the logarithm against a binary128 reference rounded to 64 bits.
#include "core/soft_wide.h"

#include <gtest/gtest.h>
#if __has_include(<quadmath.h>)
#include <quadmath.h>
#else
// libquadmath's header comes with GCC alone; clang links the same library.
extern "C" {
__float128 expq(__float128);
__float128 fabsq(__float128);
__float128 floorq(__float128);
__float128 frexpq(__float128, int*);
__float128 ldexpq(__float128, int);
__float128 logq(__float128);
}
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace numerov {
namespace {

// Stops the build where long double is another format, since the helpers below copy its bytes as a
// 64-bit significand followed by sign and exponent.
static_assert(std::numeric_limits<long double>::digits == 64, "the reference is the x87 format");

SoftWide soft(long double x) {
    SoftWide::Bits bits;
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return SoftWide::from_bits(bits);
}

SoftWide::Bits native_bits(long double x) { return soft(x).bits(); }

std::string describe(long double x) {
    const SoftWide::Bits b = native_bits(x);
    char text[80];
    // 21 significant digits are enough to tell any two 64-bit significands apart. 1.0L prints as
    // 3fff:8000000000000000 (1).
    std::snprintf(text, sizeof text, "%04x:%016llx (%.21Lg)", b.sign_exponent,
                  static_cast<unsigned long long>(b.significand), x);
    return text;
}

std::string describe(SoftWide w) {
    // The reverse of soft(): starting from 0 gives the padding bytes a value before the ten
    // meaningful ones are copied in.
    long double x = 0;
    const SoftWide::Bits b = w.bits();
    std::memcpy(&x, &b.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &b.sign_exponent, 2);
    return describe(x);
}

// NaNs compare as NaNs; every other result bit for bit.
::testing::AssertionResult same(SoftWide got, long double expected) {
    // Comparing bits also tells +0 from -0, which == would not. The bits of a NaN are left out of
    // the comparison.
    if (std::isnan(expected) ? got.is_nan() : got.bits() == native_bits(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << describe(got) << ", expected " << describe(expected);
}

// Edge operands: zeros, the ends of the ranges (extended and single), powers
// of two, values near 1 and at halfway patterns, infinities and NaN.
std::vector<long double> edge_values() {
    const long double inf = std::numeric_limits<long double>::infinity();
    // Several entries test the rounding to single. 0x1.ffffffp127 lies midway between the largest
    // single and 2^128 and goes to infinity, while the value one place below it goes to the
    // largest single. 0x1.000001p0 is midway between 1 and 1 + 2^-23 and goes to the even 1;
    // 0x1.000003p0 is midway too but goes up to 0x1.000004p0. 2^-150 is half the smallest single
    // and goes to 0.
    std::vector<long double> v = {0.0L,
                                  1.0L,
                                  2.0L,
                                  3.0L,
                                  0.5L,
                                  0.1L,
                                  1.0L / 3,
                                  255.0L,
                                  639.0L,
                                  1000.0L,
                                  std::numeric_limits<long double>::max(),
                                  std::numeric_limits<long double>::min(),
                                  std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::min() / 3,
                                  std::numeric_limits<long double>::epsilon(),
                                  1 + std::numeric_limits<long double>::epsilon(),
                                  1 - std::numeric_limits<long double>::epsilon() / 2,
                                  static_cast<long double>(std::numeric_limits<float>::max()),
                                  static_cast<long double>(std::numeric_limits<float>::min()),
                                  static_cast<long double>(std::numeric_limits<float>::denorm_min()),
                                  std::nextafterl(static_cast<long double>(std::numeric_limits<float>::max()), inf),
                                  0x1.ffffffp127L,
                                  0x1.fffffefffffffffep127L,
                                  0x1.000001p0L,
                                  0x1.0000010000000002p0L,
                                  0x1.0000030000000000p0L,
                                  0x1p-150L,
                                  0x1.0000000000000002p-150L,
                                  0x1.8p-149L,
                                  0x1.fffffcp-127L,
                                  0x1.fffffep-127L,
                                  11356.5L,
                                  -11399.0L,
                                  -11355.0L,
                                  75.0L,
                                  inf,
                                  std::numeric_limits<long double>::quiet_NaN()};
    // The count is taken before the loop, because v grows inside it. Each value gets its negative,
    // so 37 entries become 74, with both zeros among them.
    const std::size_t count = v.size();
    for (std::size_t i = 0; i < count; ++i) v.push_back(-v[i]);
    return v;
}

// Random operands: uniform bit patterns (all exponents) and values of
// moderate size with random significands, as the formulas meet them.
std::vector<long double> random_values(int count, std::uint64_t seed) {
    // The seed is fixed by the caller, so a failing operand comes back in the next run.
    std::mt19937_64 random(seed);
    std::vector<long double> v;
    for (int i = 0; i < count; ++i) {
        SoftWide::Bits bits;
        // Bit 63 is the stored leading 1, which the format requires for every exponent but 0.
        bits.significand = random() | (std::uint64_t{1} << 63);
        if (i % 3 == 0) {
            // The remainder stops at 0x7FFE, so no infinity or NaN arises here; edge_values()
            // supplies those.
            bits.sign_exponent = static_cast<std::uint16_t>(random() % 0x7FFF | (random() & 0x8000));
            // With exponent 0 the leading bit is cleared, which makes the value subnormal.
            if ((bits.sign_exponent & 0x7FFF) == 0) bits.significand &= ~(std::uint64_t{1} << 63);
        } else {
            // 16383 stands for 2^0, so these magnitudes run from 2^-40 to just below 2^40.
            bits.sign_exponent = static_cast<std::uint16_t>((16383 - 40 + random() % 80) | (random() & 0x8000));
        }
        // Clears up to 63 low bits. The leading bit of a normal value survives even the largest
        // shift, and short significands make exact results and ties more frequent.
        if (i % 7 == 0) bits.significand &= ~std::uint64_t{0} << (random() % 64);  // short significands
        long double x = 0;
        std::memcpy(&x, &bits.significand, 8);
        std::memcpy(reinterpret_cast<char*>(&x) + 8, &bits.sign_exponent, 2);
        v.push_back(x);
    }
    return v;
}

std::vector<long double> operands() {
    std::vector<long double> v = edge_values();
    // Kept to 600 because the arithmetic test pairs each operand with every other: 74 + 600 = 674
    // values make 454276 pairs.
    const std::vector<long double> r = random_values(600, 1);
    v.insert(v.end(), r.begin(), r.end());
    return v;
}

// Covers ordered pairs, so each operand stands on both sides, and also meets itself, where a - a
// and a / a have results of their own.
TEST(SoftWide, ArithmeticMatchesTheHardwareBitForBit) {
    const std::vector<long double> v = operands();
    for (long double a : v) {
        for (long double b : v) {
            // volatile makes the compiler load the operands and do the arithmetic at run time, so
            // the hardware gives the expected value and not constant folding.
            const volatile long double va = a, vb = b;
            ASSERT_TRUE(same(soft(a) + soft(b), va + vb)) << describe(a) << " + " << describe(b);
            ASSERT_TRUE(same(soft(a) - soft(b), va - vb)) << describe(a) << " - " << describe(b);
            ASSERT_TRUE(same(soft(a) * soft(b), va * vb)) << describe(a) << " * " << describe(b);
            ASSERT_TRUE(same(soft(a) / soft(b), va / vb)) << describe(a) << " / " << describe(b);
            ASSERT_EQ(soft(a) < soft(b), va < vb) << describe(a) << " < " << describe(b);
            ASSERT_EQ(soft(a) <= soft(b), va <= vb) << describe(a) << " <= " << describe(b);
            // Unlike same(), this has to find +0 and -0 equal and a NaN unequal to everything,
            // itself included.
            ASSERT_EQ(soft(a) == soft(b), va == vb) << describe(a) << " == " << describe(b);
            ASSERT_EQ(soft(a) > soft(b), va > vb) << describe(a) << " > " << describe(b);
        }
    }
}

TEST(SoftWide, OneOperandFunctionsMatchTheHardware) {
    std::vector<long double> v = operands();
    // Quarter steps from -150 to 150 reach whole numbers, halves and both signs: -0.25 has the
    // floor -1 but converts to the integer 0.
    for (int i = -600; i <= 600; ++i) v.push_back(i * 0.25L);
    const std::vector<long double> r = random_values(20000, 3);
    v.insert(v.end(), r.begin(), r.end());
    for (long double a : v) {
        const volatile long double va = a;
        ASSERT_TRUE(same(sqrt(soft(a)), sqrtl(va))) << "sqrt " << describe(a);
        ASSERT_TRUE(same(floor(soft(a)), floorl(va))) << "floor " << describe(a);
        ASSERT_TRUE(same(-soft(a), -va)) << "- " << describe(a);
        // To single: straight from 64 bits, subnormals kept.
        const float single = static_cast<float>(va);
        // Rounding must happen once. By way of a double, 0x1.0000010000000002p0 would first become
        // 0x1.000001p0, a tie, and then 1, while the right single is 0x1.000002p0.
        const float got = soft(a).to_single();
        if (std::isnan(single)) {
            ASSERT_TRUE(std::isnan(got)) << describe(a);
        } else {
            // The bits are compared so that a negative value too small for a single has to give -0
            // and not +0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(single)) << describe(a);
            // And back, exactly.
            ASSERT_TRUE(same(SoftWide(single), static_cast<long double>(single))) << single;
        }
        // Converting a value outside the range of int is undefined in C++, so the comparison keeps
        // below 2e9, under the limit of 2147483647.
        if (std::isfinite(a) && std::fabs(a) < 2e9L) {
            ASSERT_EQ(static_cast<int>(soft(a)), static_cast<int>(va)) << describe(a);
        }
    }
}

TEST(SoftWide, IntegersConvertExactly) {
    // The smallest int is written as a difference because 2147483648 itself does not fit an int.
    // Its magnitude does not fit either, so a conversion that negates within int would go wrong
    // here.
    for (int i : {0, 1, -1, 2, 3, 255, 639, 32767, -32768, 2147483647, -2147483647 - 1}) {
        EXPECT_TRUE(same(SoftWide(i), static_cast<long double>(i))) << i;
    }
}

TEST(SoftWide, SinglesRoundTripThroughEveryExponent) {
    // Every single exponent, with random significands: exact to the wide
    // format and back.
    std::mt19937 random(4);
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
        for (int i = 0; i < 64; ++i) {
            // The mask keeps the sign and the 23 fraction bits, and the exponent goes in between.
            // Exponent 0 gives zeros and subnormals, 127 gives values from 1 to below 2, and 255
            // gives infinities or NaNs.
            const std::uint32_t bits = (random() & 0x807FFFFF) | (exponent << 23);
            const float f = std::bit_cast<float>(bits);
            if (std::isnan(f)) {
                ASSERT_TRUE(SoftWide(f).is_nan());
                continue;
            }
            // The value is checked in the wide format as well, since two errors that cancel would
            // pass the round trip alone.
            ASSERT_TRUE(same(SoftWide(f), static_cast<long double>(f))) << bits;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(SoftWide(f).to_single()), bits);
        }
    }
}

// e^x or ln x in binary128 (113 bits), rounded to 64: the reference where the
// rounding is clear. False where the binary128 value lies within a few of its
// last places of a 64-bit rounding boundary (there its own error could
// decide), or beyond the normal range.
bool reference(__float128 value, long double& rounded) {
    // `close` is measured in units of the 64th bit. After scaling, 113 - 64 = 49 bits stand behind
    // the point, so 2^-45 is 16 last places of the binary128 value.
    const __float128 half = 0.5L, close = 0x1p-45L;
    // Written as a negated condition so that a NaN is turned away too. The limits lie inside the
    // normal range of the x87 format, where a result has all its 64 bits.
    if (!(fabsq(value) < static_cast<__float128>(1e4930L) && fabsq(value) > static_cast<__float128>(1e-4930L)))
        return false;
    int e = 0;
    const __float128 f = frexpq(value, &e);                 // |f| in [1/2, 1)
    const __float128 scaled = ldexpq(fabsq(f), 64);         // 64 bits left of the point
    const __float128 whole = floorq(scaled);
    const __float128 fraction = scaled - whole;             // exact
    // Values next to a whole number are turned away along with those next to a half, so an exact
    // result such as e^0 = 1 gets no reference.
    if (fabsq(fraction - half) < close || fraction < close || fraction > 1 - close) return false;
    // Ties cannot reach this line, so a plain comparison with one half decides the rounding.
    __float128 r = fraction > half ? whole + 1 : whole;
    // Undoes the scaling. For e = 2.718... the exponent is 2, so the whole number is multiplied by
    // 2^-62, the spacing of 64-bit values between 2 and 4.
    r = ldexpq(r, e - 64);
    rounded = static_cast<long double>(value < 0 ? -r : r);  // exact: 64 bits at most
    return true;
}

std::vector<long double> exponential_arguments() {
    std::vector<long double> v;
    std::mt19937_64 random(5);
    // 11350 keeps e^x inside the limits of reference(), which are reached near 11351.7. The tiny
    // range gives results next to 1.
    std::uniform_real_distribution<double> wide(-11350, 11350), narrow(-40, 40), tiny(-1e-5, 1e-5);
    for (int i = 0; i < 40000; ++i) {
        const double d = i % 3 == 0 ? wide(random) : i % 3 == 1 ? narrow(random) : tiny(random);
        // A full 64-bit significand: perturb the low bits.
        long double x = d;
        // Adds less than 2^-55 of x, under half a last place of the double, so x stays next to d
        // while the bits a double cannot hold get filled.
        x += x * 0x1p-55L * static_cast<long double>(random() % 2048) / 2048;
        v.push_back(x);
    }
    // The arguments of the grid, the normalisation and the seeds: i / 100.
    for (int i = -2100; i <= 2100; ++i) v.push_back(static_cast<long double>(i) / 100);
    // The large arguments lie about the ends of the range: e^11356 is still finite and e^11357 is
    // not, e^-11380 is subnormal, and e^-11399.5 is just under 2^-16446, half the smallest value,
    // and so rounds to 0.
    for (long double x : {0.0L, -0.0L, 1.0L, -1.0L, 0x1p-70L, -0x1p-70L, 0x1p-63L, -0x1p-63L, 0.6931471805599453094L,
                          11356.0L, 11357.0L, -11355.0L, -11380.0L, -11398.0L, -11399.5L, 1e-4000L})
        v.push_back(x);
    return v;
}

TEST(SoftWide, ExponentialIsCorrectlyRounded) {
    int checked = 0, differs_from_expl = 0;
    for (long double x : exponential_arguments()) {
        const SoftWide got = exp(soft(x));
        long double expected = 0;
        if (reference(expq(static_cast<__float128>(x)), expected)) {
            ++checked;
            ASSERT_TRUE(same(got, expected)) << "exp " << describe(x);
        }
        // Where the two differ, the reference decides for the software form.
        if (!same(got, expl(x))) {
            ++differs_from_expl;
            ASSERT_TRUE(reference(expq(static_cast<__float128>(x)), expected) && same(got, expected))
                << "exp " << describe(x) << ": software " << describe(got) << ", expl " << describe(expl(x));
        }
    }
    // Keeps the test from passing with hardly anything compared, should reference() turn away too
    // many of the 44217 arguments.
    EXPECT_GT(checked, 40000);
    std::printf("e^x differs from expl at %d of %d arguments\n", differs_from_expl, checked);
    RecordProperty("differs_from_expl", differs_from_expl);
}

// Next to a rounding boundary, worked by hand from the series:
// e^(2^-64) = 1 + 2^-64 + 2^-129 + ..., just above the midpoint of 1 and
// 1 + 2^-63; e^(-2^-65) = 1 - 2^-65 + 2^-131 - ..., just above the midpoint
// of 1 - 2^-64 and 1.
TEST(SoftWide, ExponentialNextToAMidpoint) {
    // Only the term 2^-129 lifts the result off the tie. An exponential that stopped at 1 + 2^-64
    // would round to the even neighbour 1.
    EXPECT_TRUE(same(exp(soft(0x1p-64L)), 1 + 0x1p-63L));
    EXPECT_TRUE(same(exp(soft(-0x1p-65L)), 1.0L));
    EXPECT_TRUE(same(exp(soft(-0x1p-64L)), 1 - 0x1p-64L));  // 1 - 2^-64 + 2^-129: nearest 1 - 2^-64
}

TEST(SoftWide, ExponentialAtTheEndsOfTheRange) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_TRUE(same(exp(soft(inf)), inf));
    // same() compares bits, so the result has to be +0.
    EXPECT_TRUE(same(exp(soft(-inf)), 0.0L));
    EXPECT_TRUE(exp(soft(std::numeric_limits<long double>::quiet_NaN())).is_nan());
    EXPECT_TRUE(same(exp(soft(11357.3L)), inf));     // e^11357.3 > 1.19e4932
    EXPECT_TRUE(same(exp(soft(-11500.0L)), 0.0L));   // far below 2^-16446
    // Subnormal results: e^-11390 = 2^-16432.6..., on a grid of 2^-16445.
    for (long double x : {-11360.0L, -11390.0L, -11395.5L, -11398.0L, -11398.8L}) {
        // These results lie below the limit of reference(), so expl is the standard here. Few bits
        // are left: e^-11398 is about 2.24 steps of 2^-16445 and has to become 2 of them.
        EXPECT_TRUE(same(exp(soft(x)), expl(x))) << describe(x);
    }
}

std::vector<long double> logarithm_arguments() {
    std::vector<long double> v = random_values(20000, 6);
    std::mt19937_64 random(7);
    // The shift leaves 44 random bits, so the argument is 1 plus a multiple of 2^-60 below 2^-16.
    // The logarithm is then about as small as that distance, and an absolute error that is
    // harmless elsewhere would spoil its leading bits.
    for (int i = 0; i < 20000; ++i) {
        // Near 1, where the result is small.
        const long double d = 1 + static_cast<long double>(static_cast<std::int64_t>(random() >> 20)) * 0x1p-60L;
        v.push_back(d);
    }
    for (long double x : {1.0L, 2.0L, 0.5L, 1 + 0x1p-63L, 1 - 0x1p-64L, 10.0L, 401.0L,
                          std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::max()})
        v.push_back(x);
    return v;
}

TEST(SoftWide, LogarithmIsCorrectlyRounded) {
    int checked = 0;
    for (long double x : logarithm_arguments()) {
        // random_values() also yields negative numbers, which have no real logarithm and are
        // passed over.
        if (!(x > 0) || !std::isfinite(x)) continue;
        long double expected = 0;
        // ln 1 is exactly 0, which reference() turns away as below its range, so it is checked
        // directly and has to be +0.
        if (x == 1) {
            EXPECT_TRUE(same(log(soft(x)), 0.0L));
        } else if (reference(logq(static_cast<__float128>(x)), expected)) {
            ++checked;
            ASSERT_TRUE(same(log(soft(x)), expected)) << "log " << describe(x);
        }
    }
    // Shows that the loop compared a large number of values and did not skip most of them.
    EXPECT_GT(checked, 30000);
    EXPECT_TRUE(same(log(soft(0.0L)), -std::numeric_limits<long double>::infinity()));
    EXPECT_TRUE(log(soft(-1.0L)).is_nan());
}

}  // namespace
}  // namespace numerov
