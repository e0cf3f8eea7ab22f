#pragma once
// The energies at which the by-hand search of the dialogue converges: for a
// trial energy the solver gives the same P(i) as the dialogue, and a bound
// state with n - L - 1 nodes is where the start of the radial plot,
// 2 P(1) - P(2), changes sign. No I/O: the caller prints.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "solver/calculation_input.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// The search's own reckoning (brackets, midpoints, the ladder of trial
// energies): not one of the program's formulas, so plain long double, also
// where the program's Wide is the software form.
using SearchReal = long double;

// One calculation at the input's energy, as the dialogue runs it.
struct Trial {
    Stored energy = 0;
    // The seed at Rmax rounded to zero: the dialogue's "radio maximo
    // demasiado grande".
    bool seeds_vanish = false;
    // The fault the calculation met, with the failure report's message.
    std::optional<std::string> fault;
    // Sign changes of P(1 ... N), zeros passed over.
    int nodes = 0;
    // The same from the first point where the grid resolves the centrifugal
    // term (first_resolved_point): what the search counts.
    int resolved_nodes = 0;
    // 2 P(1) - P(2) of the normalised function: where the plot starts.
    SearchReal origin_value = 0;
    SolutionSummary summary;

    bool computed() const { return !seeds_vanish && !fault; }
};

// Runs seeds, integration and normalisation at input.energy into p (which
// holds P(0 ... N) for the grid's N, N >= 3), without the dialogue's texts.
Trial run_trial(const CalculationInput& input, const RadialGrid& grid, WaveFunction& p);

// Sign changes of P(from ... N), zeros passed over.
int sign_changes(const WaveFunction& p, int from);
int first_resolved_point(const CalculationInput& input);

struct Level {
    int n = 0;
    int angular_momentum = 0;
    // The trial at the energy found; empty with a message when there is none.
    std::optional<Trial> found;
    // Names the request's values in braces ("a larger {rmax}"), for each
    // face to write as its users give them (with_names).
    std::string message;
    // The maximum radius of the grid the state was searched on.
    Stored max_radius = 0;
    // Whether that Rmax holds the state found (check_held): when it does not,
    // found keeps the trial and the message says why and what Rmax it needs.
    bool held = true;
    // The tail's decay from the outer turning point to Rmax (tail_decay).
    SearchReal decay = 0;
    // Why it was not found, where that tells the caller what to try: a grid
    // that holds fewer states of this L (Rmax too small), or seeds that
    // vanish below the state's energy (Rmax too large).
    bool grid_too_small = false;
    bool seeds_too_small = false;
    // With seeds_too_small: the deepest energy the seeds allowed; the state
    // lies below it.
    Stored seeded_energy = 0;
    // Or a grid whose steps are too wide for the state's nodes (more points).
    bool grid_too_coarse = false;
    // Or a fault of the calculation (the message has the failure report's).
    bool fault = false;
    // Whether the grid's points resolve the state found (check_resolved):
    // when they do not, found keeps the trial and the message says so and
    // names the point count that does (0 when none up to the largest).
    bool resolved = true;
    int points_needed = 0;

    bool good() const { return found && held && resolved; }
};

// How far the tail of a solution at the input's energy has decayed between
// its outer classical turning point (where f(r) = L(L+1)/r^2 + 2(V - E)
// turns positive for the last time) and Rmax: the WKB exponent
//   D = integral from the turning point to Rmax of sqrt(f(r)) dr,
// so that P(Rmax) is about e^-D of its size at the turning point. The seeds
// impose the decaying exponential at Rmax; the true tail differs from it by
// a growing part of relative size about e^-2D, and the energy is off by
// about that much of itself (measured on hydrogen: about 0.03 e^-2D of |E|).
struct TailDecay {
    SearchReal decay = 0;
    // The outer turning point; Rmax itself when f(Rmax) <= 0 (the state is
    // still classically allowed there and D is 0).
    Stored turning_radius = 0;
    bool turning_point_beyond = false;
};
// On the grid's points, by the trapezoid rule; input.energy is the energy.
TailDecay tail_decay(const CalculationInput& input, const RadialGrid& grid);

// The least decay for which a state counts as held by its Rmax: e^-6 of
// 0.03 |E| is below 1e-4 of |E|, the method's own error at 401 points.
inline constexpr SearchReal held_decay = 3;
// The decay --rmax auto chooses Rmax for: its share of the error, about
// 1e-6 of |E|, is negligible beside the method's, and a larger Rmax would
// only widen the grid step.
inline constexpr SearchReal auto_decay = 5;

// The radius at which the tail at input.energy has decayed by `decay` from
// the outer turning point, on the continuous r; empty when that is not
// reached below `limit` (no turning point, or a tail that decays too slowly).
std::optional<Stored> radius_for_decay(const CalculationInput& input, SearchReal decay, Stored limit);

// The largest Rmax whose seeds at the energy stay far from rounding to zero:
// 1000 exp(-sqrt(-2E) Rmax) vanishes at sqrt(-2E) Rmax = 110.88; this keeps
// ten below that.
Stored seeds_radius_limit(Stored energy);

// Called before every trial with the principal quantum number being searched
// and the trials made so far in this search.
using SearchProgress = std::function<void(int n, int trials)>;

// input holds the kind, its parameters, Z, N, Rmax and a whole L >= 0; its
// energy is not read.
Level find_level(const CalculationInput& input, int n, const SearchProgress& progress = {});

// Every state of the input's L with an energy below `below` (<= 0), in order
// of n; a single Level with a message when even that cannot be told.
std::vector<Level> find_levels_below(const CalculationInput& input, Stored below,
                                     const SearchProgress& progress = {});

// Marks a found level not held when its tail decays by less than held_decay
// before Rmax, with a message naming Rmax and the turning point.
void check_held(Level& level, const CalculationInput& input);

// How far the energy of one state on N points may lie from those on 2N + 1
// and 4N + 3 (the same Rmax) for N points to resolve it, as a share of its
// |E|. On this grid more points give a far finer start (r(1) falls by
// exp(N/100) at each doubling) and, where N is small and the grid nearly
// uniform, half the step, so the differences are about the error of N
// points itself; 0.5 % keeps that error well below the distance to a
// neighbouring level.
inline constexpr SearchReal resolved_share = 0.005L;

// Marks a found level not resolved when the same state on twice or four
// times the points (same Rmax) lies more than resolved_share of |E| away,
// or is not found there, with a message naming the point count from which
// two doublings no longer move it so far.
void check_resolved(Level& level, const CalculationInput& input, const SearchProgress& progress = {});

// A state on a grid of the input's Rmax, checked: when Rmax does not hold
// it, the message also names the Rmax that does (found as --rmax auto finds
// it), and when the points do not resolve it, the point count that does; so
// that the state is never given as found on a grid too small or too coarse
// for it.
Level find_state(const CalculationInput& input, int n, const SearchProgress& progress = {});

// A state on a grid of its own (--rmax auto): Rmax is chosen so that the
// tail at the state's energy decays by auto_decay, starting from the
// hydrogen-like outer turning point n^2 (1 + sqrt(1 - L(L+1)/n^2)) / Z for
// the charge the potential has far out, and searched again until the energy
// found and its Rmax agree; never beyond what the seeds allow; then checked
// as find_state checks its state (held, resolved). A state that
// lies deeper than the seeds of that first grid allow (an inner shell, which
// feels more than the far charge) is searched again on the grid that holds a
// tail at the deepest energy they allowed, and so on down. input's Rmax is
// not read.
Level find_state_auto(const CalculationInput& input, int n, const SearchProgress& progress = {});

// find_levels_below, each state checked (find_state), or with --rmax auto
// (auto_radius) counted on the grid whose Rmax holds a state at `below` and
// each found on its own grid.
std::vector<Level> find_states_below(const CalculationInput& input, bool auto_radius, Stored below,
                                     const SearchProgress& progress = {});

}  // namespace numerov
