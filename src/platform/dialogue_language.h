#pragma once
// The language of the dialogue: the one the command line names, else the one
// the environment variable NUMEROV_LANG names ("es" or "en"; unset or empty
// is no choice), else Spanish. The locale (LANG, LC_ALL, ...) plays no part:
// the dialogue changes language only when asked to.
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

LanguageChoice choose_language(std::optional<Language> from_command_line);

}  // namespace numerov
