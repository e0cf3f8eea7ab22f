#pragma once
// Every text the dialogue shows on the screen, one table per language. The
// Spanish table is the program's own dialogue; the English one says the same
// in the cells the Spanish text takes: a text that is followed on its row by
// an answer or a number is exactly as wide as the Spanish one, so that what
// follows stands in the same column; a text that ends its row is no wider.
// The screen's rows, its wrapping and scrolling, and the plots are therefore
// the same in both languages. The answers are not translated ("s" still
// repeats a calculation), nor are the number texts or the results file. The
// failure report's messages and the refusal's are the same in both tables.
#include <span>
#include <string_view>

#include "core/language.h"
#include "output/screen_calculation_report.h"
#include "solver/calculation_input.h"

namespace numerov {

struct PotentialKindTexts {
    PotentialKind kind;
    std::string_view menu_line;  // the kind's line in the potential menu
    // Asked in the plain form after the nuclear charge, one for each of the
    // kind's parameters in potential_kinds.h, in that order.
    std::span<const std::string_view> parameter_questions;
};

struct DialogueTexts {
    // The banner: the title line, then the maker before the version text.
    std::string_view title;
    std::string_view maker;
    std::string_view point_count_question;  // in the "? " form, ends with a blank
    std::string_view potential_menu_heading;
    std::span<const PotentialKindTexts> potential_kinds;  // in menu order
    // The plain-form questions: the answer follows the text directly.
    std::string_view nuclear_charge_question;
    std::string_view angular_momentum_question;
    std::string_view energy_question;
    std::string_view max_radius_question;
    std::string_view radius_too_large;
    CalculationHeaders calculation_headers;
    // The maximum line: the label, the peak value, the radius label, the
    // peak radius.
    std::string_view peak_value_label;
    std::string_view peak_radius_label;
    // The "? " form questions after the plots.
    std::string_view zoom_question;
    std::string_view new_energy_question;
    std::string_view density_heading;
    std::string_view other_calculation_question;
    std::string_view file_name_question;
    // The refusal of an unreadable answer, and the failure report's end.
    std::string_view redo_from_start;
    std::string_view hit_any_key;
    std::string_view break_mark;
};

const DialogueTexts& spanish_texts();
const DialogueTexts& english_texts();
const DialogueTexts& texts_in(Language language);

// The menu line and parameter questions of `kind`; none for
// PotentialKind::None.
const PotentialKindTexts* kind_texts(const DialogueTexts& texts, PotentialKind kind);

}  // namespace numerov
