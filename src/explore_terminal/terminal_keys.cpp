/*
 * Turns terminal input, one byte at a time, into a queue of key presses. While a sequence or
 * control string is open, feed hands the byte to feed_sequence; otherwise it completes a UTF-8
 * character or reads the byte as a key by itself. A sequence that reaches its final byte goes to
 * finish_sequence, which queues a key or nothing. A lone Esc looks like the start of a sequence,
 * so the caller settles it with quiet after a pause, and takes the keys out with next.
 */
#include "explore_terminal/terminal_keys.h"

#include <string_view>

namespace numerov::explore {

namespace {

KeyPress plain(Key key, bool shift = false) { return {key, shift, {}}; }

// The decimal number at the start of `text`, 0 when none.
int leading_number(std::string_view text) {
    // The limit is tested before each digit is added, so n never passes 1000009 and a long run of
    // digits cannot overflow int.
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 100000) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void TerminalKeyReader::feed_sequence(std::uint8_t byte) {
    if (m_in_string) {
        // A string ends with ST (ESC \) or, for OSC, BEL.
        if (byte == 0x07 || (m_last == '\x1b' && byte == '\\')) m_in_string = false;
        m_last = static_cast<char>(byte);
        return;
    }
    if (m_length < m_sequence.size()) m_sequence[m_length] = static_cast<char>(byte);
    // Counts on past the 64 bytes stored: a length above the array's size is what later marks the
    // sequence as cut and keeps it from being read.
    ++m_length;
    if (m_length == 2) {
        if (byte == '[' || byte == 'O') return;
        m_length = 0;
        if (byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X') {
            m_in_string = true;
            m_last = 0;
            return;
        }
        // Esc, then the byte as typed (Alt+key).
        m_keys.push_back(plain(Key::Escape));
        // m_length is already 0, so the byte is read afresh: Esc Esc gives one Escape, and the
        // second Esc opens a new sequence.
        feed(byte);
        return;
    }
    const bool ss3 = m_sequence[1] == 'O';
    // A second [ right after ESC [ does not end the sequence: ESC [ [ A closes at the A and is
    // dropped whole, where ending early would leave the A to be read as a typed character.
    const bool final = byte >= 0x40 && byte <= 0x7E && !(m_length == 3 && byte == '[');
    if (ss3 || final) {
        if (m_length <= m_sequence.size()) finish_sequence();
        m_length = 0;
    }
}

void TerminalKeyReader::feed(std::uint8_t byte) {
    if (m_length > 0 || m_in_string) {
        feed_sequence(byte);
        return;
    }
    if (m_utf8_left > 0) {
        m_utf8 += static_cast<char>(byte);
        if (--m_utf8_left == 0) m_keys.push_back({Key::Character, false, m_utf8});
        return;
    }
    switch (byte) {
    case 0x1b:
        m_sequence[0] = '\x1b';
        m_length = 1;
        return;
    case '\r': case '\n': m_keys.push_back(plain(Key::Enter)); return;
    case 0x7F: case 0x08: m_keys.push_back(plain(Key::Backspace)); return;
    case '\t': m_keys.push_back(plain(Key::Tab)); return;
    case 0x03: m_keys.push_back({Key::Character, false, "q"}); return;  // Ctrl+C leaves too
    default: break;
    }
    if (byte < 0x20) return;
    if (byte < 0x80) {
        m_keys.push_back({Key::Character, false, std::string(1, static_cast<char>(byte))});
    } else if ((byte & 0xE0) == 0xC0 || (byte & 0xF0) == 0xE0 || (byte & 0xF8) == 0xF0) {
        m_utf8 = std::string(1, static_cast<char>(byte));
        // The bytes still to come: 0xC3 0xA9 sets 1 here, and the second byte queues the whole
        // character.
        m_utf8_left = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 3;
    }
}

void TerminalKeyReader::finish_sequence() {
    const std::string_view s(m_sequence.data(), m_length);
    if (s.size() < 3) return;
    const char final = s.back();
    if (s[1] == 'O') {
        switch (final) {
        case 'A': m_keys.push_back(plain(Key::Up)); break;
        case 'B': m_keys.push_back(plain(Key::Down)); break;
        case 'C': m_keys.push_back(plain(Key::Right)); break;
        case 'D': m_keys.push_back(plain(Key::Left)); break;
        case 'P': m_keys.push_back(plain(Key::F1)); break;
        case 'M': m_keys.push_back(plain(Key::Enter)); break;
        default: break;
        }
        return;
    }
    const std::string_view parameters = s.substr(2, s.size() - 3);
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return;  // a reply (CSI ? ... c)
    // The modifier after the ';': 2 is Shift (1 + its bit 1).
    bool shift = false;
    if (const std::size_t semicolon = parameters.find(';'); semicolon != std::string_view::npos) {
        const int modifier = leading_number(parameters.substr(semicolon + 1));
        // Modifier 6 (Ctrl+Shift) gives 5, whose lowest bit is set; 5 (Ctrl) gives 4, no Shift.
        shift = modifier > 1 && ((modifier - 1) & 1) != 0;
    }
    const int number = leading_number(parameters);
    switch (final) {
    case 'A': m_keys.push_back(plain(Key::Up, shift)); break;
    case 'B': m_keys.push_back(plain(Key::Down, shift)); break;
    case 'C': m_keys.push_back(plain(Key::Right, shift)); break;
    case 'D': m_keys.push_back(plain(Key::Left, shift)); break;
    case 'Z': m_keys.push_back(plain(Key::Tab, true)); break;
    case 'P': m_keys.push_back(plain(Key::F1)); break;
    case '~':
        if (number == 5) m_keys.push_back(plain(Key::PageUp));
        if (number == 6) m_keys.push_back(plain(Key::PageDown));
        if (number == 11) m_keys.push_back(plain(Key::F1));
        break;
    default: break;  // replies (CSI ... t, CSI ... c) and keys of no use here
    }
}

void TerminalKeyReader::quiet() {
    if (m_length == 1) m_keys.push_back(plain(Key::Escape));
    // Also drops an ESC [ or ESC O that got no further; from three bytes on the sequence stays
    // open for its final byte.
    if (m_length <= 2) m_length = 0;
    m_utf8_left = 0;
}

bool TerminalKeyReader::next(KeyPress& key) {
    if (m_keys.empty()) return false;
    key = std::move(m_keys.front());
    m_keys.pop_front();
    return true;
}

}  // namespace numerov::explore
