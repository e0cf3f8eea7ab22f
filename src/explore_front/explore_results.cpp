/*
 * Saves the calculation held in the state by passing its input, grid and wave to the results
 * writer, then closes the file explicitly.
 */
#include "explore_front/explore_results.h"

#include "output/results_channel.h"
#include "results/results_file.h"

namespace numerov::explore {

bool has_results(const ExploreState& state) { return state.view.computed; }

// The computed flag is not tested here; save_results_file asks has_results first.
void write_explore_results(const ExploreState& state, FileSystem& files, Clock& clock, std::string_view name) {
    const std::unique_ptr<ResultsFileChannel> file = open_output_file(files, name);
    write_results_file(*file, clock, state.view.input, state.view.grid, state.view.wave);
    file->close();
}

}  // namespace numerov::explore
