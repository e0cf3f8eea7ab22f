#pragma once
// The two precisions of every computation. Each stored real is a Stored
// (IEEE single); within one formula the intermediates are Wide (x87 extended,
// 64-bit significand) and are rounded once, at the store. The checked
// operations raise the fault the failure report names, at the operation that
// meets it.
//
// With NUMEROV_SOFT_WIDE set, Wide is the same format computed in software
// (SoftWide), for targets whose long double is not the x87 format; the
// results are the same bit for bit.
#include <cmath>
#include <limits>

#include "core/fault.h"
#include "core/soft_wide.h"

namespace numerov {

using Stored = float;
#if NUMEROV_SOFT_WIDE
using Wide = SoftWide;
#else
using Wide = long double;
static_assert(std::numeric_limits<Wide>::digits == 64,
              "the formulas need a 64-bit significand for their intermediates");
#endif
static_assert(std::numeric_limits<Stored>::is_iec559 && std::numeric_limits<Stored>::has_denorm,
              "stored reals are IEEE singles with subnormals");

// Rounds to the nearest single (ties to even), keeping subnormals. A value
// beyond the single range after rounding, or one without a defined result,
// is an overflow.
inline Stored store(Wide value) {
#if NUMEROV_SOFT_WIDE
    const Stored stored = value.to_single();
#else
    const Stored stored = static_cast<Stored>(value);
#endif
    if (!std::isfinite(stored)) throw Fault(message::overflow);
    return stored;
}

inline bool is_nan(Wide value) {
#if NUMEROV_SOFT_WIDE
    return value.is_nan();
#else
    return std::isnan(value);
#endif
}

// The largest integer not above the value.
inline Wide wide_floor(Wide value) {
#if NUMEROV_SOFT_WIDE
    return floor(value);
#else
    return std::floor(value);
#endif
}

// n / d. A non-zero n over 0 is a division by zero; 0 / 0 has no defined
// result and counts as an overflow.
inline Wide divide(Wide numerator, Wide denominator) {
    if (denominator == 0) {
        throw Fault(numerator == 0 || is_nan(numerator) ? message::overflow
                                                            : message::division_by_zero);
    }
    return numerator / denominator;
}

// The square root of a negative number is an illegal function call.
inline Wide square_root(Wide value) {
    if (value < 0) throw Fault(message::illegal_function_call);
#if NUMEROV_SOFT_WIDE
    return sqrt(value);
#else
    return sqrtl(value);
#endif
}

// Unchecked: an exponential beyond the single range only faults when its
// result is stored.
// The software form is correctly rounded; the C library's expl is within an
// ulp, which no stored single has been seen to tell apart (the tests compare
// whole calculations).
inline Wide exponential(Wide value) {
#if NUMEROV_SOFT_WIDE
    return exp(value);
#else
    return expl(value);
#endif
}

inline Wide natural_log(Wide value) {
    if (value <= 0) throw Fault(message::illegal_function_call);
#if NUMEROV_SOFT_WIDE
    return log(value);
#else
    return logl(value);
#endif
}

}  // namespace numerov
