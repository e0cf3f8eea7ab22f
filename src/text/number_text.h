#pragma once
// The text forms of a single value: the free number text of printed numbers,
// and the 10-character field of the results file's template " ###.##^^^^".
#include <string>

#include "core/arithmetic.h"

namespace numerov {

// A sign position (blank or "-") and at most 7 significant digits, in fixed
// notation where at most 7 digit places stand on either side of the point,
// otherwise with an exponent: 0.5 gives " .5", 1/30 gives " 3.333334E-02".
// No calculation stores an infinite or undefined value, but the texts are
// whole over every single: " inf", "-inf" and " nan" (whatever its sign).
std::string format_free_number(Stored value);

// Sign, two digits, point, two digits, "E", exponent sign and two digits:
// 1 gives " 10.00E-01", zero "  0.00E+00"; the infinities and NaN as in
// the free text, right-aligned in the 10 characters ("      -inf").
std::string format_field_number(Stored value);

}  // namespace numerov
