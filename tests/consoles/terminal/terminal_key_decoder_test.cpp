// The bytes terminals send for keys, as xterm's, VTE's, tmux's, rxvt's and
// the Linux console's documentation give them, and the keys they must be.
#include "consoles/terminal/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numerov {
namespace {

std::vector<Key> keys_of(TerminalKeyDecoder& decoder) {
    std::vector<Key> keys;
    while (auto key = decoder.next_key()) keys.push_back(*key);
    return keys;
}

std::vector<Key> decode(const std::string& bytes, bool then_quiet = true) {
    TerminalKeyDecoder decoder;
    for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c));
    if (then_quiet) decoder.quiet();
    return keys_of(decoder);
}

Key character(std::uint8_t code) { return {KeyKind::Character, code}; }
Key kind(KeyKind k) { return {k, 0}; }

struct SequenceCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(TerminalKeyDecoder, TheKeysOfTheCommonTerminals) {
    const Key refused = function_key(0);
    const SequenceCase cases[] = {
        {"plain letters", "ab1", {character('a'), character('b'), character('1')}},
        {"Enter as CR", "\r", {kind(KeyKind::Enter)}},
        {"Enter as LF (Ctrl+J)", "\n", {kind(KeyKind::Enter)}},
        {"Backspace as DEL", "\x7f", {kind(KeyKind::Backspace)}},
        {"Backspace as BS", "\x08", {kind(KeyKind::Backspace)}},
        {"Ctrl+C", "\x03", {kind(KeyKind::CtrlC)}},
        {"Tab is refused", "\t", {kind(KeyKind::Unmappable)}},
        {"NUL is refused", std::string(1, '\0'), {kind(KeyKind::Unmappable)}},
        {"e acute in UTF-8 is code 130", "\xc3\xa9", {character(130)}},
        {"n tilde is code 164", "\xc3\xb1", {character(164)}},
        {"the euro sign has no code", "\xe2\x82\xac", {kind(KeyKind::Unmappable)}},
        {"a smiley maps to code 1, which does not print", "\xe2\x98\xba", {kind(KeyKind::Unmappable)}},
        {"an invalid UTF-8 byte", "\xff", {kind(KeyKind::Unmappable)}},
        {"Left, normal mode", "\x1b[D", {kind(KeyKind::Left)}},
        {"Right, normal mode", "\x1b[C", {kind(KeyKind::Right)}},
        {"Left, application mode", "\x1bOD", {kind(KeyKind::Left)}},
        {"Right, application mode", "\x1bOC", {kind(KeyKind::Right)}},
        {"Up and Down are refused", "\x1b[A\x1bOB", {refused, refused}},
        {"Ctrl+Right (xterm modifiers)", "\x1b[1;5C", {kind(KeyKind::Right)}},
        {"Home, xterm", "\x1b[H", {kind(KeyKind::Home)}},
        {"Home, application mode", "\x1bOH", {kind(KeyKind::Home)}},
        {"Home, VT220/tmux/Linux console", "\x1b[1~", {kind(KeyKind::Home)}},
        {"Home, rxvt", "\x1b[7~", {kind(KeyKind::Home)}},
        {"End, xterm", "\x1b[F", {kind(KeyKind::End)}},
        {"End, application mode", "\x1bOF", {kind(KeyKind::End)}},
        {"End, VT220/tmux/Linux console", "\x1b[4~", {kind(KeyKind::End)}},
        {"End, rxvt", "\x1b[8~", {kind(KeyKind::End)}},
        {"Ins", "\x1b[2~", {kind(KeyKind::Insert)}},
        {"Del", "\x1b[3~", {kind(KeyKind::Delete)}},
        {"PgUp is refused", "\x1b[5~", {refused}},
        {"F1-F4, xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {function_key(1), function_key(2), function_key(3), function_key(4)}},
        {"F1-F4, VT220/rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
         {function_key(1), function_key(2), function_key(3), function_key(4)}},
        {"F1-F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {function_key(1), function_key(2), function_key(3), function_key(4), function_key(5)}},
        {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {function_key(5), function_key(6), function_key(7), function_key(8), function_key(9),
          function_key(10), function_key(11), function_key(12)}},
        {"Shift+F12 is still F12", "\x1b[24;2~", {function_key(12)}},
        {"Esc alone, after the quiet time", "\x1b", {kind(KeyKind::Escape)}},
        {"Esc twice", "\x1b\x1b", {kind(KeyKind::Escape), kind(KeyKind::Escape)}},
        {"Esc then a letter before the quiet time", "\x1bx", {kind(KeyKind::Escape), character('x')}},
        {"Esc then [ typed by hand", "\x1b[", {kind(KeyKind::Escape), character('[')}},
        {"a key after a sequence", "\x1b[Dz", {kind(KeyKind::Left), character('z')}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(TerminalKeyDecoder, ASequenceCutBetweenTwoReadsIsFinishedByTheNext) {
    // Every split of these sequences, fed in two pieces without a quiet time
    // in between, gives the same keys as the whole.
    const SequenceCase cases[] = {
        {"Del", "\x1b[3~", {kind(KeyKind::Delete)}},
        {"F12", "\x1b[24~", {function_key(12)}},
        {"Home, application mode", "\x1bOH", {kind(KeyKind::Home)}},
        {"F3, Linux console", "\x1b[[C", {function_key(3)}},
        {"o umlaut", "\xc3\xb6", {character(148)}},
    };
    for (const auto& c : cases) {
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            TerminalKeyDecoder decoder;
            for (const char b : c.bytes.substr(0, cut)) decoder.feed(static_cast<std::uint8_t>(b));
            EXPECT_TRUE(keys_of(decoder).empty()) << c.name << ", cut at " << cut;
            EXPECT_TRUE(decoder.pending()) << c.name << ", cut at " << cut;
            for (const char b : c.bytes.substr(cut)) decoder.feed(static_cast<std::uint8_t>(b));
            EXPECT_EQ(keys_of(decoder), c.keys) << c.name << ", cut at " << cut;
            EXPECT_FALSE(decoder.pending());
        }
    }
}

TEST(TerminalKeyDecoder, EscWaitsForTheQuietTime) {
    TerminalKeyDecoder decoder;
    decoder.feed(0x1b);
    EXPECT_TRUE(keys_of(decoder).empty()) << "Esc could still start a sequence";
    decoder.quiet();
    EXPECT_EQ(keys_of(decoder), std::vector<Key>{kind(KeyKind::Escape)});
    EXPECT_FALSE(decoder.pending());
}

TEST(TerminalKeyDecoder, RepliesToQueriesAreNotKeys) {
    TerminalKeyDecoder decoder;
    const std::string bytes =
        "\x1b[?62;4;22c"            // primary device attributes, with sixel (4)
        "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"  // plain xterm's, 35 bytes
        "\x1b[4;600;800t"           // window size in pixels
        "\x1b[?2;0;1000;1000S"      // the largest graphic (XTSMGRAPHICS), not F4
        "\x1b_Gi=31;OK\x1b\\"       // kitty graphics answer
        "\x1b]11;rgb:0000/0000/0000\x07"  // an OSC answer ended by BEL
        "a";
    for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c));
    EXPECT_EQ(keys_of(decoder), std::vector<Key>{character('a')});
    EXPECT_EQ(decoder.next_reply(), "\x1b[?62;4;22c");
    EXPECT_EQ(decoder.next_reply(), "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
    EXPECT_EQ(decoder.next_reply(), "\x1b[4;600;800t");
    EXPECT_EQ(decoder.next_reply(), "\x1b[?2;0;1000;1000S");
    EXPECT_EQ(decoder.next_reply(), "\x1b_Gi=31;OK\x1b\\");
    EXPECT_EQ(decoder.next_reply(), "\x1b]11;rgb:0000/0000/0000\x07");
    EXPECT_EQ(decoder.next_reply(), std::nullopt);
}

TEST(TerminalKeyDecoder, AUtf8CharacterCutByTheQuietTimeIsRefused) {
    TerminalKeyDecoder decoder;
    decoder.feed(0xc3);
    decoder.quiet();
    decoder.feed('a');
    EXPECT_EQ(keys_of(decoder), (std::vector<Key>{kind(KeyKind::Unmappable), character('a')}));
}

}  // namespace
}  // namespace numerov
