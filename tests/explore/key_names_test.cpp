// The keys as the page and Python name them (KeyboardEvent.key): the named
// keys, one character (of any UTF-8 length) with Shift kept, and names that
// are no key of the view.
#include "explore/key_names.h"

#include <gtest/gtest.h>

namespace numerov::explore {
namespace {

TEST(KeyNames, NamedKeys) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {{"ArrowLeft", Key::Left},   {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
                 {"ArrowDown", Key::Down},   {"PageUp", Key::PageUp},    {"PageDown", Key::PageDown},
                 {"F1", Key::F1},            {"Escape", Key::Escape},    {"Tab", Key::Tab},
                 {"Enter", Key::Enter},      {"Backspace", Key::Backspace}};
    for (const auto& c : cases) {
        const KeyPress press = key_press_named(c.name, true);
        EXPECT_EQ(press.key, c.key) << c.name;
        EXPECT_TRUE(press.shift) << c.name;
        EXPECT_TRUE(press.text.empty()) << c.name;
    }
}

TEST(KeyNames, OneCharacterIsTyped) {
    for (const char* text : {"h", "+", "0", ".", "-", "\xc3\xb1", "\xe2\x88\x92", "\xf0\x9f\x98\x80"}) {
        const KeyPress press = key_press_named(text, false);
        EXPECT_EQ(press.key, Key::Character) << text;
        EXPECT_EQ(press.text, text);
    }
}

TEST(KeyNames, OtherNamesAreNoKey) {
    for (const char* name : {"", "Shift", "Control", "F5", "Home", "hh", "\xc3", "\x7f", "\t", "\xb1"})
        EXPECT_EQ(key_press_named(name, false).key, Key::None) << name;
}

}  // namespace
}  // namespace numerov::explore
