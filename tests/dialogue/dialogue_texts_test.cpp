// The tables of the dialogue's texts: every English text in the cells of
// its Spanish counterpart, and every kind with a question per parameter.
#include "dialogue/dialogue_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/potential_kinds.h"

namespace numerov {
namespace {

// Where a text stands on its row decides how wide its translation may be.
enum class Place {
    FollowedOnItsRow,  // an answer or a number follows it: exactly as wide
    EndsItsRow,        // a line end or nothing follows: no wider
};

struct TableText {
    const char* name;
    std::string_view DialogueTexts::*text;
    Place place;
};

// Every text of the table but the kinds' and the two headers.
const TableText table_texts[] = {
    {"title", &DialogueTexts::title, Place::EndsItsRow},
    {"maker", &DialogueTexts::maker, Place::FollowedOnItsRow},
    {"point_count_question", &DialogueTexts::point_count_question, Place::FollowedOnItsRow},
    {"potential_menu_heading", &DialogueTexts::potential_menu_heading, Place::EndsItsRow},
    {"nuclear_charge_question", &DialogueTexts::nuclear_charge_question, Place::FollowedOnItsRow},
    {"angular_momentum_question", &DialogueTexts::angular_momentum_question, Place::FollowedOnItsRow},
    {"energy_question", &DialogueTexts::energy_question, Place::FollowedOnItsRow},
    {"max_radius_question", &DialogueTexts::max_radius_question, Place::FollowedOnItsRow},
    {"radius_too_large", &DialogueTexts::radius_too_large, Place::EndsItsRow},
    {"peak_value_label", &DialogueTexts::peak_value_label, Place::FollowedOnItsRow},
    {"peak_radius_label", &DialogueTexts::peak_radius_label, Place::FollowedOnItsRow},
    {"zoom_question", &DialogueTexts::zoom_question, Place::FollowedOnItsRow},
    {"new_energy_question", &DialogueTexts::new_energy_question, Place::FollowedOnItsRow},
    {"density_heading", &DialogueTexts::density_heading, Place::EndsItsRow},
    {"other_calculation_question", &DialogueTexts::other_calculation_question, Place::FollowedOnItsRow},
    {"file_name_question", &DialogueTexts::file_name_question, Place::FollowedOnItsRow},
    {"redo_from_start", &DialogueTexts::redo_from_start, Place::EndsItsRow},
    {"hit_any_key", &DialogueTexts::hit_any_key, Place::EndsItsRow},
    // Ctrl+C mid-answer: the mark follows the answer and ends its row.
    {"break_mark", &DialogueTexts::break_mark, Place::EndsItsRow},
};

// A text added to the table has to be added to the list above as well.
static_assert(sizeof(DialogueTexts) == (std::size(table_texts) + 2) * sizeof(std::string_view) +
                                           sizeof(std::span<const PotentialKindTexts>),
              "a text of DialogueTexts is missing from table_texts");

// Each text takes one cell per byte (code page 437); none may hold a
// control character, which would move the cursor instead.
void expect_fits(const std::string& name, std::string_view spanish, std::string_view english, Place place) {
    for (char c : english) EXPECT_GE(static_cast<unsigned char>(c), 32u) << name;
    if (place == Place::FollowedOnItsRow) {
        EXPECT_EQ(english.size(), spanish.size()) << name << ": \"" << english << "\"";
    } else {
        EXPECT_LE(english.size(), spanish.size()) << name << ": \"" << english << "\"";
    }
}

TEST(DialogueTexts, EveryEnglishTextFitsTheCellsOfItsSpanishOne) {
    const DialogueTexts& es = spanish_texts();
    const DialogueTexts& en = english_texts();
    for (const TableText& entry : table_texts) {
        expect_fits(entry.name, es.*entry.text, en.*entry.text, entry.place);
    }
    expect_fits("integration header", es.calculation_headers.integration, en.calculation_headers.integration,
                Place::EndsItsRow);
    expect_fits("normalisation header", es.calculation_headers.normalisation,
                en.calculation_headers.normalisation, Place::EndsItsRow);
    ASSERT_EQ(en.potential_kinds.size(), es.potential_kinds.size());
    for (std::size_t k = 0; k < es.potential_kinds.size(); ++k) {
        const PotentialKindTexts& spanish_kind = es.potential_kinds[k];
        const PotentialKindTexts& english_kind = en.potential_kinds[k];
        const std::string name = "kind " + std::to_string(k + 1);
        EXPECT_EQ(english_kind.kind, spanish_kind.kind) << name;
        expect_fits(name + " menu line", spanish_kind.menu_line, english_kind.menu_line, Place::EndsItsRow);
        ASSERT_EQ(english_kind.parameter_questions.size(), spanish_kind.parameter_questions.size()) << name;
        for (std::size_t q = 0; q < spanish_kind.parameter_questions.size(); ++q) {
            expect_fits(name + " question " + std::to_string(q + 1), spanish_kind.parameter_questions[q],
                        english_kind.parameter_questions[q], Place::FollowedOnItsRow);
        }
    }
}

// The menu numbers are the answers that choose the kinds, in both languages,
// and every parameter of a kind has its question.
TEST(DialogueTexts, EveryKindHasItsMenuLineAndAQuestionPerParameter) {
    for (const DialogueTexts* texts : {&spanish_texts(), &english_texts()}) {
        std::size_t in_menu = 0;
        for (const PotentialKindDescription& kind : potential_kinds()) in_menu += kind.in_menu ? 1 : 0;
        ASSERT_EQ(texts->potential_kinds.size(), in_menu);
        for (const PotentialKindDescription& kind : potential_kinds()) {
            if (!kind.in_menu) {
                EXPECT_EQ(kind_texts(*texts, kind.kind), nullptr) << "the formula has no menu line";
                continue;
            }
            const PotentialKindTexts* entry = kind_texts(*texts, kind.kind);
            ASSERT_NE(entry, nullptr) << kind.file_title;
            EXPECT_EQ(entry->menu_line.substr(0, 5), std::to_string(static_cast<int>(kind.kind)) + " -> ");
            EXPECT_EQ(entry->parameter_questions.size(), kind.parameters.size()) << entry->menu_line;
        }
        EXPECT_EQ(kind_texts(*texts, PotentialKind::None), nullptr);
    }
}

TEST(DialogueTexts, TheLanguagesAreChosenByTheirNames) {
    EXPECT_EQ(language_named("es"), Language::Spanish);
    EXPECT_EQ(language_named("en"), Language::English);
    for (const char* other : {"", "ES", "En", "english", "en_US", "en_US.UTF-8", "C", "fr"}) {
        EXPECT_EQ(language_named(other), std::nullopt) << other;
    }
    EXPECT_EQ(&texts_in(Language::Spanish), &spanish_texts());
    EXPECT_EQ(&texts_in(Language::English), &english_texts());
}

}  // namespace
}  // namespace numerov
