/*
 * Holds the explore view's wording as two constant tables, English and Spanish, and hands one of
 * them out by reference. Each table is an ExploreTexts filled at compile time, and its help_lines
 * is a span over the help array of the same language defined above it. Views and spans own
 * nothing: they stay valid because the literals and arrays last as long as the program. Callers
 * pick a table once per drawing through explore_texts and join its fragments with numbers, so a
 * fragment's punctuation has to agree with the code that joins it.
 */
#include "explore/explore_texts.h"

#include <array>

namespace numerov::explore {

namespace {

// One entry is one row of the help screen, and text_view puts entry r on plot row r, so the order
// here is the order on screen and rows that do not fit are dropped from the end. The size is
// written out: an eleventh entry would not compile, while a shorter list would leave empty lines
// at the end.
constexpr std::array<std::string_view, 10> english_help{
    "Left/Right: energy down/up by the step (Shift: 10 steps)",
    "Up/Down: step x10 / /10",
    "PgUp/PgDn: the next level up / down on the ladder",
    "h: home in on the level with the wanted nodes by bisection",
    "drag on the ladder: set the energy",
    "+/- or the wheel: zoom on the origin; d: density |P|^2",
    "Tab/Shift+Tab: edit a parameter, Enter applies, Esc cancels",
    "s: save the results file; p, v, f: save the view as PNG, SVG, PDF",
    "F1: this help; Esc or q: leave",
    "Too high: the curve has more nodes, or ends on the wrong side at r = 0",
};

// Entry by entry the same keys as english_help, so a change to a key needs both arrays. The
// accented letters take two bytes each in UTF-8, so a line's size() is larger than its width on
// screen.
constexpr std::array<std::string_view, 10> spanish_help{
    "Izq./Der.: energía abajo/arriba un paso (Mayús: 10 pasos)",
    "Arriba/Abajo: paso x10 / /10",
    "RePág/AvPág: el nivel siguiente arriba / abajo en la escalera",
    "h: buscar por bisección el nivel con los nodos pedidos",
    "arrastrar en la escalera: fijar la energía",
    "+/- o la rueda: ampliar el origen; d: densidad |P|^2",
    "Tab/Mayús+Tab: editar un parámetro, Intro aplica, Esc cancela",
    "s: guardar el fichero de resultados; p, v, f: guardar la vista en PNG, SVG, PDF",
    "F1: esta ayuda; Esc o q: salir",
    "Demasiado alta: la curva tiene más nodos, o acaba del lado contrario en r = 0",
};

// Designated initialisers have to follow the order in which ExploreTexts declares its members. A
// member left out still compiles and becomes an empty view, which would show as a gap in the view
// and not as an error. Punctuation is split with the caller: text_view adds the colon after
// ladder_title and the equals sign after step and nodes, but fault_prefix carries its own colon.
constexpr ExploreTexts english{
    .title = "numerov explore",
    .kind_names = {"no potential", "hydrogen-like Z/r", "Orsenda", "Green-Sellin-Zachor", "formula"},
    .radial_axis = "r (bohr)",
    .wave_label = "P(r)",
    .density_label = "|P(r)|²",
    .potential_label = "V(r) + L(L+1)/(2r²)",
    .ladder_title = "levels",
    .exact_legend = "- - exact -Z²/(2n²)",
    .not_held = "(Rmax short)",
    .step = "step",
    .nodes = "nodes",
    .wanted = "wanted",
    .origin_end = "2P(1)-P(2)",
    .too_high = "too high: lower the energy",
    .too_low = "too low: raise the energy",
    .on_state = "on the state",
    .turning_points = "turning points r =",
    .no_turning_point = "no turning point",
    .peak = "max. value of the function",
    .at_radius = "at r =",
    .key_hints = "Left/Right energy  Up/Down step  PgUp/PgDn level  h home  Tab edit  F1 help  q leave",
    .help_lines = english_help,
    .editing = "edit",
    .editing_hint = "Enter applies, Tab next, Esc cancels",
    .radius_too_large = "the maximum radius is too big",
    .fault_prefix = "calculation fault:",
    .redo_from_start = "Redo from start",
    .refused_points = "Redo from start: fewer than 3 points",
    .refused_kind = "Redo from start: the kind is 1, 2 or 3",
    .refused_L = "Redo from start: L is a whole number from 0 to 1000",
    .refused_nodes = "Redo from start: the nodes are a whole number from 0 to 1000",
    .homing_started = "homing in by bisection",
    .homing_done = "homed in after",
    .homing_stopped = "homing stopped:",
    .homing_no_state = "no state with the wanted nodes below E = 0 on this grid",
    .no_level_above = "no level above on the ladder",
    .no_level_below = "no level below on the ladder",
    .saved = "saved",
    .not_saved = "not saved:",
    .no_curve = "there is no calculated curve to save",
};

// Has to set the same members as the English table, since callers do not check for empty texts.
// kind_names is read by the number of the potential's kind, so its five entries keep the English
// order.
constexpr ExploreTexts spanish{
    .title = "numerov explorar",
    .kind_names = {"sin potencial", "hidrogenoide Z/r", "de Orsenda", "de Green-Sellin-Zachor", "propio V(r)"},
    .radial_axis = "r (bohr)",
    .wave_label = "P(r)",
    .density_label = "|P(r)|²",
    .potential_label = "V(r) + L(L+1)/(2r²)",
    .ladder_title = "niveles",
    .exact_legend = "- - exacto -Z²/(2n²)",
    .not_held = "(Rmax corto)",
    .step = "paso",
    .nodes = "nodos",
    .wanted = "pedidos",
    .origin_end = "2P(1)-P(2)",
    .too_high = "demasiado alta: baje la energía",
    .too_low = "demasiado baja: suba la energía",
    .on_state = "en el estado",
    .turning_points = "puntos de retroceso r =",
    .no_turning_point = "sin punto de retroceso",
    .peak = "maximo valor de la funcion",
    .at_radius = "en r =",
    .key_hints = "Izq/Der energía  Arriba/Abajo paso  RePág/AvPág nivel  h buscar  Tab editar  F1 ayuda  q salir",
    .help_lines = spanish_help,
    .editing = "editar",
    .editing_hint = "Intro aplica, Tab siguiente, Esc cancela",
    .radius_too_large = "radio maximo demasiado grande",
    .fault_prefix = "fallo del cálculo:",
    .redo_from_start = "Redo from start",
    .refused_points = "Redo from start: menos de 3 puntos",
    .refused_kind = "Redo from start: el tipo es 1, 2 o 3",
    .refused_L = "Redo from start: L es un entero de 0 a 1000",
    .refused_nodes = "Redo from start: los nodos son un entero de 0 a 1000",
    .homing_started = "buscando por bisección",
    .homing_done = "encontrado tras",
    .homing_stopped = "búsqueda parada:",
    .homing_no_state = "no hay estado con los nodos pedidos por debajo de E = 0 en esta malla",
    .no_level_above = "no hay nivel más arriba en la escalera",
    .no_level_below = "no hay nivel más abajo en la escalera",
    .saved = "guardado",
    .not_saved = "no guardado:",
    .no_curve = "no hay curva calculada que guardar",
};

}  // namespace

const ExploreTexts& explore_texts(Language language) {
    // Any value other than English gets the Spanish table, so a further language would need its
    // own case here as well as its own table.
    return language == Language::English ? english : spanish;
}

}  // namespace numerov::explore
