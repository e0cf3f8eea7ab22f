#pragma once
// Turns the bytes a terminal sends for its keys into the program's keys:
// UTF-8 characters into code page 437, and the escape sequences of the
// editing and function keys in the forms that xterm, VTE, tmux/screen, rxvt
// and the Linux console send. Bytes may arrive in any pieces; a sequence cut
// between two reads is finished by the next. A lone Esc cannot be told from
// the start of a sequence until the line has been quiet for a moment: the
// console then calls `quiet()`.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "ports/console.h"
#include "text/cp437.h"

namespace numerov {

// Function keys carry their number in `code` (F12 is {Function, 12}); the
// other keys without a character carry 0.
inline constexpr Key function_key(int number) { return Key{KeyKind::Function, static_cast<std::uint8_t>(number)}; }

class TerminalKeyDecoder {
public:
    // How long the line must stay quiet before a pending Esc is a key.
    static constexpr int escape_quiet_ms = 50;

    void feed(std::uint8_t byte);
    // The line has been quiet: a pending Esc (or an unfinished sequence) is
    // taken as it stands.
    void quiet();
    // True while bytes wait for more (so the console polls with the quiet time).
    bool pending() const { return !m_sequence.empty() || m_utf8.in_sequence(); }

    std::optional<Key> next_key();
    // Answers of the terminal to the console's queries (device attributes,
    // window size, graphics support), whole, from their ESC: they are not keys.
    std::optional<std::string> next_reply();

private:
    void feed_plain(std::uint8_t byte);
    void feed_sequence(std::uint8_t byte);
    void finish_sequence();
    void finish_string_sequence(std::uint8_t byte);
    void emit(Key key) { m_keys.push_back(key); }

    std::string m_sequence;  // an escape sequence in progress, from its ESC
    Utf8Decoder m_utf8;
    std::deque<Key> m_keys;
    std::deque<std::string> m_replies;
};

}  // namespace numerov
