// The window's key table on SDL's own key events, without a display: the
// keys of the dialogue's table, the window's own keys, the breaks, and the
// keys that only type or do nothing.
#include "consoles/window/window_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>

namespace numerov {

// GoogleTest finds this printer through the namespace of its argument, so it stands in numerov
// itself and not in the unnamed namespace below, where that lookup would miss it. Enumerations
// print as their numbers. The key's code is left out, so two meanings that differ only in the code
// print alike.
static void PrintTo(const KeyDownMeaning& meaning, std::ostream* out) {
    *out << "{action " << static_cast<int>(meaning.action) << ", kind " << static_cast<int>(meaning.key.kind)
         << ", drops text " << meaning.drops_text << "}";
}

namespace {

using Action = KeyDownMeaning::Action;

// Fills in by hand the key description that SDL puts in a key event, so no window or SDL start-up
// is needed. Modifiers are bits, with left and right apart: KMOD_LCTRL | KMOD_LALT is two keys
// held together.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    // The braces zero the members that are not set below.
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// The expected result for a key handed to the program, with code 0 because these kinds carry no
// character. In the table only the Ctrl+C rows pass true for drops_text.
KeyDownMeaning program(KeyKind kind, bool drops_text = false) { return {Action::ProgramKey, {kind, 0}, drops_text}; }
// Serves the window actions that leave drops_text false. The clipboard rows need it true and so
// spell out their braces.
KeyDownMeaning window(Action action) { return {action, {}, false}; }
// Expected for keys that only type, for modifiers and locks alone, and for repeats of F12 and
// Alt+Enter. A held Ctrl+Shift+C is not equal to it: that row has no action either, but still
// drops its text.
const KeyDownMeaning nothing{};

// Neighbouring rows differ in one respect to pin down what decides. Plain A gives nothing whether
// or not text follows, while Ctrl+A without text is a Function key. Ctrl+C is the break, yet
// adding Alt, with text following, makes it an ordinary typing key.
TEST(WindowKeys, KeyDownEventsMeanTheirKeys) {
    struct Case {
        const char* what;
        SDL_Keysym key;
        // True for the repetitions of a held key. Left keeps its meaning then, while F12 and
        // Alt+Enter lose theirs, so holding them cannot save or toggle again and again.
        bool repeat;
        // Whether the press brings a text event with it. The breaks must not depend on it: left
        // Ctrl+C is tried with true, right Ctrl+C with false, and both expect drops_text.
        bool text_follows;
        KeyDownMeaning meaning;
    };
    // Rows are filled in member order, so the two adjacent bools are repeat first, then
    // text_follows; swapping them still compiles.
    const Case cases[] = {
        {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), false, false, program(KeyKind::Enter)},
        {"keypad Enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), false, false, program(KeyKind::Enter)},
        {"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), false, false, program(KeyKind::Backspace)},
        {"Del", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), false, false, program(KeyKind::Delete)},
        {"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), false, false, program(KeyKind::Left)},
        {"Left held", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), true, false, program(KeyKind::Left)},
        {"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), false, false, program(KeyKind::Right)},
        {"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), false, false, program(KeyKind::Home)},
        {"End", keysym(SDL_SCANCODE_END, SDLK_END), false, false, program(KeyKind::End)},
        {"Esc", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), false, false, program(KeyKind::Escape)},
        {"Ins", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), false, false, program(KeyKind::Insert)},
        // The keypad without Num Lock is the navigation block; with it, it types.
        {"keypad 4", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), false, false, program(KeyKind::Left)},
        {"keypad 6", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), false, false, program(KeyKind::Right)},
        {"keypad 7", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), false, false, program(KeyKind::Home)},
        {"keypad 1", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1), false, false, program(KeyKind::End)},
        {"keypad 0", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), false, false, program(KeyKind::Insert)},
        {"keypad .", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), false, false, program(KeyKind::Delete)},
        {"keypad 8 (Up)", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), false, false, program(KeyKind::Function)},
        {"keypad 4 with Num Lock", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM), false, true, nothing},
        // The breaks.
        {"Ctrl+C", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), false, true, program(KeyKind::CtrlC, true)},
        {"right Ctrl+C", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), false, false, program(KeyKind::CtrlC, true)},
        {"Ctrl+Alt+C types", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LALT), false, true, nothing},
        {"Ctrl+Pause", keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), false, false, program(KeyKind::CtrlBreak)},
        {"Break", keysym(SDL_SCANCODE_CANCEL, SDLK_CANCEL), false, false, program(KeyKind::CtrlBreak)},
        // The window's own keys, once per press.
        {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), false, false, window(Action::SaveScreen)},
        {"F12 held", keysym(SDL_SCANCODE_F12, SDLK_F12), true, false, nothing},
        {"Alt+Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, false,
         window(Action::ToggleFullScreen)},
        {"Alt+keypad Enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), false, false,
         window(Action::ToggleFullScreen)},
        {"Alt+Enter held", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), true, false, nothing},
        // The clipboard's keys reach the window only.
        {"Ctrl+Shift+C", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT), false, true,
         {Action::CopyScreen, {}, true}},
        {"Ctrl+Shift+C held", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL | KMOD_RSHIFT), true, false, {Action::None, {}, true}},
        {"Ctrl+V", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL), false, true, {Action::Paste, {}, true}},
        {"Ctrl+Shift+V", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL | KMOD_LSHIFT), false, false,
         {Action::Paste, {}, true}},
        {"V types", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_LSHIFT), false, true, nothing},
        // Keys that type are their text events; the rest have no character.
        {"a", keysym(SDL_SCANCODE_A, SDLK_a), false, true, nothing},
        {"a before its text", keysym(SDL_SCANCODE_A, SDLK_a), false, false, nothing},
        {"Shift+1", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), false, true, nothing},
        {"Ctrl+A", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), false, false, program(KeyKind::Function)},
        {"Alt+X", keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), false, false, program(KeyKind::Function)},
        {"F5", keysym(SDL_SCANCODE_F5, SDLK_F5), false, false, program(KeyKind::Function)},
        {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), false, false, program(KeyKind::Function)},
        {"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), false, false, program(KeyKind::Function)},
        {"Shift alone", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), false, false, nothing},
        {"Ctrl alone", keysym(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), false, false, nothing},
        {"Caps Lock", keysym(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), false, false, nothing},
        {"Num Lock", keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), false, false, nothing},
        {"a key SDL does not know", keysym(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN), false, false, nothing},
    };
    for (const Case& c : cases) {
        // EXPECT, not ASSERT, so that one wrong row does not hide the rows after it; the row's
        // name tells which failed.
        EXPECT_EQ(meaning_of_key_down(c.key, c.repeat, c.text_follows), c.meaning) << c.what;
    }
}

// Each character gives one key, however many bytes it takes: the three bytes of the euro sign make
// a single Unmappable. In a broken sequence only the bad part is lost: C3 announces a second byte,
// the a is not a continuation byte, so C3 becomes Unmappable and the a is still typed.
TEST(WindowKeys, TypedTextBecomesCodePage437Characters) {
    const Key unmappable{KeyKind::Unmappable, 0};
    const auto character = [](std::uint8_t code) { return Key{KeyKind::Character, code}; };
    struct Case {
        // Where a letter a follows a hex escape, the literal is split in two, because the escape
        // would otherwise take the a as one more hex digit.
        std::string utf8;
        // In typing order, in the container that append_typed_keys fills, so the two compare
        // directly.
        std::deque<Key> keys;
    };
    const Case cases[] = {
        {"Ab1 ~", {character('A'), character('b'), character('1'), character(' '), character('~')}},
        {"\xC3\xB1\xC3\xA9\xCF\x80", {character(0xA4), character(0x82), character(0xE3)}},  // ñ é π
        {"\xE2\x82\xAC" "a", {unmappable, character('a')}},  // € has no code
        {"\x01", {unmappable}},                               // a control byte is no character
        {"\xC3" "a", {unmappable, character('a')}},          // a broken sequence, then a
        {"a\xC3", {character('a'), unmappable}},             // a sequence cut off at the end
        {"\xFF", {unmappable}},
    };
    for (const Case& c : cases) {
        // A new queue for each case, since the call appends and keys of an earlier case would
        // otherwise stay in front.
        std::deque<Key> keys;
        append_typed_keys(c.utf8, keys);
        EXPECT_EQ(keys, c.keys) << c.utf8;
    }
}

}  // namespace
}  // namespace numerov
