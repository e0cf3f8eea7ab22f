#pragma once

#include <string>
#include <string_view>

#include "dialogue/line_editor.h"
#include "output/screen_channel.h"
#include "core/arithmetic.h"
#include "dialogue/dialogue_texts.h"

namespace numerov {

enum class QuestionForm {
    QuestionMark,  // the prompt, then "? "
    Plain,         // the prompt alone
};

// The questions of the dialogue: the prompt at the cursor, the answer line,
// and the refusal rows with the question asked again until an answer reads.
class Dialogue {
public:
    Dialogue(ScreenChannel& screen, const DialogueTexts& texts)
        : m_screen(screen), m_texts(texts), m_editor(screen.screen(), screen.console()) {}

    Stored ask_number(std::string_view prompt, QuestionForm form);
    std::string ask_text(std::string_view prompt, QuestionForm form);

    // The refusal rows: an empty row, the message if there is one, then
    // "Redo from start".
    void refuse(std::string_view message = {});

private:
    std::string read_answer(std::string_view prompt, QuestionForm form);

    ScreenChannel& m_screen;
    const DialogueTexts& m_texts;
    LineEditor m_editor;
};

}  // namespace numerov
