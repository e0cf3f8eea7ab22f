#pragma once
// What a target does when the code under test and the rules disagree: it
// names the input and both answers, then aborts, so that libFuzzer keeps the
// input and the replay fails.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzing {

// The input with its bytes outside printable ASCII as \xHH.
inline std::string printable(std::string_view bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

[[noreturn]] inline void disagreement(std::string_view what, std::string_view input,
                                      std::string_view got, std::string_view expected) {
    std::fprintf(stderr, "%.*s\n  input:    \"%s\"\n  got:      %.*s\n  expected: %.*s\n",
                 static_cast<int>(what.size()), what.data(), printable(input).c_str(),
                 static_cast<int>(got.size()), got.data(), static_cast<int>(expected.size()),
                 expected.data());
    std::abort();
}

}  // namespace fuzzing
