#pragma once
// The nearest IEEE binary value of an exact positive fraction, ties to even,
// with gradual underflow, worked out on exact integers alone.
#include <cstdint>

#include "oracle/natural.h"

namespace oracle {

struct BinaryFormat {
    int precision;         // significand bits, the leading one included
    int lowest_exponent;   // the weight of the last bit of a subnormal
    int overflow_exponent; // values of 2^this and above are infinite
};

constexpr BinaryFormat binary32{24, -149, 128};
constexpr BinaryFormat binary64{53, -1074, 1024};

// significand x 2^exponent, or an overflow.
struct Rounded {
    bool overflow = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

// x 2^bits for a bit count of either sign, as the pair (numerator, denominator).
inline void scale_by_power_of_two(Natural& numerator, Natural& denominator, int bits) {
    if (bits >= 0) numerator = numerator.shifted_left(bits);
    else denominator = denominator.shifted_left(-bits);
}

// The value numerator / denominator (> 0) rounded to the format.
inline Rounded round_to_binary(const Natural& numerator, const Natural& denominator,
                               BinaryFormat format) {
    Rounded result;
    if (numerator.is_zero()) return result;

    // E with 2^E <= value < 2^(E+1): the bit lengths give it to within one.
    int top = numerator.bit_length() - denominator.bit_length();
    {
        Natural n = numerator, d = denominator;
        scale_by_power_of_two(d, n, top);  // compares value with 2^top
        if (compare(n, d) < 0) --top;
    }
    // The weight of the last significand bit, never below the subnormal one.
    int exponent = top - (format.precision - 1);
    if (exponent < format.lowest_exponent) exponent = format.lowest_exponent;

    // quotient = floor(value / 2^exponent) < 2^precision, found bit by bit.
    Natural n = numerator, d = denominator;
    scale_by_power_of_two(n, d, -exponent);
    std::uint64_t quotient = 0;
    for (int bit = format.precision; bit >= 0; --bit) {
        const std::uint64_t candidate = quotient | (std::uint64_t{1} << bit);
        if (compare(d * Natural(candidate), n) <= 0) quotient = candidate;
    }
    // Half a unit: 2n against (2q + 1) d.
    const int half = compare(n * Natural(2), d * Natural(2 * quotient + 1));
    if (half > 0 || (half == 0 && (quotient & 1) != 0)) ++quotient;
    if (quotient == (std::uint64_t{1} << format.precision)) {
        quotient >>= 1;
        ++exponent;
    }
    int length = 0;
    for (std::uint64_t q = quotient; q != 0; q >>= 1) ++length;
    if (length + exponent > format.overflow_exponent) {
        result.overflow = true;
        return result;
    }
    result.significand = quotient;
    result.exponent = exponent;
    return result;
}

}  // namespace oracle
