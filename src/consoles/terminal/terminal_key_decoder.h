#pragma once
// Turns the bytes a terminal sends into the program's keys and the
// terminal's replies: UTF-8 characters into code page 437, the escape
// sequences of the editing and function keys in the forms that xterm, VTE,
// tmux/screen, rxvt and the Linux console send, and everything else the
// terminal says (its answers to queries) set apart, never typed.
//
// The sequences are read by their ECMA-48 forms, whatever their length:
//   ESC [ parameters (0x30-0x3F)* intermediates (0x20-0x2F)* final (0x40-0x7E)
//                         a control sequence (CSI). A key has no intermediates
//                         and no private marker (< = > ? first); every other
//                         one, and any ending in t, is a reply. rxvt's
//                         ESC [ number $ (Shift) is a key too.
//   ESC [ [ letter        the Linux console's F1-F5
//   ESC O character       SS3: cursor keys, F1-F4, the keypad's Enter
//   ESC P / ] / _ / ^ / X ... ST
//                         DCS, OSC, APC, PM and SOS strings, ended by ST
//                         (ESC \ ) or, for OSC, BEL: replies, whatever bytes
//                         they hold
//   ESC other             Esc, then the other byte as itself
// A byte that cannot belong to a control sequence or SS3 (a C0 control,
// DEL, or a byte from 0x80) ends it unfinished: the sequence is dropped and
// the byte is read as typed, so a control is still executed (Enter stays
// Enter). Sequences and strings longer than `longest_kept` bytes are read
// to their end and dropped: nothing the console asks for is that long.
//
// Bytes may arrive in any pieces; a sequence cut between two reads is
// finished by the next. A lone Esc cannot be told from the start of a
// sequence until the line has been quiet for a moment: the console then
// calls `quiet()`.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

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
    // The longest sequence or string kept, from its ESC.
    static constexpr std::size_t longest_kept = 4096;

    void feed(std::uint8_t byte);
    // The line has been quiet: a pending Esc, or a control sequence begun
    // but not finished, is taken as typed (Esc, then its other bytes); an
    // unfinished string is dropped.
    void quiet();
    // True while bytes wait for more (so the console polls with the quiet time).
    bool pending() const { return m_state != State::Ground || m_utf8.in_sequence(); }

    std::optional<Key> next_key();
    // The terminal's replies (device attributes, window sizes, graphics
    // answers and any other sequence that is no key), whole, from their ESC.
    std::optional<std::string> next_reply();

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,        // ESC
        Csi,           // ESC [ ...
        LinuxFunction, // ESC [ [
        Ss3,           // ESC O
        String,        // ESC P, ], _, ^ or X, then the string
        StringEscape,  // an ESC inside a string: ST if a backslash follows
    };

    void feed_plain(std::uint8_t byte);
    void feed_escape(std::uint8_t byte);
    void feed_csi(std::uint8_t byte);
    void feed_string(std::uint8_t byte);
    bool is_rxvt_shifted_key() const;
    // Drops the unfinished sequence and reads `byte` as typed.
    void break_off(std::uint8_t byte);
    void keep(std::uint8_t byte);
    void finish_csi();
    void finish_string();
    void reset();
    void emit(Key key) { m_keys.push_back(key); }

    State m_state = State::Ground;
    std::string m_sequence;        // the sequence in progress from its ESC, up to longest_kept bytes
    bool m_overlong = false;       // it grew past longest_kept
    bool m_intermediates = false;  // the CSI has intermediate bytes
    bool m_malformed = false;      // a parameter byte came after an intermediate
    bool m_number_only = true;     // every parameter byte so far is a digit
    Utf8Decoder m_utf8;
    std::deque<Key> m_keys;
    std::deque<std::string> m_replies;
};

}  // namespace numerov
