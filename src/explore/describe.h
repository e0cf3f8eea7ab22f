#pragma once
// The explore view of a state as a description every renderer draws: P(r)
// (or its density) with the tried curves faded, the effective potential with
// the energy and the turning points, the ladder of levels, and the lines of
// numbers, advice, messages and keys.
#include <optional>

#include "explore/explore_state.h"
#include "explore/plot_frame.h"
#include "explore/view_description.h"

namespace numerov::explore {

ViewDescription describe(const ExploreState& state, double width_px, double height_px);

// Where the parts stand in a figure of this size.
struct ViewLayout {
    PlotFrame wave, potential, ladder;  // the ladder's y range is energy
    double font_px = 12;
};
ViewLayout layout_of(const ExploreState& state, double width_px, double height_px);

// The energy a point on the ladder stands for; none outside it.
std::optional<Stored> ladder_energy_at(const ExploreState& state, double width_px, double height_px, Point at);

}  // namespace numerov::explore
