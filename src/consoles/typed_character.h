#pragma once
// A typed character as a key, the same in every console: its code page 437
// code when that code prints (32 ... 255); otherwise a refused key. Code
// page 437 has pictures for the codes 1 to 31, but those codes are no
// characters to type.
#include <cstdint>
#include <optional>

#include "ports/console.h"
#include "text/cp437.h"

namespace numerov {

inline Key key_of_typed_character(char32_t character) {
    const std::optional<std::uint8_t> code = cp437_of_unicode(character);
    if (!code || *code < 32) return Key{KeyKind::Unmappable, 0};
    return Key{KeyKind::Character, *code};
}

}  // namespace numerov
