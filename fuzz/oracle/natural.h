/*
 * Works on limb vectors whose top limb is never zero, with zero as the empty vector; comparison
 * and bit length rely on that form. Sums and products are built in a new value and trimmed back to
 * it, so operands never change. Shifts and powers of ten are repeated products, and the decimal
 * digits come from dividing a copy by 10 until nothing is left.
 */
#pragma once
// A non-negative integer of any size, as little-endian 32-bit limbs: just
// enough arithmetic for exact decimal and binary conversions, slow and plain
// on purpose so that it is easy to check by reading.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value) {
        // Zero adds no limb at all; 2^32 becomes the limbs 0, 1.
        while (value != 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    bool is_zero() const { return m_limbs.empty(); }

    // The number of binary digits; 0 for zero.
    int bit_length() const {
        if (m_limbs.empty()) return 0;
        // Limbs below the top count in full, the top one only up to its highest set bit: 2^32
        // gives 32 + 1 = 33.
        int bits = static_cast<int>(m_limbs.size() - 1) * 32;
        for (std::uint32_t top = m_limbs.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }

    friend int compare(const Natural& a, const Natural& b) {
        // More limbs means a larger value only because neither side has zero limbs on top.
        if (a.m_limbs.size() != b.m_limbs.size()) return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (std::size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i]) return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

    friend Natural operator+(const Natural& a, const Natural& b) {
        Natural sum;
        std::uint64_t carry = 0;
        // Runs on while a carry is left, so 0xFFFFFFFF + 1 grows a second limb.
        for (std::size_t i = 0; i < std::max(a.m_limbs.size(), b.m_limbs.size()) || carry; ++i) {
            carry += i < a.m_limbs.size() ? a.m_limbs[i] : 0;
            carry += i < b.m_limbs.size() ? b.m_limbs[i] : 0;
            sum.m_limbs.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        sum.trim();
        return sum;
    }

    friend Natural operator*(const Natural& a, const Natural& b) {
        Natural product;
        if (a.is_zero() || b.is_zero()) return product;
        // A product never needs more limbs than both factors together; the zeros are the start of
        // the sums below.
        product.m_limbs.assign(a.m_limbs.size() + b.m_limbs.size(), 0);
        for (std::size_t i = 0; i < a.m_limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.m_limbs.size() || carry; ++j) {
                std::uint64_t cell = product.m_limbs[i + j] + carry;
                // Cannot overflow: the largest product plus the old limb and the carry comes to
                // exactly 2^64 - 1.
                if (j < b.m_limbs.size()) cell += std::uint64_t{a.m_limbs[i]} * b.m_limbs[j];
                product.m_limbs[i + j] = static_cast<std::uint32_t>(cell);
                carry = cell >> 32;
            }
        }
        product.trim();
        return product;
    }

    // this x 2^bits
    Natural shifted_left(int bits) const {
        Natural result = *this;
        // The count must not be negative. A shift by 35 goes as 16, 16 and a last 3.
        for (; bits >= 16; bits -= 16) result = result * Natural(1u << 16);
        return result * Natural(1u << bits);
    }

    // this x 10^count
    Natural times_power_of_ten(int count) const {
        Natural result = *this;
        // 10^9 is the largest power of ten in one limb; a count of 20 takes two such steps and two
        // single tens.
        for (; count >= 9; count -= 9) result = result * Natural(1000000000u);
        for (; count > 0; --count) result = result * Natural(10u);
        return result;
    }

    // The decimal digits, most significant first; "0" for zero.
    std::string decimal() const {
        std::string digits;
        std::vector<std::uint32_t> limbs = m_limbs;
        while (!limbs.empty()) {
            // Divides by 10 with the schoolbook long division.
            std::uint64_t remainder = 0;
            // From the top limb down. The remainder stays below 10, so each quotient fits its limb
            // again.
            for (std::size_t i = limbs.size(); i-- > 0;) {
                const std::uint64_t cell = (remainder << 32) | limbs[i];
                limbs[i] = static_cast<std::uint32_t>(cell / 10);
                remainder = cell % 10;
            }
            digits.push_back(static_cast<char>('0' + remainder));
            while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
        }
        if (digits.empty()) digits = "0";
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    void trim() {
        while (!m_limbs.empty() && m_limbs.back() == 0) m_limbs.pop_back();
    }

    std::vector<std::uint32_t> m_limbs;
};

}  // namespace oracle
