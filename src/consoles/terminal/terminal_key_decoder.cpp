#include "consoles/terminal/terminal_key_decoder.h"

#include <string_view>

#include "consoles/typed_character.h"

namespace numerov {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;

bool is_final_byte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// The first number of a CSI's parameters ("1;5" gives 1), 0 when absent.
int first_parameter(std::string_view parameters) {
    int value = 0;
    for (const char c : parameters) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 1000) break;
    }
    return value;
}

// ESC [ n ~ : the keys of the editing pad and the function keys.
Key tilde_key(int number) {
    switch (number) {
        case 1: case 7: return {KeyKind::Home};
        case 2: return {KeyKind::Insert};
        case 3: return {KeyKind::Delete};
        case 4: case 8: return {KeyKind::End};
        case 11: case 12: case 13: case 14: case 15: return function_key(number - 10);
        case 17: case 18: case 19: case 20: case 21: return function_key(number - 11);
        case 23: case 24: return function_key(number - 12);
        default: return function_key(0);
    }
}

// The final letter of ESC [ ... or ESC O ...: cursor keys, Home/End, F1-F4.
Key letter_key(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'C': return {KeyKind::Right};
        case 'D': return {KeyKind::Left};
        case 'H': return {KeyKind::Home};
        case 'F': return {KeyKind::End};
        case 'P': return function_key(1);
        case 'Q': return function_key(2);
        case 'R': return function_key(3);
        case 'S': return function_key(4);
        case 'M': return {KeyKind::Enter};  // the keypad's Enter in application mode
        default: return function_key(0);    // Up, Down, Begin and the rest
    }
}

bool is_parameter_byte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate_byte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
// What may follow ESC O or ESC [ [: one character of 7-bit ASCII.
bool is_graphic_byte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool is_string_introducer(std::uint8_t byte) {
    return byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace

void TerminalKeyDecoder::feed(std::uint8_t byte) {
    switch (m_state) {
    case State::Ground: feed_plain(byte); return;
    case State::Escape: feed_escape(byte); return;
    case State::Csi: feed_csi(byte); return;
    case State::LinuxFunction:
        if (!is_graphic_byte(byte)) break;
        reset();
        emit(byte >= 'A' && byte <= 'E' ? function_key(byte - 'A' + 1) : function_key(0));
        return;
    case State::Ss3:
        if (!is_graphic_byte(byte)) break;
        reset();
        emit(letter_key(byte));
        return;
    case State::String: case State::StringEscape: feed_string(byte); return;
    }
    break_off(byte);
}

void TerminalKeyDecoder::feed_plain(std::uint8_t byte) {
    if (m_utf8.in_sequence() || byte >= 0x80) {
        switch (m_utf8.feed(byte)) {
            case Utf8Decoder::Step::Incomplete: return;
            case Utf8Decoder::Step::Invalid: emit({KeyKind::Unmappable}); return;
            case Utf8Decoder::Step::BrokenOff:
                emit({KeyKind::Unmappable});
                feed_plain(byte);
                return;
            case Utf8Decoder::Step::Character:
                emit(key_of_typed_character(m_utf8.character()));
                return;
        }
    }
    switch (byte) {
        case '\r': case '\n': emit({KeyKind::Enter}); return;
        case 0x7F: case 0x08: emit({KeyKind::Backspace}); return;
        case 0x03: emit({KeyKind::CtrlC}); return;
        case escape:
            m_state = State::Escape;
            m_sequence.assign(1, static_cast<char>(byte));
            return;
        default: break;
    }
    if (byte < 0x20) {
        emit({KeyKind::Unmappable});
    } else {
        emit({KeyKind::Character, byte});
    }
}

void TerminalKeyDecoder::feed_escape(std::uint8_t byte) {
    if (byte == '[' || byte == 'O' || is_string_introducer(byte)) {
        keep(byte);
        m_state = byte == '[' ? State::Csi : byte == 'O' ? State::Ss3 : State::String;
        return;
    }
    // Esc, then another key before the quiet time: both are keys.
    reset();
    emit({KeyKind::Escape});
    feed_plain(byte);
}

void TerminalKeyDecoder::feed_csi(std::uint8_t byte) {
    if (byte == '[' && m_sequence.size() == 2) {
        keep(byte);
        m_state = State::LinuxFunction;
    } else if (is_parameter_byte(byte)) {
        m_malformed = m_malformed || m_intermediates;
        m_number_only = m_number_only && byte <= '9';
        keep(byte);
    } else if (byte == '$' && is_rxvt_shifted_key()) {
        keep(byte);
        finish_csi();
    } else if (is_intermediate_byte(byte)) {
        m_intermediates = true;
        keep(byte);
    } else if (is_final_byte(byte)) {
        keep(byte);
        finish_csi();
    } else {
        break_off(byte);
    }
}

// rxvt ends the editing pad's and the function keys' sequences with $ for
// Shift (ESC [ 24 $ is Shift+F12), where ECMA-48 would read on to a final
// byte: after a number alone, $ ends the sequence.
bool TerminalKeyDecoder::is_rxvt_shifted_key() const {
    return m_number_only && !m_intermediates && m_sequence.size() > 2;
}

void TerminalKeyDecoder::feed_string(std::uint8_t byte) {
    keep(byte);
    const bool terminated = (m_state == State::StringEscape && byte == '\\') || (m_sequence[1] == ']' && byte == bell);
    if (terminated) {
        finish_string();
    } else {
        m_state = byte == escape ? State::StringEscape : State::String;
    }
}

void TerminalKeyDecoder::break_off(std::uint8_t byte) {
    reset();
    feed_plain(byte);
}

void TerminalKeyDecoder::keep(std::uint8_t byte) {
    if (m_sequence.size() < longest_kept) {
        m_sequence.push_back(static_cast<char>(byte));
    } else {
        m_overlong = true;
    }
}

void TerminalKeyDecoder::finish_csi() {
    const std::string sequence = std::move(m_sequence);
    const bool dropped = m_overlong || m_malformed;
    const bool intermediates = m_intermediates;
    reset();
    if (dropped) return;
    const auto final_byte = static_cast<std::uint8_t>(sequence.back());
    const std::string_view parameters(sequence.data() + 2, sequence.size() - 3);
    // No key has a private marker or intermediates; the replies to the
    // console's queries have one or the other, or end in t (the window's
    // sizes, ESC [ 4 ; h ; w t). The cursor position (ESC [ r ; c R) is read
    // as a key: it is F3 with modifiers too, and the console does not ask it.
    const bool private_marker = !parameters.empty() && parameters[0] >= 0x3C;
    if (private_marker || intermediates || final_byte == 't') {
        m_replies.push_back(sequence);
        return;
    }
    // The number's key: ~ plain or with xterm's modifiers (ESC [ 3 ; 5 ~),
    // and rxvt's $ for Shift, ^ for Ctrl and @ for both.
    if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
        emit(tilde_key(first_parameter(parameters)));
        return;
    }
    emit(letter_key(final_byte));
}

void TerminalKeyDecoder::finish_string() {
    if (!m_overlong) m_replies.push_back(std::move(m_sequence));
    reset();
}

void TerminalKeyDecoder::reset() {
    m_state = State::Ground;
    m_sequence.clear();
    m_overlong = false;
    m_intermediates = false;
    m_malformed = false;
    m_number_only = true;
}

void TerminalKeyDecoder::quiet() {
    if (m_utf8.in_sequence()) {
        m_utf8.break_off();
        emit({KeyKind::Unmappable});
    }
    switch (m_state) {
    case State::Ground:
        return;
    case State::String: case State::StringEscape:
        reset();  // a reply cut off
        return;
    case State::Escape: case State::Csi: case State::LinuxFunction: case State::Ss3:
        break;
    }
    // Esc alone, or Esc and the start of what turned out to be typed keys
    // (Esc then "[" typed by hand): their bytes are all printable ASCII.
    const std::string sequence = std::move(m_sequence);
    const bool overlong = m_overlong;
    reset();
    if (overlong) return;
    emit({KeyKind::Escape});
    for (std::size_t i = 1; i < sequence.size(); ++i) feed_plain(static_cast<std::uint8_t>(sequence[i]));
}

std::optional<Key> TerminalKeyDecoder::next_key() {
    if (m_keys.empty()) return std::nullopt;
    const Key key = m_keys.front();
    m_keys.pop_front();
    return key;
}

std::optional<std::string> TerminalKeyDecoder::next_reply() {
    if (m_replies.empty()) return std::nullopt;
    std::string reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

}  // namespace numerov
