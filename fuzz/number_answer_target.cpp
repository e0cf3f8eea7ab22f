// Number answers: parse_number_answer against the reading rules worked out
// on exact integers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "oracle/number_answer_rules.h"
#include "report.h"
#include "text/answer_parsing.h"

namespace {

// The outcome is an index into the names, so it must be 0, 1 or 2 in the order of the Outcome
// enumerators. Nine significant digits tell any two finite singles apart, and the bits show the
// exact pattern as well.
std::string describe(int outcome, float value) {
    static const char* const names[] = {"accepted", "refused", "overflow"};
    std::uint32_t bits;
    // Copying the bytes reads the pattern without breaking the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    char text[96];
    std::snprintf(text, sizeof text, "%s %.9g (0x%08X)", names[outcome],
                  static_cast<double>(value), static_cast<unsigned>(bits));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const numerov::NumberAnswer got = numerov::parse_number_answer(line);
    const oracle::ExpectedNumber expected = oracle::expected_number_answer(line);

    const int got_outcome = static_cast<int>(got.outcome);
    const int expected_outcome = static_cast<int>(expected.outcome);
    // The outcomes are compared as plain integers, which means something only while both
    // enumerations number them alike; reordering one stops the build here.
    static_assert(static_cast<int>(numerov::NumberAnswer::Outcome::Accepted) ==
                      static_cast<int>(oracle::ExpectedNumber::Outcome::Accepted) &&
                  static_cast<int>(numerov::NumberAnswer::Outcome::Refused) ==
                      static_cast<int>(oracle::ExpectedNumber::Outcome::Refused) &&
                  static_cast<int>(numerov::NumberAnswer::Outcome::Overflow) ==
                      static_cast<int>(oracle::ExpectedNumber::Outcome::Overflow));
    // Zeros compare equal whatever their signs: the rules give a zero no sign.
    bool same = got_outcome == expected_outcome;
    // The values count only when both sides accept; for a refusal or an overflow the outcome alone
    // decides.
    if (same && expected.outcome == oracle::ExpectedNumber::Outcome::Accepted) {
        std::uint32_t got_bits, expected_bits;
        std::memcpy(&got_bits, &got.value, sizeof got_bits);
        std::memcpy(&expected_bits, &expected.value, sizeof expected_bits);
        // No tolerance: 0x3F800000 against 0x3F800001, one step in the last bit, is already a
        // disagreement.
        same = got_bits == expected_bits || (got.value == 0 && expected.value == 0);
    }
    if (!same) {
        fuzzing::disagreement("number answer", line, describe(got_outcome, got.value),
                              describe(expected_outcome, expected.value));
    }
    return 0;
}
