#pragma once
// A number answer read by the rules alone: blanks mean nothing anywhere, the
// rest must be a decimal form, and its exact value is rounded to the nearest
// double and that to the nearest single.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "oracle/binary_rounding.h"

namespace oracle {

struct ExpectedNumber {
    enum class Outcome { Accepted, Refused, Overflow };
    Outcome outcome = Outcome::Refused;
    float value = 0;  // when accepted; a zero may be of either sign
};

inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

inline ExpectedNumber expected_number_answer(std::string_view line) {
    using Outcome = ExpectedNumber::Outcome;
    std::string form;
    for (char c : line)
        if (c != ' ') form += c;

    // [sign] digits-with-at-most-one-point [letter [sign] digits]
    std::size_t at = 0;
    const auto next_is = [&](std::string_view set) {
        return at < form.size() && set.find(form[at]) != std::string_view::npos;
    };
    bool negative = false;
    if (next_is("+-")) negative = form[at++] == '-';
    std::string whole, fraction;
    while (at < form.size() && is_decimal_digit(form[at])) whole += form[at++];
    if (next_is(".")) {
        ++at;
        while (at < form.size() && is_decimal_digit(form[at])) fraction += form[at++];
    }
    long long exponent = 0;
    if (next_is("EeDd")) {
        ++at;
        bool exponent_negative = false;
        if (next_is("+-")) exponent_negative = form[at++] == '-';
        while (at < form.size() && is_decimal_digit(form[at])) {
            exponent = std::min(exponent * 10 + (form[at++] - '0'), 32767LL);
        }
        if (exponent_negative) exponent = -exponent;
    }
    if (at != form.size()) return {Outcome::Refused, 0};

    // The first 18 significant digits count, the later ones as zeros.
    const std::string digits = whole + fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {Outcome::Accepted, 0};
    const std::size_t counted = std::min<std::size_t>(digits.size() - first, 18);
    const std::string kept = digits.substr(first, counted);
    // value = kept x 10^power
    const long long power = static_cast<long long>(digits.size() - first - counted) -
                            static_cast<long long>(fraction.size()) + exponent;
    const long long magnitude = power + static_cast<long long>(kept.size());  // value < 10^magnitude
    // Beyond 10^400 no double; below 10^-400 less than half the least double.
    if (magnitude > 400) return {Outcome::Overflow, 0};
    if (magnitude < -400) return {Outcome::Accepted, negative ? -0.0f : 0.0f};

    Natural numerator(std::stoull(kept)), denominator(1);
    if (power >= 0) numerator = numerator.times_power_of_ten(static_cast<int>(power));
    else denominator = denominator.times_power_of_ten(static_cast<int>(-power));
    const Rounded as_double = round_to_binary(numerator, denominator, binary64);
    if (as_double.overflow) return {Outcome::Overflow, 0};

    Natural double_numerator(as_double.significand), double_denominator(1);
    scale_by_power_of_two(double_numerator, double_denominator, as_double.exponent);
    const Rounded as_single = round_to_binary(double_numerator, double_denominator, binary32);
    if (as_single.overflow) return {Outcome::Overflow, 0};
    // Exact: the significand has at most 24 bits and the exponent is in range.
    const float magnitude_value =
        std::ldexp(static_cast<float>(as_single.significand), as_single.exponent);
    return {Outcome::Accepted, negative ? -magnitude_value : magnitude_value};
}

}  // namespace oracle
