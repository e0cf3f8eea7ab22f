#pragma once
// The real numerov binary on pipes, its input kept open, for tests that act
// on the running program at a moment its output shows (a question asked):
// send it a signal, read its memory map.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace numerov::testing {

class PipedProgram {
public:
    PipedProgram();
    ~PipedProgram();
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Reads the output until it ends with `text` (false if the output ends
    // first, or nothing comes for 20 s).
    bool read_until_it_ends_with(std::string_view text);
    // Closes the input, reads the rest of the output and waits for the end:
    // the exit status, -1 when a signal ended it.
    int finish();
    // The signal that ended the program; 0 if none did (or before its end).
    int end_signal() const { return m_end_signal; }
    const std::string& output() const { return m_output; }

private:
    bool read_some();

    pid_t m_pid = -1;
    int m_end_signal = 0;
    int m_input = -1;
    int m_from_program = -1;
    std::string m_output;
};

}  // namespace numerov::testing
