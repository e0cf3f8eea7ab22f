/*
 * Sorts each key-down into a window action, a key for the program or nothing, and separately turns
 * the UTF-8 of a text event into program keys. A key-down that types is answered with None and its
 * character comes through append_typed_keys, so one press does not count twice. The order of the
 * tests in meaning_of_key_down matters, because the later ones are broader and would claim keys
 * meant for the earlier ones. No state is kept between calls.
 */
#include "consoles/window/window_keys.h"

#include <SDL_keyboard.h>

#include <optional>

#include "text/cp437.h"
#include "consoles/typed_character.h"

namespace numerov {

namespace {

bool is_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// The editing keys, wherever they are on the keyboard.
std::optional<KeyKind> kind_of_named_key(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return KeyKind::Enter;
    case SDLK_BACKSPACE: return KeyKind::Backspace;
    case SDLK_DELETE: return KeyKind::Delete;
    case SDLK_LEFT: return KeyKind::Left;
    case SDLK_RIGHT: return KeyKind::Right;
    case SDLK_HOME: return KeyKind::Home;
    case SDLK_END: return KeyKind::End;
    case SDLK_ESCAPE: return KeyKind::Escape;
    case SDLK_INSERT: return KeyKind::Insert;
    default: break;
    }
    // The keypad without Num Lock: its navigation keys. With Num Lock it types.
    if ((key.mod & KMOD_NUM) == 0) {
        switch (key.scancode) {
        case SDL_SCANCODE_KP_4: return KeyKind::Left;
        case SDL_SCANCODE_KP_6: return KeyKind::Right;
        case SDL_SCANCODE_KP_7: return KeyKind::Home;
        case SDL_SCANCODE_KP_1: return KeyKind::End;
        case SDL_SCANCODE_KP_0: return KeyKind::Insert;
        case SDL_SCANCODE_KP_PERIOD: return KeyKind::Delete;
        // These have no editing role, but they are answered here, before the caller looks at
        // text_follows.
        case SDL_SCANCODE_KP_8: case SDL_SCANCODE_KP_2: case SDL_SCANCODE_KP_9: case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_KP_5:
            return KeyKind::Function;
        default: break;
        }
    }
    return std::nullopt;
}

// A key whose keycode is a character: it types through a text event, unless
// Ctrl or Alt is held.
bool is_character_key(SDL_Keycode key) {
    // SDL sets SDLK_SCANCODE_MASK in keycodes that stand for no character, such as F1. The letter
    // a (97) passes, while Tab (9) and Delete (127) do not.
    return (key & SDLK_SCANCODE_MASK) == 0 && key >= 32 && key != 127;
}

KeyDownMeaning program_key(KeyKind kind, bool drops_text = false) {
    return {KeyDownMeaning::Action::ProgramKey, Key{kind, 0}, drops_text};
}

}  // namespace

KeyDownMeaning meaning_of_key_down(const SDL_Keysym& key, bool repeat, bool text_follows) {
    using Action = KeyDownMeaning::Action;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    // Without this, Ctrl pressed on its own would fall through to the last line and reach the
    // program as a Function key.
    if (is_modifier(key.sym)) return {};
    // The window's own keys, once per press.
    if (key.sym == SDLK_F12) return {repeat ? Action::None : Action::SaveScreen};
    // Has to come before the named keys, which turn Return into Enter whatever modifiers are held.
    // A repeat also stops here, so holding the keys neither flips the mode back and forth nor
    // sends Enter.
    if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        return {repeat ? Action::None : Action::ToggleFullScreen};
    }
    // The clipboard's keys; Ctrl+C without Shift stays the break.
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // Has to come before the break below, which does not look at Shift and would take this
    // combination too.
    if (ctrl && !alt && shift && key.sym == SDLK_c) {
        return {repeat ? Action::None : Action::CopyScreen, Key{}, true};
    }
    if (ctrl && !alt && key.sym == SDLK_v) return {repeat ? Action::None : Action::Paste, Key{}, true};
    // The breaks.
    if (ctrl && !alt && key.sym == SDLK_c) return program_key(KeyKind::CtrlC, true);
    if ((ctrl && (key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) || key.sym == SDLK_CANCEL) {
        return program_key(KeyKind::CtrlBreak);
    }
    if (const auto kind = kind_of_named_key(key)) return program_key(*kind);
    // Everything else is a character (its text event follows) or a key
    // without one.
    if (text_follows) return {};
    // A character key that brought no text, such as a dead key, is not reported. With Ctrl or Alt
    // held it goes on, so Ctrl+A without text becomes a Function key.
    if (is_character_key(key.sym) && !ctrl && !alt) return {};
    if (key.sym == SDLK_UNKNOWN && key.scancode == SDL_SCANCODE_UNKNOWN) return {};
    return program_key(KeyKind::Function);
}

void append_typed_keys(std::string_view utf8, std::deque<Key>& keys) {
    const auto push_character = [&keys](char32_t character) { keys.push_back(key_of_typed_character(character)); };
    Utf8Decoder decoder;
    for (const char c : utf8) {
        const auto byte = static_cast<std::uint8_t>(c);
        Utf8Decoder::Step step = decoder.feed(byte);
        // The byte cut short an unfinished sequence. That sequence becomes one Unmappable key, and
        // the same byte is fed again because it may start a character of its own.
        if (step == Utf8Decoder::Step::BrokenOff) {
            keys.push_back({KeyKind::Unmappable, 0});
            step = decoder.feed(byte);
        }
        if (step == Utf8Decoder::Step::Character) push_character(decoder.character());
        if (step == Utf8Decoder::Step::Invalid) keys.push_back({KeyKind::Unmappable, 0});
    }
    // Text that ends inside a sequence gives one Unmappable for the unfinished part; the decoder
    // is local, so nothing carries over to the next event.
    if (decoder.in_sequence()) keys.push_back({KeyKind::Unmappable, 0});
}

}  // namespace numerov
