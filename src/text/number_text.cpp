#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace numerov {

namespace {

// A value no calculation stores (storing one faults) but that a caller of
// the library may hand over: written as Python and C write it, so that a
// reader of the file, numpy's or Python's float(), takes it back. The field
// keeps its 10 characters, right-aligned like the numbers of its column.
std::string non_finite_text(Stored value, std::size_t width) {
    const char* const word = std::isnan(value) ? "nan" : std::signbit(value) ? "-inf" : "inf";
    std::string text(word);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The significant digits of a magnitude: value = 0.d[0]d[1]... x 10^point,
// i.e. `point` digits stand before the decimal point. Digits are 0 ... 9,
// not characters.
struct Digits {
    int digit[16] = {};
    int count = 0;
    int point = 0;
};

// The 16 significant digits of |value| taken exactly as a double, rounded to
// nearest, trailing zeros dropped. Requires value != 0 and finite. Both
// to_chars and the C library's printf round the exact binary value, ties to
// even; to_chars does it at a quarter of the cost, where the C++ library
// has it (a C++ library without it, as the WebAssembly build's, gets
// printf).
Digits sixteen_digits(Stored value) {
    char text[32];
    // "d.ddddddddddddddde+XX": 16 digits, then the exponent of the first one.
    const double magnitude = std::fabs(static_cast<double>(value));
#if defined(__cpp_lib_to_chars)
    const auto written =
        std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 15);
    *written.ptr = '\0';
#else
    std::snprintf(text, sizeof text, "%.15e", magnitude);
#endif
    Digits result;
    // Only a finite value gets here, whose text is all digits in the form
    // above; anything else would be read as digits beyond what was written.
    if (text[0] < '0' || text[0] > '9' || text[1] != '.' || text[17] != 'e') return result;
    result.digit[0] = text[0] - '0';
    for (int i = 1; i < 16; ++i) result.digit[i] = text[i + 1] - '0';
    int exponent = 0;
    const char* p = text + 18;  // sign of the exponent
    const bool negative = *p == '-';
    for (++p; *p != '\0'; ++p) exponent = exponent * 10 + (*p - '0');
    result.point = (negative ? -exponent : exponent) + 1;
    result.count = 16;
    while (result.count > 1 && result.digit[result.count - 1] == 0) --result.count;
    return result;
}

// Keeps the first `keep` digits, adding one unit to the last kept one when
// the next digit alone is 5 or more; carries through 9s, and all nines
// become a single 1 one place further left. Trailing zeros are dropped.
void round_to(Digits& digits, int keep) {
    if (digits.count <= keep) return;
    const bool up = digits.digit[keep] >= 5;
    digits.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits.digit[i] == 9) {
            digits.digit[i] = 0;
            --i;
        }
        if (i < 0) {
            digits.digit[0] = 1;
            digits.count = 1;
            ++digits.point;
        } else {
            ++digits.digit[i];
        }
    }
    while (digits.count > 1 && digits.digit[digits.count - 1] == 0) --digits.count;
}

char digit_char(int digit) { return static_cast<char>('0' + digit); }

// "E", the sign of the exponent and its two digits; |exponent| < 100.
void append_exponent(std::string& text, int exponent) {
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) text += digit_char(magnitude / 100);
    text += digit_char(magnitude / 10 % 10);
    text += digit_char(magnitude % 10);
}

}  // namespace

std::string format_free_number(Stored value) {
    std::string text;
    if (value == 0) {
        text = " 0";
        return text;
    }
    if (!std::isfinite(value)) return non_finite_text(value, 4);
    text += std::signbit(value) ? '-' : ' ';
    Digits digits = sixteen_digits(value);
    round_to(digits, 7);
    // value = D x 10^e with D the n digits as an integer; k = n + e digits
    // stand before the point.
    const int n = digits.count;
    const int k = digits.point;
    const int e = k - n;
    if (e >= -7 && k <= 7) {
        if (k >= n) {
            for (int i = 0; i < n; ++i) text += digit_char(digits.digit[i]);
            text.append(static_cast<std::size_t>(k - n), '0');
        } else if (k > 0) {
            for (int i = 0; i < k; ++i) text += digit_char(digits.digit[i]);
            text += '.';
            for (int i = k; i < n; ++i) text += digit_char(digits.digit[i]);
        } else {
            text += '.';
            text.append(static_cast<std::size_t>(-k), '0');
            for (int i = 0; i < n; ++i) text += digit_char(digits.digit[i]);
        }
    } else {
        text += digit_char(digits.digit[0]);
        if (n > 1) {
            text += '.';
            for (int i = 1; i < n; ++i) text += digit_char(digits.digit[i]);
        }
        append_exponent(text, k - 1);
    }
    return text;
}

std::string format_field_number(Stored value) {
    std::string text;
    if (value == 0) {
        text = "  0.00E+00";
        return text;
    }
    if (!std::isfinite(value)) return non_finite_text(value, 10);
    Digits digits = sixteen_digits(value);
    round_to(digits, 4);
    // The rounded magnitude is d1 d2 . d3 d4 x 10^x, with 10^(point - 1) <=
    // magnitude < 10^point, so x = point - 2.
    text += std::signbit(value) ? '-' : ' ';
    text += digit_char(digits.digit[0]);
    text += digit_char(digits.count > 1 ? digits.digit[1] : 0);
    text += '.';
    text += digit_char(digits.count > 2 ? digits.digit[2] : 0);
    text += digit_char(digits.count > 3 ? digits.digit[3] : 0);
    append_exponent(text, digits.point - 2);
    return text;
}

}  // namespace numerov
