#pragma once
// The hand-over from one of numerov's programs to another beside it, shared
// by the dialogue's programs and the explore view's: the exec, the check
// that it does not start itself again, and why a program could not start.
#include <string>
#include <vector>

namespace numerov {

struct ProgramRefusal {
    // The program's file is not there (else it is there but did not start).
    bool missing = false;
    std::string why;
};

// Replaces this process by `program` from this program's folder, run with
// `arguments` after its own path. Returns only when that cannot be done,
// with the reason; a missing program names `package` as the one that
// brings it. It never starts the file this process runs as (an alias of
// the other name, a copy under it): that would start itself over and over;
// `own` names this program in the reason.
ProgramRefusal run_beside(const char* program, const char* package, const char* own,
                          const std::vector<std::string>& arguments);

}  // namespace numerov
