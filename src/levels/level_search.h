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
    std::string message;
};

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

}  // namespace numerov
