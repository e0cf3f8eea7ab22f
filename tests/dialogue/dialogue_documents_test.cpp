// The documents that explain the dialogue name its questions as the screen
// shows them: every question of the Spanish table stands in the manual
// page's DIALOGUE section, and every question and menu line of both tables
// in the README's guide and the English questions in the web page's guide,
// so that a text changed in the table is changed there too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/dialogue_texts.h"
#include "text/cp437.h"

namespace numerov {
namespace {

std::string read_document(const std::string& relative) {
    std::ifstream in(std::string(NUMEROV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The questions a reader has to recognise, trailing blanks left out (the
// documents show them with the "? " the dialogue adds).
std::vector<std::string> questions_of(const DialogueTexts& texts) {
    std::vector<std::string> questions = {
        std::string(texts.point_count_question),     std::string(texts.nuclear_charge_question),
        std::string(texts.angular_momentum_question), std::string(texts.energy_question),
        std::string(texts.max_radius_question),       std::string(texts.zoom_question),
        std::string(texts.new_energy_question),       std::string(texts.other_calculation_question),
        std::string(texts.file_name_question),
    };
    for (const PotentialKindTexts& kind : texts.potential_kinds) {
        for (std::string_view question : kind.parameter_questions) questions.emplace_back(question);
    }
    for (std::string& question : questions) {
        while (!question.empty() && question.back() == ' ') question.pop_back();
        question = utf8_of_cp437(question);
    }
    return questions;
}

// The manual page's text with the roff escapes the questions use undone.
std::string manual_text() {
    std::string page = read_document("docs/numerov.1");
    const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\('a", "\xC3\xA1"}, {"\\('i", "\xC3\xAD"}};
    for (const auto& [escape, character] : escapes) {
        for (std::size_t at = page.find(escape); at != std::string::npos; at = page.find(escape, at)) {
            page.replace(at, escape.size(), character);
        }
    }
    return page;
}

TEST(DialogueDocuments, TheManualPageNamesEverySpanishQuestion) {
    const std::string page = manual_text();
    const std::size_t section = page.find(".SH DIALOGUE");
    ASSERT_NE(section, std::string::npos);
    const std::string dialogue = page.substr(section, page.find(".SH", section + 1) - section);
    for (const std::string& question : questions_of(spanish_texts())) {
        EXPECT_NE(dialogue.find(question), std::string::npos) << question;
    }
    for (const PotentialKindTexts& kind : spanish_texts().potential_kinds) {
        EXPECT_NE(dialogue.find(std::string(kind.menu_line)), std::string::npos) << kind.menu_line;
    }
}

TEST(DialogueDocuments, TheReadmeNamesEveryQuestionInBothLanguages) {
    const std::string readme = read_document("README.md");
    for (const DialogueTexts* texts : {&spanish_texts(), &english_texts()}) {
        for (const std::string& question : questions_of(*texts)) {
            EXPECT_NE(readme.find(question), std::string::npos) << question;
        }
        for (const PotentialKindTexts& kind : texts->potential_kinds) {
            EXPECT_NE(readme.find("`" + std::string(kind.menu_line) + "`"), std::string::npos) << kind.menu_line;
        }
    }
}

// The web page's guide quotes the questions in the dialogue's language: in
// its English section each Spanish question has the English one beside it,
// shown when the dialogue is in English (web/numerov.css).
TEST(DialogueDocuments, ThePagesEnglishGuideQuotesEveryEnglishQuestion) {
    const std::string page = read_document("web/index.html");
    const std::size_t start = page.find("<section lang=\"en\">");
    ASSERT_NE(start, std::string::npos);
    const std::string guide = page.substr(start, page.find("</section>", start) - start);
    for (const std::string& question : questions_of(english_texts())) {
        EXPECT_NE(guide.find("<code class=\"prompt\" data-dialogue=\"en\">" + question), std::string::npos) << question;
    }
    for (const std::string& question : questions_of(spanish_texts())) {
        EXPECT_NE(guide.find("<code class=\"prompt\" data-dialogue=\"es\">" + question), std::string::npos) << question;
    }
}

}  // namespace
}  // namespace numerov
