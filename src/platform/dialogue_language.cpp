/*
 * Returns at the first source that decides, so a bad NUMEROV_LANG brings no warning when the
 * command line names a language.
 */
#include "platform/dialogue_language.h"

#include <cstdlib>
#include <string_view>

namespace numerov {

LanguageChoice choose_language(std::optional<Language> from_command_line) {
    if (from_command_line) return {*from_command_line, {}};
    const char* setting = std::getenv("NUMEROV_LANG");
    // A default LanguageChoice is Spanish without a warning.
    if (setting == nullptr || *setting == '\0') return {};
    if (const std::optional<Language> named = language_named(setting)) return {*named, {}};
    return {Language::Spanish,
            "NUMEROV_LANG='" + std::string(setting) + "' is not a language of the dialogue (es or en); using es"};
}

}  // namespace numerov
