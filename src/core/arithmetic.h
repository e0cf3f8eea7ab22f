#pragma once
// The two precisions of every computation. Each stored real is a Stored
// (IEEE single); within one formula the intermediates are Wide (x87 extended,
// 64-bit significand) and are rounded once, at the store. The checked
// operations raise the fault the failure report names, at the operation that
// meets it.
#include <cmath>
#include <limits>

#include "core/fault.h"

namespace numerov {

using Stored = float;
using Wide = long double;

static_assert(std::numeric_limits<Wide>::digits == 64,
              "the formulas need a 64-bit significand for their intermediates");
static_assert(std::numeric_limits<Stored>::is_iec559 && std::numeric_limits<Stored>::has_denorm,
              "stored reals are IEEE singles with subnormals");

// Rounds to the nearest single (ties to even), keeping subnormals. A value
// beyond the single range after rounding, or one without a defined result,
// is an overflow.
inline Stored store(Wide value) {
    const Stored stored = static_cast<Stored>(value);
    if (!std::isfinite(stored)) throw Fault(message::overflow);
    return stored;
}

// n / d. A non-zero n over 0 is a division by zero; 0 / 0 has no defined
// result and counts as an overflow.
inline Wide divide(Wide numerator, Wide denominator) {
    if (denominator == 0) {
        throw Fault(numerator == 0 || std::isnan(numerator) ? message::overflow
                                                            : message::division_by_zero);
    }
    return numerator / denominator;
}

// The square root of a negative number is an illegal function call.
inline Wide square_root(Wide value) {
    if (value < 0) throw Fault(message::illegal_function_call);
    return sqrtl(value);
}

// Unchecked: an exponential beyond the single range only faults when its
// result is stored.
inline Wide exponential(Wide value) { return expl(value); }

inline Wide natural_log(Wide value) {
    if (value <= 0) throw Fault(message::illegal_function_call);
    return logl(value);
}

}  // namespace numerov
