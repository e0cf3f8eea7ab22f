#pragma once
// World coordinates to pixels: the one rounding of (a - b)·s to a device
// coordinate, the window that gives a, b and s for each axis, and the
// mapping of many points through one window.
//
// A device coordinate is round((a - b)·s), the difference and the product
// formed from the singles a, b, s at full width (the extended format, 64
// significant bits) and rounded once, to the nearest whole number with halves
// to even. Outside the signed 16-bit range -32768 ... 32767 it is an overflow.
//
// Why a double may stand in for the full width. The full-width evaluation
// rounds twice before the pixel: the difference and the product. Where a
// double (53 bits) holds both exactly, the full width holds them exactly too,
// and both formats round the same exact product to the same pixel, so the
// double's far cheaper arithmetic gives the same pixel:
//  - With a or b zero the difference is the other single (24 bits) and the
//    product of two singles has at most 48 bits, its exponent far inside the
//    double's range: exact for any s, or infinite or not a number in both
//    formats alike.
//  - Otherwise, with a, b and s normal singles: the difference of two singles
//    whose exponents lie at most 28 apart has at most 24 + 28 + 1 = 53 bits,
//    so the double holds it exactly; the product is exact when the
//    significant bits of its two factors (from the leading one to the last
//    one) add up to at most 53.
//  - Any other case (a subnormal or infinite operand, exponents further
//    apart, a product of more bits) is formed at full width.
// The double's own rounding to the pixel adds 1.5·2^52 and takes it away
// again: for |product| < 2^51 the sum lies where the double has no fraction
// bits, so its one rounding (to nearest, ties to even, and 1.5·2^52 is
// even) is the rounding of the product, and the subtraction is exact. The
// full width does the same with 1.5·2^63 for |value| < 2^62.
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "core/arithmetic.h"
#include "screen/world_window.h"

namespace numerov {

// round((a - b)·s) as above, the overflow a Fault.
int device_coordinate_of(Stored a, Stored b, Stored s);

// The pixel of a world point through `window` (without a window the
// coordinates are pixels already), the overflow a Fault.
PixelPoint pixel_of(const WorldWindow& window, WorldPoint point);

// The world point of a pixel through a window that is set: the inverse of
// the mapping, each coordinate rounded once.
WorldPoint world_of(const WorldWindow& window, PixelPoint pixel);

// The window (x1, y1)-(x2, y2) over the whole screen, corners given the
// wrong way round swapped; the caller refuses equal x or equal y.
WorldWindow window_over_screen(Stored x1, Stored y1, Stored x2, Stored y2);

// round(value) as above for |value| < 2^62, in the extended format.
[[gnu::always_inline]] inline Wide round_half_even(Wide value) {
    const Wide shift = Wide(0x1.8p63f);  // exactly 1.5·2^63
    const Wide sum = value + shift;
    return sum - shift;
}

// A whole number below 2^24 in magnitude as an int. Through the single,
// which holds it exactly: the direct conversion from the extended format
// switches the FPU's rounding mode twice, which costs more than all the
// drawing around it.
[[gnu::always_inline]] inline int whole_number(Wide value) { return static_cast<int>(store(value)); }

[[noreturn, gnu::noinline, gnu::cold]] void pixel_overflow();

namespace device_detail {

// The single's exponent field: 0 for zeros and subnormals, 255 for the rest
// that are not normal numbers.
[[gnu::always_inline]] inline int exponent_field(float value) {
    return static_cast<int>((std::bit_cast<std::uint32_t>(value) >> 23) & 0xFF);
}

[[gnu::always_inline]] inline bool normal_field(int field) { return field != 0 && field != 255; }

// Bits from the leading one to the last one of a normal number's significand.
[[gnu::always_inline]] inline int significant_bits(double value) {
    const std::uint64_t mantissa = (std::bit_cast<std::uint64_t>(value) & ((std::uint64_t{1} << 52) - 1)) |
                                   (std::uint64_t{1} << 52);
    return 53 - std::countr_zero(mantissa);
}

[[gnu::always_inline]] inline int significant_bits(float value) {
    const std::uint32_t mantissa =
        (std::bit_cast<std::uint32_t>(value) & ((std::uint32_t{1} << 23) - 1)) | (std::uint32_t{1} << 23);
    return 24 - std::countr_zero(mantissa);
}

// Which side of the difference the fixed operand is on: (v - fixed)·s for
// x, from the window's left edge; (fixed - v)·s for y, from its top.
enum class Side { subtrahend, minuend };

// One operand of the difference and the scale, the same for many points (a
// window's edge and its scale), with what the exactness test needs of them
// worked out once.
struct FixedOperands {
    FixedOperands(float term, float scale)
        : term(term),
          scale(scale),
          term_zero(term == 0),
          term_field(exponent_field(term)),
          normal(normal_field(term_field) && normal_field(exponent_field(scale))),
          scale_bits(normal ? significant_bits(scale) : 0) {}
    float term;
    float scale;
    bool term_zero;
    int term_field;
    bool normal;  // the term and the scale both normal singles
    int scale_bits;
};

// The product of the difference of v and the fixed term with the scale,
// when a double holds the difference and the product exactly (the cases
// above), false otherwise. The exactness test, the one place it is written.
template <Side fixed_side>
[[gnu::always_inline]] inline bool exact_in_double(float v, const FixedOperands& k, double& product) {
    const double scale = static_cast<double>(k.scale);
    // With one operand zero the difference is the other single, negated
    // where it is subtracted (exactly); a zero of either sign gives the same
    // pixel.
    if (k.term_zero) {
        product = (fixed_side == Side::subtrahend ? static_cast<double>(v) : -static_cast<double>(v)) * scale;
        return true;
    }
    if (v == 0) {
        product = (fixed_side == Side::minuend ? static_cast<double>(k.term) : -static_cast<double>(k.term)) * scale;
        return true;
    }
    const int field = exponent_field(v);
    if (!k.normal || !normal_field(field) || std::abs(field - k.term_field) > 28) return false;
    const double difference = fixed_side == Side::subtrahend ? static_cast<double>(v) - static_cast<double>(k.term)
                                                             : static_cast<double>(k.term) - static_cast<double>(v);
    if (difference != 0 && significant_bits(difference) + k.scale_bits > 53) return false;
    product = difference * scale;
    return true;
}

// The pixel of an exact product, false where it is an overflow. Halves go to
// even, so the products that round into -32768 ... 32767 are those from
// -32768.5 up to, not including, 32767.5: one test for both the range and a
// product that is not a number.
[[gnu::always_inline]] inline bool exact_device(double product, int& pixel) {
    if (!(product >= -32768.5 && product < 32767.5)) return false;
    constexpr double shift = 0x1.8p52;
    const double sum = product + shift;
    pixel = static_cast<int>(sum - shift);
    return true;
}

// The pixel of a product formed at full width, false where it is an
// overflow. Values beyond ±65536 are refused before rounding, so the
// rounding only meets small magnitudes.
[[gnu::noinline]] bool wide_device(Stored a, Stored b, Stored s, int& pixel);

template <Side fixed_side>
[[gnu::always_inline]] inline bool device(float v, const FixedOperands& k, int& pixel) {
    double product;
    if (exact_in_double<fixed_side>(v, k, product)) return exact_device(product, pixel);
    return fixed_side == Side::subtrahend ? wide_device(v, k.term, k.scale, pixel) : wide_device(k.term, v, k.scale, pixel);
}

}  // namespace device_detail

// The mapping of one window for many points, with what depends on the window
// alone worked out once: the plots' loops map hundreds of points.
class WindowMapping {
public:
    explicit WindowMapping(const WorldWindow& window)
        : m_is_set(window.is_set),
          m_x(window.is_set ? window.x1 : 0, window.is_set ? window.sx : 1),
          m_y(window.is_set ? window.y2 : 0, window.is_set ? window.sy : 1) {}

    // The pixel of a point, or false where it is an overflow: the loops
    // raise it themselves once they have set the pen.
    [[gnu::always_inline]] bool operator()(WorldPoint point, PixelPoint& pixel) const {
        using device_detail::Side;
        if (!device_detail::device<Side::subtrahend>(point.x, m_x, pixel.x)) return false;
        // Without a window the coordinates are pixels: y as it is, not from
        // a top edge.
        return m_is_set ? device_detail::device<Side::minuend>(point.y, m_y, pixel.y)
                        : device_detail::device<Side::subtrahend>(point.y, m_y, pixel.y);
    }

private:
    bool m_is_set;
    device_detail::FixedOperands m_x;  // x1 and sx, or 0 and 1 without a window
    device_detail::FixedOperands m_y;  // y2 and sy, or 0 and 1 without a window
};

}  // namespace numerov
