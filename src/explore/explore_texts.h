#pragma once
// Every text the explore view shows, one table per language (UTF-8). The
// numbers, the option names and the results file are the same in both.
#include <span>
#include <string_view>

#include "core/language.h"
#include "solver/calculation_input.h"

namespace numerov::explore {

struct ExploreTexts {
    std::string_view title;                 // before the potential's name
    std::string_view kind_names[5];         // by PotentialKind: none, 1, 2, 3, 4
    std::string_view radial_axis;           // the r axis, in bohr
    std::string_view wave_label;            // P(r)
    std::string_view density_label;         // |P(r)|^2
    std::string_view potential_label;       // V(r) + L(L+1)/(2r^2)
    std::string_view ladder_title;
    std::string_view exact_legend;          // the dashed -Z^2/(2n^2)
    std::string_view not_held;              // after a level its Rmax does not hold
    std::string_view step;
    std::string_view nodes;
    std::string_view wanted;
    std::string_view origin_end;            // 2P(1) - P(2)
    std::string_view too_high;              // the advice, with the way to go
    std::string_view too_low;
    std::string_view on_state;
    std::string_view turning_points;
    std::string_view no_turning_point;
    std::string_view peak;                  // the dialogue's maximum line
    std::string_view at_radius;
    std::string_view key_hints;
    std::span<const std::string_view> help_lines;
    std::string_view editing;               // before the field being edited
    std::string_view editing_hint;
    std::string_view radius_too_large;      // the seeds vanish
    std::string_view fault_prefix;          // a calculation fault
    std::string_view redo_from_start;       // an unreadable answer
    std::string_view refused_points;        // fewer than 3 points
    std::string_view refused_kind;
    std::string_view refused_L;
    std::string_view refused_nodes;
    std::string_view homing_started;
    std::string_view homing_done;
    std::string_view homing_stopped;
    std::string_view homing_no_state;
    std::string_view no_level_above;
    std::string_view no_level_below;
    std::string_view saved;                 // before the file's name
    std::string_view not_saved;             // before the reason
    std::string_view no_curve;              // nothing to save
};

const ExploreTexts& explore_texts(Language language);

}  // namespace numerov::explore
