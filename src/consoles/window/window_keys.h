#pragma once
// What the window's keyboard events mean: SDL's key-down events and typed
// text turned into the program's keys, and the window's own keys. It only
// reads the events, so the table can be checked without a display.
#include <cstdint>
#include <deque>
#include <string_view>

#include "ports/console.h"

struct SDL_Keysym;

namespace numerov {

struct KeyDownMeaning {
    enum class Action : std::uint8_t {
        None,              // a modifier alone, a held window key, or a key that types:
                           // its text event is the key
        ProgramKey,        // `key` goes to the program
        SaveScreen,        // F12
        ToggleFullScreen,  // Alt+Enter
        CopyScreen,        // Ctrl+Shift+C: the whole screen's text to the clipboard
        Paste,             // Ctrl+V, Ctrl+Shift+V: the clipboard's first line typed
    };
    Action action = Action::None;
    Key key{};
    // The text event queued with this key-down is not typed (Ctrl+C sends a "c").
    bool drops_text = false;
    friend bool operator==(const KeyDownMeaning&, const KeyDownMeaning&) = default;
};

// A key-down event: `repeat` when the key is held down, `text_follows` when
// a text event came with it (the key typed a character).
KeyDownMeaning meaning_of_key_down(const SDL_Keysym& key, bool repeat, bool text_follows);

// The keys of a text event's UTF-8 text: a character each, refused as
// Unmappable when code page 437 has no printable code for it or the UTF-8
// is broken.
void append_typed_keys(std::string_view utf8, std::deque<Key>& keys);

}  // namespace numerov
