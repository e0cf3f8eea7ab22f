#pragma once
// The languages the dialogue can be shown in, by their ISO 639-1 names. Only
// the screen's texts change with the language: the answers, the number texts
// and the results file are the same in all of them.
#include <optional>
#include <string_view>

namespace numerov {

enum class Language { Spanish, English };

// "es" or "en"; nothing for any other name (case matters, as in locale names).
constexpr std::optional<Language> language_named(std::string_view name) {
    if (name == "es") return Language::Spanish;
    if (name == "en") return Language::English;
    return std::nullopt;
}

}  // namespace numerov
