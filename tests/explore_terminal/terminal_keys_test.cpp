// The explore view's keys from the bytes xterm, VTE, tmux and the Linux
// console send for them (their terminfo and ctlseqs), in any pieces, and the
// terminal's replies dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explore_terminal/terminal_keys.h"

namespace numerov::explore {
namespace {

std::vector<KeyPress> read(const std::string& bytes, bool quiet_at_end = true, std::size_t piece = 1) {
    TerminalKeyReader reader;
    std::vector<KeyPress> keys;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        for (std::size_t i = at; i < std::min(bytes.size(), at + piece); ++i) reader.feed(static_cast<std::uint8_t>(bytes[i]));
        KeyPress key;
        while (reader.next(key)) keys.push_back(key);
    }
    if (quiet_at_end) reader.quiet();
    KeyPress key;
    while (reader.next(key)) keys.push_back(key);
    return keys;
}

TEST(ExploreTerminalKeys, SequencesOfTheKeysTheViewUses) {
    struct Case { std::string bytes; Key key; bool shift; std::string text; };
    const Case cases[] = {
        {"\x1b[C", Key::Right, false, ""},     {"\x1bOC", Key::Right, false, ""},
        {"\x1b[1;2C", Key::Right, true, ""},   {"\x1b[1;2D", Key::Left, true, ""},
        {"\x1b[A", Key::Up, false, ""},        {"\x1b[B", Key::Down, false, ""},
        {"\x1b[5~", Key::PageUp, false, ""},   {"\x1b[6~", Key::PageDown, false, ""},
        {"\x1bOP", Key::F1, false, ""},        {"\x1b[11~", Key::F1, false, ""},
        {"\t", Key::Tab, false, ""},           {"\x1b[Z", Key::Tab, true, ""},
        {"\r", Key::Enter, false, ""},         {"\x7f", Key::Backspace, false, ""},
        {"\x1b", Key::Escape, false, ""},      {"h", Key::Character, false, "h"},
        {"\xc3\xa9", Key::Character, false, "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{64}}) {
            const std::vector<KeyPress> keys = read(c.bytes, true, piece);
            ASSERT_EQ(keys.size(), 1u) << c.bytes.substr(1);
            EXPECT_EQ(keys[0].key, c.key) << c.bytes.substr(1);
            EXPECT_EQ(keys[0].shift, c.shift) << c.bytes.substr(1);
            EXPECT_EQ(keys[0].text, c.text);
        }
    }
}

TEST(ExploreTerminalKeys, RepliesAreNoKeysAndEscWaitsForQuiet) {
    // Device attributes, a window size, an OSC colour reply, a kitty reply.
    EXPECT_TRUE(read("\x1b[?62;4;22c\x1b[4;312;486t\x1b]11;rgb:0000/0000/0000\x07\x1b_Gi=31;OK\x1b\\").empty());
    // A lone Esc is a key only once the line is quiet.
    EXPECT_TRUE(read("\x1b", false).empty());
    const std::vector<KeyPress> keys = read("\x1b[?1;2cq");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].text, "q");
}

}  // namespace
}  // namespace numerov::explore
