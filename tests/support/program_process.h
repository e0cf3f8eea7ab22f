#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numerov::testing {

struct ProgramRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int status = -1;     // the exit status; -1 when it died by a signal
};

// Runs the real numerov binary in `folder` with `input` piped to its
// standard input and its output collected through pipes. A `launcher`
// (such as setpriv with its options) runs the binary when given; `arguments`
// follow the binary; `binary` is the program file to run.
ProgramRun run_numerov(std::string_view input, const std::string& folder = ".",
                       const std::vector<std::string>& launcher = {},
                       const std::vector<std::string>& arguments = {},
                       const std::string& binary = NUMEROV_BINARY);

}  // namespace numerov::testing
