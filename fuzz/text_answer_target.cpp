// Text answers: parse_text_answer against the reading rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oracle/text_answer_rules.h"
#include "report.h"
#include "text/answer_parsing.h"

namespace {

// Quotes an accepted answer, so that an empty one shows as "" and stays apart from a refusal,
// which is the bare word refused.
std::string describe(const std::optional<std::string>& text) {
    return text ? "\"" + fuzzing::printable(*text) + "\"" : "refused";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> got = numerov::parse_text_answer(line);
    const std::optional<std::string> expected = oracle::expected_text_answer(line);
    // Comparing the optionals checks acceptance and text at once: a refusal on one side only
    // counts as a difference.
    if (got != expected) fuzzing::disagreement("text answer", line, describe(got), describe(expected));
    return 0;
}
