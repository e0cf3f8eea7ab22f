// The stream's bytes as keys, fed one at a time as the console reads them:
// line ends of every form, the editing bytes, UTF-8 whole or broken, and
// what the end of the input gives.
#include "consoles/stream/stream_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace numerov {
namespace {

Key key(KeyKind kind) { return {kind, 0}; }
Key character(std::uint8_t code) { return {KeyKind::Character, code}; }
const Key enter = key(KeyKind::Enter);
const Key refused = key(KeyKind::Unmappable);
const Key end = key(KeyKind::EndOfInput);

// Feeds `bytes` as the console does (a byte that is not used is fed again),
// then asks for two keys past the end of the input.
std::vector<Key> keys_of(std::string_view bytes, std::vector<std::string>* names = nullptr) {
    StreamKeyDecoder decoder;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto step = decoder.feed(static_cast<std::uint8_t>(bytes[i]));
        if (step.byte_used) ++i;
        if (step.key) {
            keys.push_back(*step.key);
            if (names && step.key->kind == KeyKind::Unmappable) names->push_back(decoder.refused_name());
        }
    }
    for (int i = 0; i < 2; ++i) {
        keys.push_back(decoder.end_of_input());
        if (names && keys.back().kind == KeyKind::Unmappable) names->push_back(decoder.refused_name());
    }
    return keys;
}

TEST(StreamKeyDecoder, LineEndsOfEveryFormAreOneEnterEach) {
    EXPECT_EQ(keys_of("a\rb\nc\r\nd\n\re"),
              (std::vector<Key>{character('a'), enter, character('b'), enter, character('c'), enter, character('d'),
                                enter, enter, character('e'), enter, end}));
}

TEST(StreamKeyDecoder, EditingBytesAreTheirKeys) {
    EXPECT_EQ(keys_of("\x08\x7F\x1B\x03\n"),
              (std::vector<Key>{key(KeyKind::Backspace), key(KeyKind::Backspace), key(KeyKind::Escape),
                                key(KeyKind::CtrlC), enter, end, end}));
}

// The end of the input closes a last line without its line end once; an
// empty input, or one that ends with its line end, gives only the end.
TEST(StreamKeyDecoder, TheEndOfTheInputClosesALastLineOnce) {
    EXPECT_EQ(keys_of(""), (std::vector<Key>{end, end}));
    EXPECT_EQ(keys_of("x\n"), (std::vector<Key>{character('x'), enter, end, end}));
    EXPECT_EQ(keys_of("x"), (std::vector<Key>{character('x'), enter, end}));
}

// ñ is C3 B1 in UTF-8 and A4 in code page 437; € has no code there.
TEST(StreamKeyDecoder, Utf8WholeBrokenOrCutShort) {
    std::vector<std::string> names;
    EXPECT_EQ(keys_of("\xC3\xB1\xE2\x82\xAC\xC3" "a\xFF\t\xC3", &names),
              (std::vector<Key>{character(0xA4), refused, refused, character('a'), refused, refused, refused, enter}));
    EXPECT_EQ(names, (std::vector<std::string>{"U+20AC", "byte 0xC3 (UTF-8 cut short)", "byte 0xFF (not UTF-8)",
                                               "U+0009 (TAB)", "byte 0xC3 (UTF-8 cut short)"}));
}

}  // namespace
}  // namespace numerov
