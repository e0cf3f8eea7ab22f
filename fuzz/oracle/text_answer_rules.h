#pragma once
// A text answer read by the rules alone, one character at a time.
#include <optional>
#include <string>
#include <string_view>

namespace oracle {

inline std::optional<std::string> expected_text_answer(std::string_view line) {
    enum class State { Leading, Quoted, AfterQuote, Unquoted } state = State::Leading;
    std::string text;
    std::string pending_blanks;  // blanks of an unquoted text that may turn out trailing
    for (char c : line) {
        switch (state) {
        case State::Leading:
            if (c == ' ') break;
            if (c == '"') {
                state = State::Quoted;
                break;
            }
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
            if (c == ',') return std::nullopt;
            if (c == ' ') {
                pending_blanks += c;
            } else {
                text += pending_blanks;
                pending_blanks.clear();
                text += c;
            }
            break;
        case State::Quoted:
            if (c == '"') state = State::AfterQuote;
            else text += c;
            break;
        case State::AfterQuote:
            if (c != ' ') return std::nullopt;
            break;
        }
    }
    return text;
}

}  // namespace oracle
