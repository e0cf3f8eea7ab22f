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

}  // namespace

void TerminalKeyDecoder::feed(std::uint8_t byte) {
    if (m_sequence.empty()) {
        feed_plain(byte);
    } else {
        feed_sequence(byte);
    }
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
        case escape: m_sequence.assign(1, static_cast<char>(byte)); return;
        default: break;
    }
    if (byte < 0x20) {
        emit({KeyKind::Unmappable});
    } else {
        emit({KeyKind::Character, byte});
    }
}

void TerminalKeyDecoder::feed_sequence(std::uint8_t byte) {
    const char introducer = m_sequence.size() > 1 ? m_sequence[1] : 0;
    if (introducer == '_' || introducer == 'P' || introducer == ']') {
        finish_string_sequence(byte);
        return;
    }
    if (m_sequence.size() == 1) {
        if (byte == '[' || byte == 'O' || byte == '_' || byte == 'P' || byte == ']') {
            m_sequence.push_back(static_cast<char>(byte));
            return;
        }
        // Esc, then another key before the quiet time: both are keys.
        m_sequence.clear();
        emit({KeyKind::Escape});
        feed_plain(byte);
        return;
    }
    m_sequence.push_back(static_cast<char>(byte));
    if (introducer == 'O') {
        finish_sequence();
        return;
    }
    // CSI: the Linux console's F1-F5 are ESC [ [ A ... E, one letter after "[[".
    if (m_sequence.size() == 3 && byte == '[') return;
    if (m_sequence.size() == 4 && m_sequence[2] == '[') {
        finish_sequence();
        return;
    }
    if (is_final_byte(byte)) finish_sequence();
    else if (byte < 0x20 || m_sequence.size() > 256) {
        // Not a sequence after all: drop it as a refused key.
        m_sequence.clear();
        emit(function_key(0));
    }
}

void TerminalKeyDecoder::finish_sequence() {
    const std::string sequence = m_sequence;
    m_sequence.clear();
    const auto final_byte = static_cast<std::uint8_t>(sequence.back());
    if (sequence[1] == 'O') {
        emit(letter_key(final_byte));
        return;
    }
    if (sequence.size() == 4 && sequence[2] == '[') {
        const bool f1_to_f5 = final_byte >= 'A' && final_byte <= 'E';
        emit(f1_to_f5 ? function_key(final_byte - 'A' + 1) : function_key(0));
        return;
    }
    const std::string_view parameters(sequence.data() + 2, sequence.size() - 3);
    // Answers to the console's queries: device attributes (ESC [ ? ... c),
    // window sizes (ESC [ 4 ; h ; w t), cursor position (ESC [ r ; c R with
    // parameters: an F3 with modifiers is ESC [ 1 ; m R too, told apart by
    // the console asking only while it waits for a reply).
    // The graphics attributes (ESC [ ? Pi ; Ps ; ... S) answer XTSMGRAPHICS.
    if (((final_byte == 'c' || final_byte == 'S') && parameters.starts_with('?')) || final_byte == 't') {
        m_replies.push_back(sequence);
        return;
    }
    if (final_byte == '~') {
        emit(tilde_key(first_parameter(parameters)));
        return;
    }
    emit(letter_key(final_byte));
}

void TerminalKeyDecoder::finish_string_sequence(std::uint8_t byte) {
    // APC, DCS and OSC strings end with ST (ESC \) or, for OSC, BEL.
    m_sequence.push_back(static_cast<char>(byte));
    const bool ends_with_st = m_sequence.size() >= 4 && m_sequence[m_sequence.size() - 2] == '\x1b' &&
                              byte == '\\';
    if (ends_with_st || (m_sequence[1] == ']' && byte == bell)) {
        m_replies.push_back(std::move(m_sequence));
        m_sequence.clear();
    } else if (m_sequence.size() > 4096) {
        m_sequence.clear();
    }
}

void TerminalKeyDecoder::quiet() {
    if (m_utf8.in_sequence()) {
        m_utf8.break_off();
        emit({KeyKind::Unmappable});
    }
    if (m_sequence.empty()) return;
    const std::string sequence = m_sequence;
    m_sequence.clear();
    const char introducer = sequence.size() > 1 ? sequence[1] : 0;
    if (introducer == '_' || introducer == 'P' || introducer == ']') return;  // a cut-off reply
    // Esc alone, or Esc and the start of what turned out to be typed keys
    // (Esc then "[" typed by hand).
    emit({KeyKind::Escape});
    for (std::size_t i = 1; i < sequence.size(); ++i) feed_plain(static_cast<std::uint8_t>(sequence[i]));
    // Those bytes may end inside a UTF-8 sequence of their own: the line is
    // quiet, so it is refused too.
    if (m_utf8.in_sequence()) {
        m_utf8.break_off();
        emit({KeyKind::Unmappable});
    }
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
