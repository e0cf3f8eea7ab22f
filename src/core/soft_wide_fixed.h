#pragma once
// Fixed-point numbers of N 64-bit limbs for the software exponential and
// logarithm: two's complement, 16 integer bits and 64 N - 16 fractional bits.
#include <array>
#include <bit>
#include <cstdint>

#include "core/soft_wide.h"

namespace numerov {

// (s + sticky) 2^e rounded once, sticky standing for non-zero bits below s.
SoftWide soft_wide_rounded(bool negative, int e, unsigned __int128 s, bool sticky);

template <int N>
class Fixed {
public:
    static constexpr int fraction_bits = 64 * N - 16;

    static constexpr Fixed units(std::uint64_t count) {
        Fixed f;
        f.m_limb[0] = count;
        return f;
    }
    static constexpr Fixed one() {
        Fixed f;
        f.m_limb[N - 1] = std::uint64_t{1} << 48;
        return f;
    }
    // ln 2, truncated.
    static constexpr Fixed ln2() {
        // floor(ln 2 * 2^576), most significant limb first.
        constexpr std::uint64_t digits[9] = {
            0xb17217f7d1cf79ab, 0xc9e3b39803f2f6af, 0x40f343267298b62d, 0x8a0d175b8baafa2b,
            0xe7b876206debac98, 0x559552fb4afa1b10, 0xed2eae35c1382144, 0x27573b291169b825,
            0x3e96ca16224ae8c5};
        static_assert(N <= 9);
        // fraction_bits = 64 N - 16: the limbs from the top, shifted right 16.
        Fixed f;
        for (int i = 0; i < N; ++i) {
            const int from = N - 1 - i;  // limb i of the result takes digit from - 1 and from
            const std::uint64_t high = from >= 1 ? digits[from - 1] : 0;
            const std::uint64_t low = digits[from];
            f.m_limb[i] = (low >> 16) | (high << 48);
        }
        return f;
    }
    // m 2^e, negated when negative (truncated towards zero).
    static Fixed from_scaled(std::uint64_t m, int e, bool negative) {
        Fixed f;
        const int shift = e + fraction_bits;  // the position of m's last bit
        if (shift >= 0) {
            const int limb = shift / 64, bit = shift % 64;
            if (limb < N) f.m_limb[limb] = m << bit;
            if (bit != 0 && limb + 1 < N) f.m_limb[limb + 1] = m >> (64 - bit);
        } else if (shift > -64) {
            f.m_limb[0] = m >> -shift;
        }
        return negative ? -f : f;
    }
    // floor(a 2^fraction_bits / b) for a < b.
    static Fixed quotient(unsigned __int128 a, unsigned __int128 b) {
        Fixed f;
        unsigned __int128 rest = a;
        for (int bit = fraction_bits - 1; bit >= 0; --bit) {
            rest <<= 1;
            if (rest >= b) {
                rest -= b;
                f.m_limb[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
        return f;
    }
    // Enough Taylor terms for e^t, 0 <= t < 2^-halvings, to fall below the
    // last fractional bit: t^n / n! < 2^-(halvings n + log2 n!).
    static constexpr int exp_terms(int halvings) {
        int bits = 0, n = 0;
        while (bits < fraction_bits + 8) {
            ++n;
            bits += halvings + (std::bit_width(static_cast<unsigned>(n)) - 1);
        }
        return n;
    }

    bool is_negative() const { return (m_limb[N - 1] >> 63) != 0; }
    bool is_zero() const {
        for (std::uint64_t limb : m_limb) {
            if (limb != 0) return false;
        }
        return true;
    }
    friend bool operator<(const Fixed& a, const Fixed& b) { return (a - b).is_negative(); }

    friend Fixed operator+(const Fixed& a, const Fixed& b) {
        Fixed f;
        unsigned carry = 0;
        for (int i = 0; i < N; ++i) {
            const unsigned __int128 s = static_cast<unsigned __int128>(a.m_limb[i]) + b.m_limb[i] + carry;
            f.m_limb[i] = static_cast<std::uint64_t>(s);
            carry = static_cast<unsigned>(s >> 64);
        }
        return f;
    }
    Fixed operator-() const {
        Fixed f;
        for (int i = 0; i < N; ++i) f.m_limb[i] = ~m_limb[i];
        return f + units(1);
    }
    friend Fixed operator-(const Fixed& a, const Fixed& b) { return a + -b; }

    // The product of two non-negative numbers, truncated.
    friend Fixed operator*(const Fixed& a, const Fixed& b) {
        std::array<std::uint64_t, 2 * N> product{};
        for (int i = 0; i < N; ++i) {
            std::uint64_t carry = 0;
            for (int j = 0; j < N; ++j) {
                const unsigned __int128 t =
                    static_cast<unsigned __int128>(a.m_limb[i]) * b.m_limb[j] + product[i + j] + carry;
                product[i + j] = static_cast<std::uint64_t>(t);
                carry = static_cast<std::uint64_t>(t >> 64);
            }
            product[i + N] = carry;
        }
        // Drop fraction_bits = 64 (N - 1) + 48 bits.
        Fixed f;
        for (int i = 0; i < N; ++i) {
            f.m_limb[i] = (product[i + N - 1] >> 48) | (product[i + N] << 16);
        }
        return f;
    }
    // k times the number, for a small integer k.
    Fixed times_int(int k) const {
        const bool negative = k < 0;
        const auto factor = static_cast<std::uint64_t>(negative ? -static_cast<std::int64_t>(k) : k);
        Fixed f;
        std::uint64_t carry = 0;
        for (int i = 0; i < N; ++i) {
            const unsigned __int128 t = static_cast<unsigned __int128>(m_limb[i]) * factor + carry;
            f.m_limb[i] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        return negative ? -f : f;
    }
    // A non-negative number over a small divisor, truncated.
    Fixed divided_by(std::uint64_t divisor) const {
        Fixed f;
        unsigned __int128 rest = 0;
        for (int i = N - 1; i >= 0; --i) {
            const unsigned __int128 t = (rest << 64) | m_limb[i];
            f.m_limb[i] = static_cast<std::uint64_t>(t / divisor);
            rest = t % divisor;
        }
        return f;
    }
    Fixed shifted_right(int bits) const {
        Fixed f;
        for (int i = 0; i < N; ++i) {
            const std::uint64_t high = i + 1 < N ? m_limb[i + 1] : 0;
            f.m_limb[i] = (m_limb[i] >> bits) | (bits == 0 ? 0 : high << (64 - bits));
        }
        return f;
    }
    // floor(x / ln 2) to within one, from the top limb.
    int floor_over_ln2_estimate() const {
        const auto high = static_cast<std::int64_t>(m_limb[N - 1]);  // x 2^48
        const __int128 scaled = static_cast<__int128>(high) * static_cast<__int128>(0x5c551d94ae0bf85dULL);
        return static_cast<int>(scaled >> 110);  // 2^62 / ln 2 above
    }
    // The non-negative number times 2^k, rounded once.
    SoftWide to_soft_wide(int k, bool negative) const {
        const unsigned __int128 top =
            (static_cast<unsigned __int128>(m_limb[N - 1]) << 64) | m_limb[N - 2];
        bool sticky = false;
        for (int i = 0; i < N - 2; ++i) sticky = sticky || m_limb[i] != 0;
        return soft_wide_rounded(negative, k - fraction_bits + 64 * (N - 2), top, sticky);
    }

private:
    std::array<std::uint64_t, N> m_limb{};
};

}  // namespace numerov
