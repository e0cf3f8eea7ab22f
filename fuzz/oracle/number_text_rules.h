#pragma once
// The free number text and the field text of a single by the rules alone:
// the exact decimal expansion of the value, rounded in the steps the rules
// give, each on a string of digits.
#include <cstdint>
#include <cstring>
#include <string>

#include "oracle/natural.h"

namespace oracle {

// A magnitude as 0.digits x 10^point; digits has no leading zero.
struct DecimalDigits {
    std::string digits;
    int point = 0;
};

// The exact decimal expansion of a finite, non-zero |value|.
inline DecimalDigits exact_decimal(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    // |value| = significand x 2^exponent
    const std::uint64_t significand = biased == 0 ? fraction : (fraction | 0x800000u);
    const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;

    DecimalDigits result;
    if (exponent >= 0) {
        result.digits = Natural(significand).shifted_left(exponent).decimal();
        result.point = static_cast<int>(result.digits.size());
    } else {
        // m / 2^j = m x 5^j / 10^j; 5^13 is the largest power of 5 in a limb.
        Natural scaled(significand);
        int fives = -exponent;
        for (; fives >= 13; fives -= 13) scaled = scaled * Natural(1220703125u);
        for (; fives > 0; --fives) scaled = scaled * Natural(5u);
        result.digits = scaled.decimal();
        result.point = static_cast<int>(result.digits.size()) + exponent;
    }
    return result;
}

// Adds one unit in the last place; all nines become a single 1 further left.
inline void add_one_unit(DecimalDigits& number) {
    std::size_t i = number.digits.size();
    while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
    if (i == 0) {
        number.digits = "1";
        ++number.point;
    } else {
        ++number.digits[i - 1];
    }
}

inline void drop_trailing_zeros(DecimalDigits& number) {
    while (number.digits.size() > 1 && number.digits.back() == '0') number.digits.pop_back();
}

// The exact expansion to 16 significant digits, to nearest. (A tie needs an
// expansion of exactly 17 digits; whichever way it goes changes only the
// 16th digit without a carry, which no later step looks at, so ties go to
// even here without loss.)
inline DecimalDigits sixteen_digits(float value) {
    DecimalDigits number = exact_decimal(value);
    if (number.digits.size() > 16) {
        const std::string rest = number.digits.substr(16);
        number.digits.resize(16);
        const bool over_half =
            rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool half = rest[0] == '5' && !over_half;
        if (over_half || (half && (number.digits.back() - '0') % 2 == 1)) add_one_unit(number);
    }
    drop_trailing_zeros(number);
    return number;
}

// Keeps `count` digits, looking at the next digit alone.
inline void keep_digits(DecimalDigits& number, std::size_t count) {
    if (number.digits.size() > count) {
        const bool up = number.digits[count] >= '5';
        number.digits.resize(count);
        if (up) add_one_unit(number);
    }
    drop_trailing_zeros(number);
}

inline void append_exponent(std::string& text, int x) {
    text += 'E';
    text += x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    text += std::to_string(magnitude / 10);
    text += std::to_string(magnitude % 10);
}

// The infinities and NaN, told by their bits: exponent all ones, then the
// fraction; words as C and Python print them, after the sign position, and
// in the field right-aligned in its 10 characters.
inline std::string non_finite_word(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x7FFFFFFFu) > 0x7F800000u) return "nan";
    return (bits >> 31) != 0 ? "-inf" : "inf";
}

inline bool is_non_finite(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0x7F800000u;
}

inline std::string expected_free_number(float value) {
    if (is_non_finite(value)) {
        const std::string word = non_finite_word(value);
        return word[0] == '-' ? word : " " + word;
    }
    if (value == 0) return " 0";
    std::string text = value < 0 ? "-" : " ";
    DecimalDigits number = sixteen_digits(value);
    keep_digits(number, 7);
    const std::string& d = number.digits;
    const int n = static_cast<int>(d.size());
    const int e = number.point - n;  // value = D x 10^e
    const int k = n + e;
    if (e >= -7 && k <= 7) {
        if (k >= n) {
            text += d + std::string(static_cast<std::size_t>(k - n), '0');
        } else if (k > 0) {
            text += d.substr(0, static_cast<std::size_t>(k)) + "." + d.substr(static_cast<std::size_t>(k));
        } else {
            text += "." + std::string(static_cast<std::size_t>(-k), '0') + d;
        }
    } else {
        text += d.substr(0, 1);
        if (n > 1) text += "." + d.substr(1);
        append_exponent(text, e + n - 1);
    }
    return text;
}

inline std::string expected_field_number(float value) {
    if (is_non_finite(value)) {
        const std::string word = non_finite_word(value);
        return std::string(10 - word.size(), ' ') + word;
    }
    if (value == 0) return "  0.00E+00";
    DecimalDigits number = sixteen_digits(value);
    keep_digits(number, 4);
    std::string d = number.digits;
    d.resize(4, '0');
    std::string text = value < 0 ? "-" : " ";
    text += d.substr(0, 2) + "." + d.substr(2, 2);
    // 10^(p-1) <= rounded |v| < 10^p, so p is the count of digits before the point.
    append_exponent(text, number.point - 2);
    return text;
}

}  // namespace oracle
