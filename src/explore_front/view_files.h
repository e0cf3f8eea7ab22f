#pragma once
// The view and its calculation saved as files: the view as PNG, SVG or PDF
// (to a name given, or to the next free numerov-explore-NNNN name, claimed
// so that no file is ever overwritten), and the dialogue's results file
// through the POSIX file system. Each save says how it went in one line.
#include <string>

#include "explore/explore_state.h"
#include "explore/view_description.h"

namespace numerov::explore {

enum class ViewFormat { Png, Svg, Pdf };

// By the name's ending (case ignored); PNG for any other.
ViewFormat format_of(const std::string& path);
const char* extension_of(ViewFormat format);

// The file's bytes in that format. Raises std::runtime_error when the
// renderer cannot make them.
std::string view_bytes(const ViewDescription& view, ViewFormat format);

// Writes the bytes under the name whole or not at all: into a new file
// beside it, then renamed over it. Raises std::runtime_error with the
// system's reason.
void write_whole_file(const std::string& path, const std::string& bytes);

// Creates the first free "numerov-explore-NNNN.EXT" (0001 ... 9999) in the
// folder with O_EXCL, so that two savers never get the same one; returns
// its name. Raises std::runtime_error when none can be had.
std::string claim_numbered_name(const std::string& folder, const std::string& extension);

// From the view: the picture of `view`, or the results file of the state's
// calculation, under the next free name in the current folder; the line
// that says what was saved, or why not (is_error then true).
struct SaveOutcome {
    std::string line;
    bool is_error = false;
};
SaveOutcome save_view_picture(const ExploreState& state, const ViewDescription& view, ViewFormat format);
SaveOutcome save_results_file(const ExploreState& state);

}  // namespace numerov::explore
