#pragma once
// The answer line's editing rules as a table of keys: a text of at most 255
// characters, a cursor between 0 and its length, and the insert flag.
#include <cstddef>
#include <cstdint>
#include <string>

namespace oracle {

enum class EditKey { Character, Enter, Backspace, Delete, Left, Right, Home, End, Escape, Insert, CtrlC, CtrlBreak, Refused };

class LineModel {
public:
    static constexpr std::size_t limit = 255;

    enum class Outcome { Editing, Ended, Broken };

    // Applies one key; `code` is the character of a Character key.
    Outcome press(EditKey key, std::uint8_t code = 0) {
        switch (key) {
        case EditKey::Character: type(code); return Outcome::Editing;
        case EditKey::Enter: insert = false; return Outcome::Ended;
        case EditKey::Backspace:
            // Before the cursor; at the start of the line, under it.
            if (cursor > 0) text.erase(--cursor, 1);
            else if (!text.empty()) text.erase(0, 1);
            return Outcome::Editing;
        case EditKey::Delete:
            if (cursor < text.size()) text.erase(cursor, 1);
            return Outcome::Editing;
        case EditKey::Left: insert = false; if (cursor > 0) --cursor; return Outcome::Editing;
        case EditKey::Right:
            insert = false;
            if (cursor < text.size()) ++cursor;
            else type(' ');
            return Outcome::Editing;
        case EditKey::Home: insert = false; cursor = 0; return Outcome::Editing;
        case EditKey::End: insert = false; cursor = text.size(); return Outcome::Editing;
        case EditKey::Escape: insert = false; text.clear(); cursor = 0; return Outcome::Editing;
        case EditKey::Insert: insert = !insert; return Outcome::Editing;
        case EditKey::CtrlC: cursor = text.size(); return Outcome::Broken;
        case EditKey::CtrlBreak: return Outcome::Broken;
        case EditKey::Refused: ++refusals; return Outcome::Editing;
        }
        return Outcome::Editing;
    }

    std::string text;
    std::size_t cursor = 0;
    bool insert = false;
    int refusals = 0;

private:
    void type(std::uint8_t code) {
        if (insert || cursor == text.size()) {
            if (text.size() >= limit) {
                ++refusals;
                return;
            }
            text.insert(cursor, 1, static_cast<char>(code));
        } else {
            text[cursor] = static_cast<char>(code);
        }
        ++cursor;
    }
};

}  // namespace oracle
