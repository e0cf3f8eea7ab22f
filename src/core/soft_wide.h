#pragma once
// The x87 extended format in software: a 64-bit significand with an explicit
// leading bit, a 15-bit exponent (bias 16383) with its subnormals, infinities
// and NaN, every result rounded to nearest, ties to even. It computes the
// values long double computes on x86, bit for bit, on targets whose own long
// double is something else (WebAssembly's is binary128), using nothing but
// integer arithmetic.
#include <bit>
#include <compare>
#include <cstdint>

namespace numerov {

class SoftWide {
public:
    // The bit layout of the x87 format: significand, then sign and exponent.
    struct Bits {
        std::uint64_t significand = 0;
        std::uint16_t sign_exponent = 0;
        friend bool operator==(const Bits&, const Bits&) = default;
    };

    constexpr SoftWide() = default;
    constexpr SoftWide(int value) {  // NOLINT: exact, as the built-in promotion
        m_negative = value < 0;
        const std::uint64_t magnitude =
            m_negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                       : static_cast<std::uint64_t>(value);
        set_integer(magnitude);
    }
    constexpr SoftWide(float value) {  // NOLINT: exact, as the built-in promotion
        const auto bits = std::bit_cast<std::uint32_t>(value);
        m_negative = (bits >> 31) != 0;
        const int exponent = static_cast<int>((bits >> 23) & 0xFF);
        const std::uint64_t fraction = bits & 0x7FFFFF;
        if (exponent == 0xFF) {
            m_exponent = max_exponent;
            m_significand = fraction == 0 ? top_bit : top_bit | (std::uint64_t{1} << 62) | (fraction << 40);
        } else if (exponent == 0) {
            if (fraction != 0) {
                const int shift = std::countl_zero(fraction);
                m_significand = fraction << shift;
                m_exponent = bias - 126 - 23 + 63 - shift;
            }
        } else {
            m_significand = top_bit | (fraction << 40);
            m_exponent = exponent - 127 + bias;
        }
    }

    static constexpr SoftWide from_bits(Bits bits) {
        SoftWide w;
        w.m_significand = bits.significand;
        w.m_exponent = bits.sign_exponent & 0x7FFF;
        w.m_negative = (bits.sign_exponent & 0x8000) != 0;
        return w;
    }
    constexpr Bits bits() const {
        return {m_significand, static_cast<std::uint16_t>((m_negative ? 0x8000 : 0) | m_exponent)};
    }

    // Rounded to nearest, ties to even, straight from the 64-bit significand
    // (subnormal singles kept, beyond the range an infinity).
    float to_single() const;
    // Truncated towards zero, as a conversion to int does.
    explicit operator int() const;

    constexpr bool is_nan() const { return m_exponent == max_exponent && (m_significand << 1) != 0; }
    constexpr bool is_finite() const { return m_exponent != max_exponent; }

    friend SoftWide operator+(SoftWide a, SoftWide b) { return add(a, b, false); }
    friend SoftWide operator-(SoftWide a, SoftWide b) { return add(a, b, true); }
    friend SoftWide operator*(SoftWide a, SoftWide b);
    friend SoftWide operator/(SoftWide a, SoftWide b);
    constexpr SoftWide operator-() const {
        SoftWide w = *this;
        w.m_negative = !w.m_negative;
        return w;
    }
    SoftWide& operator+=(SoftWide b) { return *this = *this + b; }
    SoftWide& operator-=(SoftWide b) { return *this = *this - b; }
    SoftWide& operator*=(SoftWide b) { return *this = *this * b; }
    SoftWide& operator/=(SoftWide b) { return *this = *this / b; }
    SoftWide& operator++() { return *this = *this + SoftWide(1); }

    friend std::partial_ordering operator<=>(SoftWide a, SoftWide b) { return compare(a, b); }
    friend bool operator==(SoftWide a, SoftWide b) { return compare(a, b) == 0; }

    friend SoftWide sqrt(SoftWide value);
    friend SoftWide floor(SoftWide value);
    // e^x and ln x, correctly rounded (the last on the whole positive range).
    friend SoftWide exp(SoftWide x);
    friend SoftWide log(SoftWide x);

private:
    static constexpr int bias = 16383;
    static constexpr int max_exponent = 0x7FFF;
    static constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

    constexpr void set_integer(std::uint64_t magnitude) {
        if (magnitude == 0) return;
        const int shift = std::countl_zero(magnitude);
        m_significand = magnitude << shift;
        m_exponent = bias + 63 - shift;
    }

    static SoftWide add(SoftWide a, SoftWide b, bool subtract);
    static std::partial_ordering compare(SoftWide a, SoftWide b);

    friend struct SoftWideKernel;

    std::uint64_t m_significand = 0;
    std::int32_t m_exponent = 0;  // biased; 0 for zero and subnormals, 0x7FFF for infinity and NaN
    bool m_negative = false;
};

}  // namespace numerov
