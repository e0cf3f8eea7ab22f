#pragma once
// The terminal while the program owns it: raw input without echo, the
// alternate screen, the cursor hidden until a frame shows it. It is put back
// exactly as it was on every way out: the end of the session, every signal
// whose default is to end the program (restored, then the signal goes on to
// end it), and while the program is suspended with Ctrl+Z (restored on
// SIGTSTP, set up again on SIGCONT). A terminal that stops reading never
// holds the program: writes wait in the quit watch's own wait, and a signal
// handler gives the terminal a moment to take the way back, then goes on.
// Resizes and continues are reported through a pipe that the console polls
// beside the terminal, so that its waits sleep in poll().
#include <memory>
#include <string>
#include <string_view>

#include "consoles/terminal/terminal_frame.h"
#include "services/descriptor_quit_watch.h"

namespace numerov {

class TerminalSession {
public:
    // Takes over the terminal on `in_fd` / `out_fd`; null, with the reason in
    // `why_not`, when they are not a terminal or its modes cannot be set.
    // Its writes end when `quit` (which must outlive it) reports a quit; a
    // quit also wakes its wakeup descriptor.
    static std::unique_ptr<TerminalSession> open(int in_fd, int out_fd, DescriptorQuitWatch& quit, std::string& why_not);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int input_fd() const { return m_in_fd; }
    // Readable when a resize, a continue or a quit arrived.
    int wakeup_fd() const;

    // Writes every byte, waiting as long as the terminal takes to read
    // them; raises QuitRequest when a quit is or becomes pending
    // first (what went out stays out; the way back ends what it left open).
    void write(std::string_view bytes);
    TerminalSize size() const;

    struct SignalEvents {
        bool resized = false;
        bool continued = false;
    };
    // The signals seen since the last call; empties the wakeup pipe.
    SignalEvents take_signal_events();

private:
    TerminalSession(int in_fd, int out_fd, DescriptorQuitWatch& quit) : m_in_fd(in_fd), m_out_fd(out_fd), m_quit(quit) {}

    int m_in_fd;
    int m_out_fd;
    DescriptorQuitWatch& m_quit;
};

}  // namespace numerov
