#pragma once
// The keys and replies a terminal's bytes stand for, read from the whole
// input at once (the line falls quiet after its last byte), by the forms of
// ECMA-48 (5th edition, 5.3-5.6) and the keys of xterm, rxvt and the Linux
// console:
//   CSI = ESC [ P* I* F     P parameter bytes 0x30-0x3F, I intermediate bytes
//                           0x20-0x2F, F the final byte 0x40-0x7E. A P after
//                           an I breaks the form: read to F and dropped.
//                           A private parameter string (first P one of
//                           < = > ?), any I, or F = t: a reply. Otherwise a
//                           key: F = ~ (or rxvt's ^ and @) with the first
//                           number for the editing pad and the function
//                           keys, a letter for the cursor keys and F1-F4.
//   ESC [ digits $          rxvt's shifted editing and function keys: the
//                           digits' key, as with ~
//   ESC [ [ G               the Linux console's F1-F5 (G: 0x20-0x7E)
//   SS3 = ESC O G           one graphic character: cursor keys, F1-F4, Enter
//   DCS ESC P, OSC ESC ], APC ESC _, PM ESC ^, SOS ESC X, then anything up to
//                           ST = ESC \ (OSC also ends at BEL): a reply;
//                           unterminated at the end: dropped
//   ESC other               Esc, then the other byte as typed
// In a CSI, after ESC [ [ and after ESC O, any other byte (a C0 control, DEL,
// 0x80 and above) ends the sequence, which is dropped, and is itself read
// as typed: a control is executed. A sequence or string over 4096 bytes
// from its ESC is read to its end and dropped. At the end of the input an
// unfinished CSI or SS3 is Esc and its bytes as typed (the quiet time:
// Esc then keys typed by hand), unless it is over 4096 bytes.
#include <algorithm>
#include <cstdint>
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
    static constexpr std::size_t longest = 4096;
    using K = numerov::KeyKind;

    void key(K kind, int code = 0) { m_out.keys.push_back({kind, static_cast<std::uint8_t>(code)}); }
    std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(m_in[at]); }
    bool has(std::size_t at) const { return at < m_in.size(); }
    static bool in(std::uint8_t b, int low, int high) { return b >= low && b <= high; }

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

    // The input ended inside the sequence from `at`: Esc and its other bytes
    // as typed; a sequence too long for that is dropped.
    std::size_t unfinished(std::size_t at) {
        if (m_in.size() - at > longest) return m_in.size();
        key(K::Escape);
        for (std::size_t i = at + 1; i < m_in.size(); ++i) plain(byte(i));  // printable ASCII only
        return m_in.size();
    }

    std::size_t token_at(std::size_t at) {
        const std::uint8_t b = byte(at);
        if (b != esc || m_utf8.in_sequence()) return plain(b) ? at + 1 : at;
        if (!has(at + 1)) return unfinished(at);
        const std::uint8_t introducer = byte(at + 1);
        switch (introducer) {
        case 'P': case ']': case '_': case '^': case 'X': return string_at(at, introducer);
        case 'O': return one_character_at(at, at + 2);
        case '[':
            if (has(at + 2) && byte(at + 2) == '[') return one_character_at(at, at + 3);
            return csi_at(at);
        default: key(K::Escape); return at + 1;  // the other byte is read next, as typed
        }
    }

    // ESC O G and ESC [ [ G, G at `last`.
    std::size_t one_character_at(std::size_t at, std::size_t last) {
        if (!has(last)) return unfinished(at);
        const std::uint8_t g = byte(last);
        if (!in(g, 0x20, 0x7E)) return last;  // dropped; g is read next
        if (last == at + 2) letter(g);
        else key(K::Function, in(g, 'A', 'E') ? g - 'A' + 1 : 0);
        return last + 1;
    }

    std::size_t string_at(std::size_t at, std::uint8_t introducer) {
        for (std::size_t end = at + 2; has(end); ++end) {
            const bool st = end >= at + 3 && byte(end - 1) == esc && byte(end) == '\\';
            if (st || (introducer == ']' && byte(end) == 0x07)) {
                const std::size_t length = end - at + 1;
                if (length <= longest) m_out.replies.push_back(m_in.substr(at, length));
                return end + 1;
            }
        }
        return m_in.size();
    }

    std::size_t csi_at(std::size_t at) {
        std::size_t end = at + 2;
        const std::size_t parameters_from = end;
        while (has(end) && in(byte(end), 0x30, 0x3F)) ++end;
        const std::string parameters = m_in.substr(parameters_from, end - parameters_from);
        const bool digits = !parameters.empty() &&
                            std::all_of(parameters.begin(), parameters.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && has(end) && byte(end) == '$') {
            if (end - at + 1 <= longest) tilde(parameters);
            return end + 1;
        }
        const std::size_t intermediates_from = end;
        while (has(end) && in(byte(end), 0x20, 0x2F)) ++end;
        const bool intermediates = end > intermediates_from;
        bool broken_form = false;
        while (has(end) && in(byte(end), 0x20, 0x3F)) {  // parameters after intermediates
            broken_form = true;
            ++end;
        }
        if (!has(end)) return unfinished(at);
        const std::uint8_t f = byte(end);
        if (!in(f, 0x40, 0x7E)) return end;  // dropped; f is read next
        const std::size_t length = end - at + 1;
        if (broken_form || length > longest) return end + 1;
        const bool private_marker = !parameters.empty() && in(static_cast<std::uint8_t>(parameters[0]), '<', '?');
        if (private_marker || intermediates || f == 't') m_out.replies.push_back(m_in.substr(at, length));
        else if (f == '~' || f == '^' || f == '@') tilde(parameters);
        else letter(f);
        return end + 1;
    }

    void tilde(const std::string& parameters) {
        long number = 0;
        for (const char c : parameters) {
            if (c < '0' || c > '9') break;
            number = std::min(number * 10 + (c - '0'), 1000000L);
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
