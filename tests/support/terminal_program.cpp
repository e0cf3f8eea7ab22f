/*
 * Runs a program on a pseudo-terminal whose other end the test holds, with standard error on a
 * separate pipe. The constructor forks and starts it; typing, waiting and reading the output all
 * go through drain, which moves whatever has arrived into two strings. Once wait_exit has reaped
 * the child, its status is kept for later calls and the destructor.
 */
#include "support/terminal_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>
#include <thread>
#include <utility>

namespace numerov::testing {

TerminalProgram::TerminalProgram(const std::filesystem::path& folder, bool with_display,
                                 const TerminalLaunch& launch) {
    std::vector<std::string> words = launch.arguments;
    // argv points into these strings, so the vector must be complete before the pointers are
    // taken.
    words.insert(words.begin(), launch.binary);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    m_terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_terminal < 0 || grantpt(m_terminal) != 0 || unlockpt(m_terminal) != 0) return;
    const std::string terminal_name = ptsname(m_terminal);
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) return;
    m_errors = error_pipe[0];
    m_pid = fork();
    if (m_pid == 0) {
        // A new session has no controlling terminal, so the open below, without O_NOCTTY, makes
        // the pseudo-terminal the controlling one.
        setsid();
        const int terminal = open(terminal_name.c_str(), O_RDWR);
        if (terminal < 0) _exit(120);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(error_pipe[1], STDERR_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(121);
        if (!with_display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails; wait_exit then gives 122, as it gives 120 or 121 for the
        // earlier steps.
        _exit(122);
    }
    close(error_pipe[1]);
    // drain reads until nothing is left; on a blocking descriptor that last read would hang the
    // test.
    fcntl(m_terminal, F_SETFL, O_NONBLOCK);
    fcntl(m_errors, F_SETFL, O_NONBLOCK);
}

TerminalProgram::~TerminalProgram() {
    // A reaped pid may belong to another process by now, so a known status rules out the kill.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_terminal >= 0) close(m_terminal);
    if (m_errors >= 0) close(m_errors);
}

std::optional<int> TerminalProgram::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_pid > 0 && !m_status && std::chrono::steady_clock::now() < deadline) {
        drain();
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Gathers what the program wrote between the last pass and its end.
    drain();
    return m_status;
}

void TerminalProgram::type(std::string_view text) {
    while (!text.empty() && m_terminal >= 0) {
        const ssize_t put = write(m_terminal, text.data(), text.size());
        // A full terminal buffer gives EAGAIN, so the loop drains the output and tries again until
        // the program has read enough.
        if (put < 0 && errno != EAGAIN && errno != EINTR) return;
        if (put > 0) text.remove_prefix(static_cast<std::size_t>(put));
        drain();
    }
}

const std::string& TerminalProgram::terminal_output() {
    drain();
    return m_terminal_output;
}

const std::string& TerminalProgram::error_output() {
    drain();
    return m_error_output;
}

// The terminal must be read, or the program would block once its buffer is full.
void TerminalProgram::drain() {
    for (auto [fd, text] : {std::pair{m_terminal, &m_terminal_output}, std::pair{m_errors, &m_error_output}}) {
        if (fd < 0) continue;
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(fd, buffer, sizeof buffer);
            if (count <= 0) break;
            text->append(buffer, static_cast<std::size_t>(count));
        }
    }
}

}  // namespace numerov::testing
