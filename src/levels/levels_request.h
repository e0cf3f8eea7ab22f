#pragma once
// What numerov-levels is asked for, read from its options. The values are
// read with the dialogue's number rules; each one out of range is refused
// with a one-line reason naming the option.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/calculation_input.h"

namespace numerov {

enum class TableFormat { Text, Tsv };

struct LevelsRequest {
    // Kind 1, Z = 1, L = 0 and the dialogue's 401 points unless given;
    // the energy is the search's.
    CalculationInput input = default_input();
    bool kind_given = false;
    // --rmax auto (the default): each state on a grid of its own Rmax.
    bool auto_radius = true;
    std::vector<std::string> kind_options;  // --A, --H, ... as given, to check against the kind
    std::vector<int> states;                // --n
    std::optional<Stored> below;            // --below
    TableFormat format = TableFormat::Text;
    std::optional<std::string> save_path;   // --save
    std::optional<int> save_state;          // --state

    static CalculationInput default_input();
};

// Applies one option (its long name without the dashes) and its value.
// The reason it is refused, if it is: "--rmax needs a number above 0, not '-3'".
std::optional<std::string> apply_option(LevelsRequest& request, std::string_view name,
                                        std::string_view value);

// The checks across options, once all are read: either --n or --below,
// parameters that belong to the kind, --save with --state.
std::optional<std::string> check_request(LevelsRequest& request);

// "1,2,4" or "1..5" or "2,4..6": whole numbers 1 or more, in the order given.
std::optional<std::vector<int>> parse_state_list(std::string_view text);

}  // namespace numerov
