#pragma once
// The real program started on a new pseudo-terminal, so that neither its
// input nor its output is redirected and it opens its window.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numerov::testing {

// Which program file to start, with what arguments and environment.
struct TerminalLaunch {
    std::string binary = NUMEROV_BINARY;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;  // set before the start
};

class TerminalProgram {
public:
    // Starts the program in `folder`; standard error goes to a pipe. Without
    // a display it finds no X server to open its window on.
    explicit TerminalProgram(const std::filesystem::path& folder, bool with_display = true,
                             const TerminalLaunch& launch = {});
    // Kills the program if it is still running.
    ~TerminalProgram();
    TerminalProgram(const TerminalProgram&) = delete;
    TerminalProgram& operator=(const TerminalProgram&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The exit status once the program has ended within `timeout`; -1 for an
    // end by a signal.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    // The signal that ended the program; 0 if none did (or before its end).
    int end_signal() const { return m_end_signal; }

    // Types `text` on the terminal, as its user would.
    void type(std::string_view text);

    const std::string& terminal_output();
    const std::string& error_output();

private:
    void drain();

    int m_terminal = -1;
    int m_errors = -1;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    int m_end_signal = 0;
    std::string m_terminal_output;
    std::string m_error_output;
};

}  // namespace numerov::testing
