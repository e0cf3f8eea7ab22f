#pragma once
// The typical session's answers as lines on the program's input.
#include <string>
#include <string_view>

namespace numerov::testing {

// The default number of points, the hydrogen-like potential (kind 1) with
// charge 1, l = 0, E = -0.5 and Rmax = 30; no zoom, no new energy, a key
// after the density plot, no other calculation; then `file_name` for the
// results file (empty: none).
inline std::string typical_answers(std::string_view file_name) {
    return "\n1\n1\n0\n-0.5\n30\n\n\n\nn\n" + std::string(file_name) + "\n";
}

}  // namespace numerov::testing
