#pragma once
// The explore view's keys from a terminal's bytes: the cursor keys with
// Shift (CSI 1;2 C), Page Up/Down, F1, Tab and Shift+Tab, Enter,
// Backspace, a lone Esc once the line is quiet, and UTF-8 characters; any
// other sequence (the terminal's replies among them) is dropped.
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "explore/explore_keys.h"

namespace numerov::explore {

class TerminalKeyReader {
public:
    static constexpr int escape_quiet_ms = 50;
    void feed(std::uint8_t byte);
    // The line has been quiet: a pending Esc is the Esc key.
    void quiet();
    bool pending() const { return m_length > 0 || m_in_string || m_utf8_left > 0; }
    bool next(KeyPress& key);

private:
    void finish_sequence();
    void feed_sequence(std::uint8_t byte);
    // The control sequence in progress, from its ESC; longer ones are dropped.
    std::array<char, 64> m_sequence{};
    std::size_t m_length = 0;
    bool m_in_string = false;  // a DCS, OSC, APC, PM or SOS string, to its end
    char m_last = 0;           // the string's byte before this one
    std::string m_utf8;
    int m_utf8_left = 0;
    std::deque<KeyPress> m_keys;
};

}  // namespace numerov::explore
