/*
 * Copies the text byte by byte and writes control bytes as backslash escapes; bytes from 0x80 up
 * pass unchanged, so UTF-8 sequences stay whole.
 */
#include "text/printable_text.h"

#include <cstdio>

namespace numerov {

std::string printable_text(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for one below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace numerov
