#pragma once
// The keys a terminal's bytes stand for, read from the whole input at once
// (the line falls quiet after its last byte). The forms are xterm's, with
// those of rxvt and the Linux console:
//   ESC [ params final      CSI: ~ with a number for the editing pad and the
//                           function keys, a letter for cursor keys and F1-F4;
//                           ? ... c, ? ... S and ... t are the terminal's replies
//   ESC [ [ A ... E         the Linux console's F1-F5
//   ESC O letter            SS3: cursor keys, F1-F4, the keypad's Enter
//   ESC _ / P / ] ... ST    APC, DCS, OSC strings (OSC also ends with BEL):
//                           replies, dropped unfinished or past 4096 bytes
//   ESC other               Esc, then the other byte as itself
// A CSI broken by a control byte or past 256 bytes is one refused key (the
// breaking byte with it).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oracle/utf8_rules.h"
#include "ports/console.h"
#include "text/cp437.h"

namespace oracle {

struct TerminalTokens {
    std::vector<numerov::Key> keys;
    std::vector<std::string> replies;
};

class TerminalModel {
public:
    explicit TerminalModel(const std::string& input) : m_in(input) {}

    TerminalTokens read() {
        std::size_t at = 0;
        while (at < m_in.size()) at = token_at(at);
        if (m_utf8.in_sequence()) key(numerov::KeyKind::Unmappable);
        return m_out;
    }

private:
    static constexpr unsigned char esc = 0x1B;
    using K = numerov::KeyKind;

    void key(K kind, int code = 0) { m_out.keys.push_back({kind, static_cast<std::uint8_t>(code)}); }
    std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(m_in[at]); }
    bool has(std::size_t at) const { return at < m_in.size(); }

    // One byte outside a sequence; false when it must be read again (it
    // broke a UTF-8 sequence off).
    bool plain(std::uint8_t b) {
        if (m_utf8.in_sequence() || b >= 0x80) {
            switch (m_utf8.feed(b)) {
            case Utf8Model::Step::Incomplete: return true;
            case Utf8Model::Step::Invalid: key(K::Unmappable); return true;
            case Utf8Model::Step::BrokenOff: key(K::Unmappable); return false;
            case Utf8Model::Step::Character: {
                const auto code = numerov::cp437_of_unicode(m_utf8.character());
                if (code && *code >= 0x20) key(K::Character, *code);
                else key(K::Unmappable);
                return true;
            }
            }
        }
        if (b == '\r' || b == '\n') key(K::Enter);
        else if (b == 0x7F || b == 0x08) key(K::Backspace);
        else if (b == 0x03) key(K::CtrlC);
        else if (b < 0x20) key(K::Unmappable);
        else key(K::Character, b);
        return true;
    }

    // The line fell quiet inside a sequence: Esc, and the rest as typed.
    std::size_t escape_then_plain(std::size_t from, std::size_t to) {
        key(K::Escape);
        for (std::size_t at = from; at < to; ++at) {
            while (!plain(byte(at))) {
            }
        }
        return to;
    }

    std::size_t token_at(std::size_t at) {
        const std::uint8_t b = byte(at);
        if (b != esc || m_utf8.in_sequence()) {
            return plain(b) ? at + 1 : at;
        }
        if (!has(at + 1)) return escape_then_plain(at + 1, at + 1);
        const std::uint8_t introducer = byte(at + 1);
        switch (introducer) {
        case '_': case 'P': case ']': return string_at(at, introducer);
        case 'O':
            if (!has(at + 2)) return escape_then_plain(at + 1, at + 2);
            letter(byte(at + 2));
            return at + 3;
        case '[': return csi_at(at);
        default: key(K::Escape); return at + 1;
        }
    }

    std::size_t string_at(std::size_t at, std::uint8_t introducer) {
        for (std::size_t end = at + 2; has(end); ++end) {
            const std::size_t length = end - at + 1;
            const bool st = length >= 4 && byte(end - 1) == esc && byte(end) == '\\';
            if (st || (introducer == ']' && byte(end) == 0x07)) {
                m_out.replies.push_back(m_in.substr(at, length));
                return end + 1;
            }
            if (length > 4096) return end + 1;  // dropped
        }
        return m_in.size();  // unfinished: dropped
    }

    std::size_t csi_at(std::size_t at) {
        if (has(at + 2) && byte(at + 2) == '[') {
            if (!has(at + 3)) return escape_then_plain(at + 1, at + 3);
            const std::uint8_t f = byte(at + 3);
            key(K::Function, f >= 'A' && f <= 'E' ? f - 'A' + 1 : 0);
            return at + 4;
        }
        for (std::size_t end = at + 2; has(end); ++end) {
            const std::uint8_t f = byte(end);
            if (f >= 0x40 && f <= 0x7E) {
                csi(m_in.substr(at + 2, end - at - 2), f, m_in.substr(at, end - at + 1));
                return end + 1;
            }
            if (f < 0x20 || end - at + 1 > 256) {
                key(K::Function, 0);
                return end + 1;
            }
        }
        return escape_then_plain(at + 1, m_in.size());
    }

    void csi(const std::string& parameters, std::uint8_t final_byte, const std::string& whole) {
        if (((final_byte == 'c' || final_byte == 'S') && !parameters.empty() && parameters[0] == '?') ||
            final_byte == 't') {
            m_out.replies.push_back(whole);
            return;
        }
        if (final_byte != '~') {
            letter(final_byte);
            return;
        }
        long number = 0;
        for (const char c : parameters) {
            if (c < '0' || c > '9' || number > 1000) break;
            number = number * 10 + (c - '0');
        }
        if (number == 1 || number == 7) key(K::Home);
        else if (number == 2) key(K::Insert);
        else if (number == 3) key(K::Delete);
        else if (number == 4 || number == 8) key(K::End);
        else if (number >= 11 && number <= 15) key(K::Function, static_cast<int>(number - 10));   // F1-F5
        else if (number >= 17 && number <= 21) key(K::Function, static_cast<int>(number - 11));   // F6-F10
        else if (number == 23 || number == 24) key(K::Function, static_cast<int>(number - 12));   // F11, F12
        else key(K::Function, 0);
    }

    void letter(std::uint8_t final_byte) {
        switch (final_byte) {
        case 'C': key(K::Right); break;
        case 'D': key(K::Left); break;
        case 'H': key(K::Home); break;
        case 'F': key(K::End); break;
        case 'P': case 'Q': case 'R': case 'S': key(K::Function, final_byte - 'P' + 1); break;
        case 'M': key(K::Enter); break;
        default: key(K::Function, 0); break;
        }
    }

    const std::string& m_in;
    Utf8Model m_utf8;
    TerminalTokens m_out;
};

}  // namespace oracle
