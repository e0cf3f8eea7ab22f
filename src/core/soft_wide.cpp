#include "core/soft_wide.h"

#include <bit>
#include <utility>

#include "core/soft_wide_fixed.h"

namespace numerov {

using u128 = unsigned __int128;

// The pieces every operation shares: the operands unpacked to an integer
// significand and the weight of its last bit, and the one rounding back.
struct SoftWideKernel {
    static constexpr int bias = SoftWide::bias;
    static constexpr int max_exponent = SoftWide::max_exponent;
    static constexpr std::uint64_t top_bit = SoftWide::top_bit;
    // The weight of a subnormal's last bit, 2^-16445.
    static constexpr int least_exponent = 1 - bias - 63;

    static constexpr SoftWide nan() {
        // The x87 default NaN ("indefinite").
        return SoftWide::from_bits({0xC000000000000000u, 0xFFFF});
    }
    static constexpr SoftWide infinity(bool negative) {
        SoftWide w;
        w.m_exponent = max_exponent;
        w.m_significand = top_bit;
        w.m_negative = negative;
        return w;
    }
    static constexpr SoftWide zero(bool negative) {
        SoftWide w;
        w.m_negative = negative;
        return w;
    }
    static SoftWide quiet(SoftWide w) {
        w.m_significand |= std::uint64_t{1} << 62;
        return w;
    }
    // Of two NaN operands the one with the larger significand, as the x87 does.
    static SoftWide propagate(SoftWide a, SoftWide b) {
        if (a.is_nan() && b.is_nan()) {
            const SoftWide qa = quiet(a), qb = quiet(b);
            if (qa.m_significand != qb.m_significand) return qa.m_significand > qb.m_significand ? qa : qb;
            return qa.m_negative ? qb : qa;
        }
        return quiet(a.is_nan() ? a : b);
    }
    static constexpr bool is_zero(SoftWide w) { return w.m_exponent == 0 && w.m_significand == 0; }
    static constexpr bool is_infinity(SoftWide w) { return w.m_exponent == max_exponent && !w.is_nan(); }

    // A finite non-zero value as m 2^e with the top bit of m set.
    static void unpack(SoftWide w, std::uint64_t& m, int& e) {
        m = w.m_significand;
        e = (w.m_exponent == 0 ? 1 : w.m_exponent) - bias - 63;
        const int shift = std::countl_zero(m);
        m <<= shift;
        e -= shift;
    }

    // (s + sticky) 2^e, where sticky stands for bits below s that are not
    // all zero, rounded once to nearest, ties to even: normal, subnormal,
    // zero or infinity.
    static SoftWide round_pack(bool negative, int e, u128 s, bool sticky) {
        if (s == 0) return zero(negative);
        const int top = 127 - (static_cast<std::uint64_t>(s >> 64) != 0
                                   ? std::countl_zero(static_cast<std::uint64_t>(s >> 64))
                                   : 64 + std::countl_zero(static_cast<std::uint64_t>(s)));
        // Bits to drop: down to 64 significant bits, or to the subnormal grid.
        int shift = top - 63;
        const bool subnormal = e + shift < least_exponent;
        if (subnormal) shift = least_exponent - e;
        std::uint64_t kept;
        if (shift <= 0) {
            kept = static_cast<std::uint64_t>(s << -shift);
        } else if (shift > 128) {
            kept = 0;  // below half the least subnormal
        } else {
            const u128 dropped = shift == 128 ? s : s & ((u128{1} << shift) - 1);
            const u128 half = u128{1} << (shift - 1);
            kept = shift == 128 ? 0 : static_cast<std::uint64_t>(s >> shift);
            const bool up = dropped > half || (dropped == half && (sticky || (kept & 1) != 0));
            if (up) {
                ++kept;
                if (kept == 0) {  // carried out of 64 bits
                    kept = top_bit;
                    ++shift;
                }
            }
        }
        SoftWide w;
        w.m_negative = negative;
        w.m_significand = kept;
        if (subnormal) {
            w.m_exponent = (kept & top_bit) != 0 ? 1 : 0;
        } else {
            const long exponent = static_cast<long>(e) + shift + 63 + bias;
            if (exponent >= max_exponent) return infinity(negative);
            w.m_exponent = static_cast<int>(exponent);
        }
        return w;
    }
};

using K = SoftWideKernel;

SoftWide soft_wide_rounded(bool negative, int e, u128 s, bool sticky) {
    return K::round_pack(negative, e, s, sticky);
}

SoftWide SoftWide::add(SoftWide a, SoftWide b, bool subtract) {
    if (subtract) b.m_negative = !b.m_negative;
    if (a.is_nan() || b.is_nan()) return K::propagate(a, b);
    if (K::is_infinity(a) || K::is_infinity(b)) {
        if (K::is_infinity(a) && K::is_infinity(b) && a.m_negative != b.m_negative) return K::nan();
        return K::is_infinity(a) ? a : b;
    }
    if (K::is_zero(a) && K::is_zero(b)) return K::zero(a.m_negative && b.m_negative);
    if (K::is_zero(a)) return b;
    if (K::is_zero(b)) return a;
    std::uint64_t ma, mb;
    int ea, eb;
    K::unpack(a, ma, ea);
    K::unpack(b, mb, eb);
    if (ea < eb || (ea == eb && ma < mb)) {
        std::swap(a, b);
        std::swap(ma, mb);
        std::swap(ea, eb);
    }
    // |a| >= |b|. Both get 62 bits of room below (and one above, for the
    // carry); what b loses in the alignment is jammed into its last bit,
    // which rounds the same way with that many guard bits.
    const u128 sa = u128{ma} << 62;
    u128 sb = u128{mb} << 62;
    const int distance = ea - eb;
    if (distance >= 127) {
        sb = 1;
    } else if (distance > 0) {
        const bool lost = (sb & ((u128{1} << distance) - 1)) != 0;
        sb = (sb >> distance) | (lost ? 1 : 0);
    }
    if (a.m_negative == b.m_negative) return K::round_pack(a.m_negative, ea - 62, sa + sb, false);
    const u128 difference = sa - sb;
    if (difference == 0) return K::zero(false);
    return K::round_pack(a.m_negative, ea - 62, difference, false);
}

SoftWide operator*(SoftWide a, SoftWide b) {
    const bool negative = a.m_negative != b.m_negative;
    if (a.is_nan() || b.is_nan()) return K::propagate(a, b);
    if (K::is_infinity(a) || K::is_infinity(b)) {
        if (K::is_zero(a) || K::is_zero(b)) return K::nan();
        return K::infinity(negative);
    }
    if (K::is_zero(a) || K::is_zero(b)) return K::zero(negative);
    std::uint64_t ma, mb;
    int ea, eb;
    K::unpack(a, ma, ea);
    K::unpack(b, mb, eb);
    return K::round_pack(negative, ea + eb, u128{ma} * mb, false);
}

SoftWide operator/(SoftWide a, SoftWide b) {
    const bool negative = a.m_negative != b.m_negative;
    if (a.is_nan() || b.is_nan()) return K::propagate(a, b);
    if (K::is_infinity(a)) return K::is_infinity(b) ? K::nan() : K::infinity(negative);
    if (K::is_infinity(b)) return K::zero(negative);
    if (K::is_zero(b)) return K::is_zero(a) ? K::nan() : K::infinity(negative);
    if (K::is_zero(a)) return K::zero(negative);
    std::uint64_t ma, mb;
    int ea, eb;
    K::unpack(a, ma, ea);
    K::unpack(b, mb, eb);
    // 65 quotient bits, then 62 more from the remainder, and whether any
    // remainder is left.
    const u128 q = (u128{ma} << 64) / mb;
    const u128 r = (u128{ma} << 64) % mb;
    const u128 q2 = (r << 64) / mb;
    const u128 r2 = (r << 64) % mb;
    const u128 s = (q << 62) | (q2 >> 2);
    const bool sticky = (q2 & 3) != 0 || r2 != 0;
    return K::round_pack(negative, ea - eb - 64 - 62, s, sticky);
}

SoftWide sqrt(SoftWide value) {
    if (value.is_nan()) return K::quiet(value);
    if (K::is_zero(value)) return value;
    if (value.m_negative) return K::nan();
    if (K::is_infinity(value)) return value;
    std::uint64_t m;
    int e;
    K::unpack(value, m, e);
    // R = m 2^k with R in [2^126, 2^128) and e - k even.
    const int k = ((e - 64) & 1) == 0 ? 64 : 63;
    const u128 radicand = u128{m} << k;
    // The integer root, one bit at a time.
    u128 root = 0, rest = radicand;
    for (int bit = 63; bit >= 0; --bit) {
        const u128 trial = (root << (bit + 1)) + (u128{1} << (2 * bit));
        if (rest >= trial) {
            rest -= trial;
            root |= u128{1} << bit;
        }
    }
    // With rest = R - root^2 the true root lies above root + 1/2 exactly when
    // rest > root; it is never root + 1/2 itself.
    const u128 tail = rest > root ? 3 : rest != 0 ? 1 : 0;
    return K::round_pack(false, (e - k) / 2 - 2, (root << 2) | tail, false);
}

float SoftWide::to_single() const {
    const std::uint32_t sign = m_negative ? 0x80000000u : 0;
    if (is_nan()) return std::bit_cast<float>(sign | 0x7FC00000u | static_cast<std::uint32_t>((m_significand >> 40) & 0x3FFFFF));
    if (K::is_infinity(*this)) return std::bit_cast<float>(sign | 0x7F800000u);
    if (K::is_zero(*this)) return std::bit_cast<float>(sign);
    std::uint64_t m;
    int e;
    K::unpack(*this, m, e);
    const int top = e + 63;  // the weight of the leading bit
    // Keep 24 bits, or as many as the subnormal singles' grid (2^-149) allows.
    int shift = top >= -126 ? 40 : 40 + (-126 - top);
    std::uint32_t kept;
    if (shift > 64) {
        kept = 0;
    } else {
        const std::uint64_t dropped = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        kept = shift == 64 ? 0 : static_cast<std::uint32_t>(m >> shift);
        if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
    }
    // kept is now the significand on its grid; a carry into bit 24 (or into
    // the normal range) moves the exponent by itself in the encoding below.
    std::uint32_t encoded;
    if (top >= -126) {
        int exponent = top + 127;
        if (kept == (1u << 24)) {
            kept >>= 1;
            ++exponent;
        }
        if (exponent >= 0xFF) return std::bit_cast<float>(sign | 0x7F800000u);
        encoded = (static_cast<std::uint32_t>(exponent) << 23) | (kept & 0x7FFFFF);
    } else {
        encoded = kept;  // a carry into bit 23 is the least normal, as encoded
    }
    return std::bit_cast<float>(sign | encoded);
}

SoftWide::operator int() const {
    if (!is_finite() || K::is_zero(*this)) return 0;
    std::uint64_t m;
    int e;
    K::unpack(*this, m, e);
    if (e <= -64) return 0;
    const std::uint64_t magnitude = e >= 0 ? m << e : m >> -e;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<int>(m_negative ? -value : value);
}

std::partial_ordering SoftWide::compare(SoftWide a, SoftWide b) {
    if (a.is_nan() || b.is_nan()) return std::partial_ordering::unordered;
    const bool za = K::is_zero(a), zb = K::is_zero(b);
    if (za && zb) return std::partial_ordering::equivalent;
    if (a.m_negative != b.m_negative || za || zb) {
        const int sa = za ? 0 : a.m_negative ? -1 : 1;
        const int sb = zb ? 0 : b.m_negative ? -1 : 1;
        return sa <=> sb;
    }
    // Same sign: the encoding orders the magnitudes.
    const auto magnitude = [](SoftWide w) { return (u128(static_cast<std::uint64_t>(w.m_exponent)) << 64) | w.m_significand; };
    const u128 ma = magnitude(a), mb = magnitude(b);
    if (ma == mb) return std::partial_ordering::equivalent;
    return (ma < mb) != a.m_negative ? std::partial_ordering::less : std::partial_ordering::greater;
}

SoftWide floor(SoftWide value) {
    if (!value.is_finite() || K::is_zero(value)) return value;
    std::uint64_t m;
    int e;
    K::unpack(value, m, e);
    if (e >= 0) return value;  // already an integer
    if (e <= -64) return value.m_negative ? SoftWide(-1) : K::zero(false);
    const std::uint64_t fraction = m & ((std::uint64_t{1} << -e) - 1);
    if (fraction == 0) return value;
    u128 whole = m >> -e;
    if (value.m_negative) ++whole;
    return K::round_pack(value.m_negative, 0, whole, false);
}

// e^x: x = k ln 2 + r with 0 <= r < ln 2, e^r from the Taylor series of
// e^(r / 2^8) squared eight times, in fixed point. A result whose error
// bound straddles a rounding boundary is computed again with more limbs.
namespace {

template <int N>
bool try_exp(SoftWide x, SoftWide& result) {
    using F = Fixed<N>;
    std::uint64_t m;
    int e;
    K::unpack(x, m, e);
    const bool negative = x < SoftWide(0);
    F value = F::from_scaled(m, e, negative);
    int k = value.floor_over_ln2_estimate();
    F r = value - F::ln2().times_int(k);
    while (r.is_negative()) {
        --k;
        r = r + F::ln2();
    }
    while (!(r < F::ln2())) {
        ++k;
        r = r - F::ln2();
    }
    constexpr int halvings = 8;
    const F t = r.shifted_right(halvings);
    F sum = F::one();
    for (int n = F::exp_terms(halvings); n >= 1; --n) sum = F::one() + (t * sum).divided_by(static_cast<std::uint64_t>(n));
    for (int i = 0; i < halvings; ++i) sum = sum * sum;
    // Well above the error of the reduction, the series and the squarings.
    const F error = F::units(std::uint64_t{1} << 20);
    const SoftWide low = (sum - error).to_soft_wide(k, false);
    const SoftWide high = (sum + error).to_soft_wide(k, false);
    result = low;
    return low.bits() == high.bits();
}

template <int N>
bool try_log(SoftWide x, SoftWide& result) {
    using F = Fixed<N>;
    std::uint64_t m;
    int e;
    K::unpack(x, m, e);
    // x = f 2^p with f = m / 2^63 in [1, 2); ln f = 2 atanh(u), u = (f - 1)/(f + 1).
    const int p = e + 63;
    const F u = F::quotient(m - K::top_bit, u128{m} + K::top_bit);
    const F u2 = u * u;
    F term = u, sum = u;
    for (std::uint64_t n = 3; !term.is_zero(); n += 2) {
        term = term * u2;
        sum = sum + term.divided_by(n);
    }
    F total = sum + sum + F::ln2().times_int(p);
    const bool negative = total.is_negative();
    if (negative) total = -total;
    const F error = F::units(std::uint64_t{1} << 16);
    const SoftWide low = (total - error).to_soft_wide(0, negative);
    const SoftWide high = (total + error).to_soft_wide(0, negative);
    result = low;
    return !(total < error) && low.bits() == high.bits();
}

}  // namespace

SoftWide exp(SoftWide x) {
    if (x.is_nan()) return K::quiet(x);
    if (K::is_infinity(x)) return x.m_negative ? K::zero(false) : x;
    if (K::is_zero(x)) return SoftWide(1);
    // Beyond these e^x is past the largest finite value, or below half the
    // least subnormal.
    if (x > SoftWide(11400)) return K::infinity(false);
    if (x < SoftWide(-11500)) return K::zero(false);
    SoftWide result;
    if (try_exp<2>(x, result) || try_exp<4>(x, result)) return result;
    try_exp<8>(x, result);
    return result;
}

SoftWide log(SoftWide x) {
    if (x.is_nan()) return K::quiet(x);
    if (K::is_zero(x)) return K::infinity(true);
    if (x.m_negative) return K::nan();
    if (K::is_infinity(x)) return x;
    if (x == SoftWide(1)) return K::zero(false);
    SoftWide result;
    if (try_log<2>(x, result) || try_log<4>(x, result)) return result;
    try_log<8>(x, result);
    return result;
}

}  // namespace numerov
