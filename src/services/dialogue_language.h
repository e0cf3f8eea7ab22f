#pragma once
// The language of the dialogue: the one the command line names, else the one
// the environment variable NUMEROV_LANG names ("es" or "en"; unset or empty
// is no choice), else Spanish. The locale (LANG, LC_ALL, ...) plays no part:
// the dialogue changes language only when asked to. Inline, so that every
// program that starts the dialogue (the web page's too) has it with this
// header alone.
#include <cstdlib>
#include <optional>
#include <string>

#include "core/language.h"

namespace numerov {

struct LanguageChoice {
    Language language = Language::Spanish;
    // Empty, or the one line (without the program's name) that tells of a
    // NUMEROV_LANG that names no language of the dialogue; Spanish is used.
    std::string warning;
};

inline LanguageChoice choose_language(std::optional<Language> from_command_line) {
    if (from_command_line) return {*from_command_line, {}};
    const char* setting = std::getenv("NUMEROV_LANG");
    if (setting == nullptr || *setting == '\0') return {};
    if (const std::optional<Language> named = language_named(setting)) return {*named, {}};
    return {Language::Spanish,
            "NUMEROV_LANG='" + std::string(setting) + "' is not a language of the dialogue (es or en); using es"};
}

}  // namespace numerov
