// Number texts: format_free_number and format_field_number against the
// rules worked out on the exact decimal expansion. Every 4 bytes of the
// input are the bits of one single, any of them: no calculation stores an
// infinity or a NaN, but a caller of the library may hand one over.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "oracle/number_text_rules.h"
#include "report.h"
#include "text/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        std::uint32_t bits = 0;
        for (int i = 3; i >= 0; --i) bits = (bits << 8) | data[at + static_cast<std::size_t>(i)];
        float value;
        std::memcpy(&value, &bits, sizeof value);
        const std::string_view input(reinterpret_cast<const char*>(data + at), 4);
        char described[64];
        std::snprintf(described, sizeof described, "%.9g (0x%08X)", static_cast<double>(value),
                      static_cast<unsigned>(bits));

        const std::string free_text = numerov::format_free_number(value);
        const std::string expected_free = oracle::expected_free_number(value);
        if (free_text != expected_free) {
            fuzzing::disagreement(std::string("free number text of ") + described, input,
                                  "\"" + free_text + "\"", "\"" + expected_free + "\"");
        }
        const std::string field_text = numerov::format_field_number(value);
        const std::string expected_field = oracle::expected_field_number(value);
        if (field_text != expected_field) {
            fuzzing::disagreement(std::string("field text of ") + described, input,
                                  "\"" + field_text + "\"", "\"" + expected_field + "\"");
        }
    }
    return 0;
}
