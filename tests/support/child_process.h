#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test
// process itself: signals, user ids, resource limits.
#include <cstdlib>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

namespace numerov::testing {

// The exit status the child's function returned; -1 when the child died by a
// signal or could not be started, 99 when the function threw.
template <typename Function>
int run_in_child(Function function) {
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        int status = 99;
        try {
            status = function();
        } catch (...) {
        }
        _exit(status);
    }
    int wait_status = 0;
    if (waitpid(child, &wait_status, 0) != child || !WIFEXITED(wait_status)) {
        return -1;
    }
    return WEXITSTATUS(wait_status);
}

}  // namespace numerov::testing
