/*
 * Turns a key's name into a KeyPress by looking it up among the named keys first and otherwise
 * accepting it as typed text when it is exactly one printable UTF-8 character.
 */
#include "explore/key_names.h"

#include <string>

namespace numerov::explore {

KeyPress key_press_named(std::string_view name, bool shift) {
    static constexpr struct {
        std::string_view name;
        Key key;
    } named[] = {{"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},  {"ArrowUp", Key::Up},
                 {"ArrowDown", Key::Down}, {"PageUp", Key::PageUp},      {"PageDown", Key::PageDown},
                 {"F1", Key::F1},          {"Escape", Key::Escape},      {"Tab", Key::Tab},
                 {"Enter", Key::Enter},    {"Backspace", Key::Backspace}};
    KeyPress press;
    press.shift = shift;
    for (const auto& each : named)
        if (each.name == name) press.key = each.key;
    if (press.key != Key::None || name.empty()) return press;
    // One character: one UTF-8 sequence, its length told by its lead byte.
    const auto lead = static_cast<unsigned char>(name[0]);
    // A stray continuation byte (0x80 to 0xbf) gives 0. "é" has lead 0xc3, so 2, and passes;
    // "Delete" gives 1 against a size of 6 and stays Key::None.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length != 0 && name.size() == length && (lead >= 0x20 && lead != 0x7f)) {
        press.key = Key::Character;
        press.text = std::string(name);
    }
    return press;
}

}  // namespace numerov::explore
