/*
 * Starts the program with its standard input and output on two pipes and gathers what it writes in
 * m_output. Waiting for a given ending and finishing both read through read_some, so the output
 * stays whole across calls. finish resets m_pid, which leaves the destructor nothing to kill
 * afterwards.
 */
#include "support/piped_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace numerov::testing {

PipedProgram::PipedProgram() {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0) return;
    if (pipe(from_child) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        // The child must not keep the write end of its own input, or it would never see that input
        // end.
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        execl(NUMEROV_BINARY, "numerov", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(to_child[0]);
    close(from_child[1]);
    m_input = to_child[1];
    m_from_program = from_child[0];
}

PipedProgram::~PipedProgram() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        finish();
    }
}

bool PipedProgram::read_some() {
    pollfd readable{m_from_program, POLLIN, 0};
    if (poll(&readable, 1, 20000) <= 0) return false;
    char buffer[1024];
    const ssize_t got = read(m_from_program, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_output.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool PipedProgram::read_until_it_ends_with(std::string_view text) {
    while (!m_output.ends_with(text)) {
        if (!read_some()) return false;
    }
    return true;
}

int PipedProgram::finish() {
    if (m_pid <= 0) return -1;
    if (m_input >= 0) close(m_input);
    m_input = -1;
    // Draining first lets a program blocked on a full pipe go on to its end; waiting first could
    // hang.
    while (read_some()) {
    }
    close(m_from_program);
    m_from_program = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace numerov::testing
