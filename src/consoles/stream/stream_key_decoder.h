#pragma once
// The keys of a text stream's bytes, a byte at a time: UTF-8 characters as
// their code page 437 keys, the line ends (CR, LF and CR LF) as Enter, the
// editing control bytes as their keys (BS and DEL Backspace, ESC Esc, ETX
// Ctrl+C), and everything else refused with a name to tell the user. No I/O:
// the stream console reads the blocks and feeds the bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "ports/console.h"
#include "text/cp437.h"

namespace numerov {

class StreamKeyDecoder {
public:
    struct Step {
        std::optional<Key> key;  // the key the byte completed, if any
        // False when the byte broke off a UTF-8 sequence: the sequence is
        // refused, and the byte must be fed again, to start the next key.
        bool byte_used = true;
    };
    Step feed(std::uint8_t byte);

    // The key at the end of the input, for each call after it: a refusal for
    // a UTF-8 sequence cut short, then Enter for a last line without its line
    // end, then EndOfInput for good.
    Key end_of_input();

    // The name of the last refused key ("U+20AC", "byte 0xFF (not UTF-8)"),
    // for the line that tells of it; empty before any refusal.
    const std::string& refused_name() const { return m_refused_name; }

private:
    Step decode(std::uint8_t byte);
    Key counted(Key key);
    Key refused(std::string name);
    Key key_of_character(char32_t character);

    bool m_after_carriage_return = false;
    // Keys since the last line end: a last line without one is still a line.
    bool m_line_has_keys = false;
    Utf8Decoder m_utf8;
    // The bytes of the UTF-8 sequence so far, to name them if it breaks off.
    std::string m_sequence;
    std::string m_refused_name;
};

}  // namespace numerov
