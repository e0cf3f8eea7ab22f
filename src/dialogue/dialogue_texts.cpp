/*
 * Holds the Spanish and English text tables as compile-time constants and hands out references to
 * them. Each table views an array of kind rows, and those rows view the question arrays, so the
 * arrays need static storage and must be defined ahead of what refers to them. Nothing is built or
 * changed at run time, which keeps the references valid until the program ends. One lookup picks
 * the table for a language, the other finds a kind's row inside a given table.
 */
#include "dialogue/dialogue_texts.h"

#include <array>

namespace numerov {

namespace {

// Code page 437: \xA2 is ó, \x82 é, \xA0 á.
constexpr std::array<std::string_view, 3> spanish_orsenda_questions{
    "parametro A del potencial=", "parametro a1 del potencial=", "parametro a2 del potencial="};
// A question is tied to its parameter by position alone, so reordering these would put an answer
// under the wrong parameter.
constexpr std::array<std::string_view, 3> spanish_green_sellin_zachor_questions{
    "parametro H del potencial=", "parametro D del potencial=", "Num electrones en el atomo N="};
// The leading digit is plain text, not derived from the row's position, so moving a row means
// renumbering it by hand. The empty braces give the first kind a span of length zero: it has no
// further questions.
constexpr std::array<PotentialKindTexts, 3> spanish_kinds{{
    {PotentialKind::Hydrogenic, "1 -> Hidrogenoide Z/r", {}},
    {PotentialKind::Orsenda, "2 -> de Orsenda", spanish_orsenda_questions},
    {PotentialKind::GreenSellinZachor, "3 -> de Green-Sellin-Zachor", spanish_green_sellin_zachor_questions},
}};

// "Numerov -paso" here and "Numerov-paso" in the results file: the
// difference is part of both formats.
constexpr DialogueTexts spanish{
    .title = "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov -paso variable",
    .maker = "Velloran -- ",
    .point_count_question = "numero de puntos para el calculo [400] ",
    .potential_menu_heading = "Elegir potencial central:",
    .potential_kinds = spanish_kinds,
    .nuclear_charge_question = "carga nuclear=",
    .angular_momentum_question = "momento angular=",
    .energy_question = "energia=",
    .max_radius_question = "Radio maximo de calculo=",
    .radius_too_large = "radio maximo demasiado grande",
    .calculation_headers = {"CALCULO DE LA FUNCION POR METODO DE NUMEROV",
                            "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO"},
    .peak_value_label = "maximo valor de la funcion ",
    .peak_radius_label = " en r=",
    .zoom_question = "Ampliar origen un factor escala... [no]",
    .new_energy_question = "nuevo valor de la energia? [no]",
    .density_heading = "/p(r)/^2 (densidad de carga)",
    .other_calculation_question = "otro c\xA0lculo con el mismo potencial? (s/n) [n]",
    .file_name_question = "nombre del fichero para guardar funcion de onda: [ninguno]",
    .redo_from_start = "Redo from start",
    .hit_any_key = "Hit any key to return to system",
    .break_mark = "*Break*",
};

constexpr std::array<std::string_view, 3> english_orsenda_questions{
    "parameter A for potential=", "parameter a1 for potential=", "parameter a2 for potential="};
// Widths match the Spanish questions one by one, here 26, 26 and 29 characters; the dot after
// "Num" makes up the last one.
constexpr std::array<std::string_view, 3> english_green_sellin_zachor_questions{
    "parameter H for potential=", "parameter D for potential=", "Num. electrons in the atom N="};
// These lines take no answer on their row and may be narrower: 19, 12 and 24 characters against
// 21, 15 and 27 in Spanish.
constexpr std::array<PotentialKindTexts, 3> english_kinds{{
    {PotentialKind::Hydrogenic, "1 -> Hydrogenic Z/r", {}},
    {PotentialKind::Orsenda, "2 -> Orsenda", english_orsenda_questions},
    {PotentialKind::GreenSellinZachor, "3 -> Green-Sellin-Zachor", english_green_sellin_zachor_questions},
}};

// The answers stay as they are in Spanish: "s" repeats a calculation, and
// the other-calculation question says so.
constexpr DialogueTexts english{
    .title = "Solving Schrodinger's equation by Numerov's method -variable step",
    .maker = "Velloran -- ",
    .point_count_question = "number of grid points to compute [400] ",
    .potential_menu_heading = "Choose central potential:",
    .potential_kinds = english_kinds,
    .nuclear_charge_question = "nuc. charge Z=",
    .angular_momentum_question = "ang. momentum L=",
    .energy_question = "energy= ",
    .max_radius_question = "Max. calculation radius=",
    .radius_too_large = "the maximum radius is too big",
    .calculation_headers = {"COMPUTING THE FUNCTION BY NUMEROV'S METHOD",
                            "NORMALIZING THE ORBITAL, LOOKING FOR ITS MAXIMUM"},
    .peak_value_label = "max. value of the function ",
    .peak_radius_label = " at r=",
    .zoom_question = "Zoom in on origin, scale factor... [no]",
    .new_energy_question = "a new value of the energy? [no]",
    .density_heading = "/p(r)/^2 (charge density)",
    .other_calculation_question = "other calculation, same potential? (s=yes) [n]",
    .file_name_question = "name of the file to save the wave function into: [no file]",
    .redo_from_start = "Redo from start",
    .hit_any_key = "Hit any key to return to system",
    .break_mark = "*Break*",
};

}  // namespace

const DialogueTexts& spanish_texts() { return spanish; }
const DialogueTexts& english_texts() { return english; }

const DialogueTexts& texts_in(Language language) {
    // Spanish is the fallback: a language added to the enumeration would get it without any error
    // until it is handled here.
    return language == Language::English ? english : spanish;
}

const PotentialKindTexts* kind_texts(const DialogueTexts& texts, PotentialKind kind) {
    // Iterating by reference matters, since the address returned must be that of the table's own
    // row; a copy would be gone on return.
    for (const PotentialKindTexts& entry : texts.potential_kinds) {
        if (entry.kind == kind) return &entry;
    }
    // No row matched, so a caller has to test the pointer before using it.
    return nullptr;
}

}  // namespace numerov
