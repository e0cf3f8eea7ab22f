#pragma once
// The explore view's state: the calculation asked for, how it is looked at
// (step, wanted nodes, zoom, density), the field being edited, the homing in
// progress, and what was computed from it (the trial at the energy, the
// ladder of levels), kept so that a frame only draws.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/language.h"
#include "levels/level_search.h"
#include "solver/calculation_input.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov::explore {

// The parameters a field edits, in the order Tab visits them.
enum class Field { Kind, Charge, A, a1, a2, H, D, Electrons, L, Points, Rmax, Energy, Nodes };

struct FieldEdit {
    Field field = Field::Energy;
    std::string text;  // as typed
};

// Which way the energy should move for the state with the wanted nodes.
enum class Advice { None, TooHigh, TooLow, OnState };

// One curve kept for comparison, faded.
struct TriedCurve {
    Stored energy = 0;
    std::vector<Stored> r, p;  // i = 1 ... N
};

// The calculation at the trial energy and what is read from it.
struct TrialView {
    CalculationInput input;  // what it was computed for
    bool computed = false;
    std::string failure;  // why not: the fault's message, or the radius too large
    bool radius_too_large = false;
    Trial trial;
    RadialGrid grid;
    WaveFunction wave;  // normalised P(0 ... N)
    Advice advice = Advice::None;
    // <r>, <r^2>, <1/r> of the normalised P on the solver's cells.
    long double mean_r = 0, mean_r2 = 0, mean_inverse_r = 0;
    // Where L(L+1)/r^2 + 2(V - E) changes sign, from the origin out.
    std::vector<Stored> turning_points;
    std::string potential_failure;  // V(r) could not be evaluated
};

// The bisection the homing key starts, one trial per frame.
struct Homing {
    bool active = false;
    bool bracketed = false;
    Stored low = 0, high = 0;     // too low / too high, once bracketed
    long double reach = 0;        // the growing step while bracketing
    int steps = 0;
};

inline constexpr std::size_t tried_curves_kept = 4;
inline constexpr std::size_t ladder_levels_shown = 10;

struct ExploreState {
    Language language = Language::English;
    CalculationInput input = default_input();
    Stored step = 0.01f;
    int wanted_nodes = 0;
    Stored zoom = 1;
    bool density = false;
    bool help = false;
    bool leave = false;
    std::optional<FieldEdit> edit;
    std::string message;  // one line: a refusal, a fault, a file saved
    bool message_is_error = false;
    Homing homing;
    std::deque<TriedCurve> tried;  // the newest first
    // Where the last homing ended (its bracket two neighbouring singles),
    // for the nodes it was asked for: on the state, as a ladder level is.
    std::optional<std::pair<Stored, int>> homed;

    // Computed by refresh().
    TrialView view;
    std::vector<Level> ladder;     // numerov-levels --rmax R --below 0, the first ten
    std::string ladder_failure;    // the ladder's one message when it failed as a whole
    CalculationInput ladder_input; // the request the ladder was found for
    bool ladder_known = false;

    // Kind 1, Z = 1, L = 0, 401 points, Rmax 30, E = -0.45 (just above 1s).
    static CalculationInput default_input();
};

// Recomputes what the state shows: the trial when the request changed since
// the last call (the curve shown before goes to the tried ones), the ladder
// when anything but the energy changed. Faults become lines in the state.
void refresh(ExploreState& state);

// The advice for the wanted nodes k at a computed trial: fewer resolved nodes
// than k, or k of them with the origin end on the side of (-1)^k, is too low;
// more, or k with the other side, is too high (the rule of the level search).
Advice advice_for(const Trial& trial, int wanted_nodes);

// The classical turning points at the input's energy, on the grid's span.
std::vector<Stored> turning_points(const CalculationInput& input, const RadialGrid& grid);

// <r^power> of P on the solver's cells w_i, i = 1 ... N.
long double expectation(const RadialGrid& grid, const WaveFunction& p, int power);

}  // namespace numerov::explore
