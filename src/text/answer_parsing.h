#pragma once
// How an answer line becomes a number or a text.
#include <optional>
#include <string>
#include <string_view>

#include "core/arithmetic.h"

namespace numerov {

struct NumberAnswer {
    enum class Outcome { Accepted, Refused, Overflow };
    Outcome outcome = Outcome::Refused;
    Stored value = 0;
};

// Blanks anywhere, a sign, digits with one point, an E or D exponent; only
// blanks after it. The nearest double, then the nearest single. An empty line
// reads as 0.
NumberAnswer parse_number_answer(std::string_view line);

// Leading blanks skipped; a quoted text up to its closing quote, or an unquoted
// one up to a comma (which refuses it) with trailing blanks dropped.
std::optional<std::string> parse_text_answer(std::string_view line);

}  // namespace numerov
