#include "dialogue/dialogue.h"

#include "text/answer_parsing.h"
#include "core/fault.h"

namespace numerov {

std::string Dialogue::read_answer(std::string_view prompt, QuestionForm form) {
    // A prompt is written as it stands: it wraps at the edge like any text,
    // but is never moved to a new row first.
    m_screen.write(prompt);
    if (form == QuestionForm::QuestionMark) m_screen.write("? ");
    return m_editor.read_line();
}

void Dialogue::refuse(std::string_view message) {
    m_screen.line_end();
    if (!message.empty()) {
        m_screen.write(message);
        m_screen.line_end();
    }
    m_screen.write(m_texts.redo_from_start);
    m_screen.line_end();
}

Stored Dialogue::ask_number(std::string_view prompt, QuestionForm form) {
    for (;;) {
        const NumberAnswer answer = parse_number_answer(read_answer(prompt, form));
        switch (answer.outcome) {
        case NumberAnswer::Outcome::Accepted:
            return answer.value;
        case NumberAnswer::Outcome::Overflow:
            refuse(message::overflow);
            break;
        case NumberAnswer::Outcome::Refused:
            refuse();
            break;
        }
    }
}

std::string Dialogue::ask_text(std::string_view prompt, QuestionForm form) {
    for (;;) {
        if (auto text = parse_text_answer(read_answer(prompt, form))) return *text;
        refuse();
    }
}

}  // namespace numerov
