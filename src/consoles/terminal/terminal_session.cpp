#include "consoles/terminal/terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "services/interruptible_write.h"
#include "services/quit_signals.h"

namespace numerov {
namespace {

// What the signal handlers need, kept where they can reach it without
// allocating: the terminal's own modes and the bytes that undo ours.
termios g_saved_modes{};
termios g_raw_modes{};
int g_in_fd = -1;
int g_out_fd = -1;
// A description of its own on the terminal, opened non-blocking, that every
// write goes through, so that no write ever sleeps in write(2) where a signal
// could not end it; -1 where the terminal cannot be opened again (it belongs
// to another user), and then the shared one is used.
int g_write_fd = -1;
int g_wakeup_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
// A write that has not gone out whole: the terminal may be inside one of our
// escape sequences or a picture's data.
volatile std::sig_atomic_t g_write_unfinished = 0;

// Alternate screen on, cursor hidden, keypad and cursor keys in their normal
// modes; and the way back: colours reset, cursor shown, main screen. After a
// write cut short, CAN and ST first end whatever sequence or string it left
// open, so that the terminal reads the way back as it is.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[?25l\x1b[?1l\x1b>";
constexpr char leave_sequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char end_open_sequence[] = "\x18\x1b\\";

// How long a signal handler waits at most for a terminal that takes nothing.
constexpr int handler_write_ms = 100;

int write_fd() { return g_write_fd >= 0 ? g_write_fd : g_out_fd; }

long milliseconds_since(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// Writes what the terminal takes within handler_write_ms, never sleeping in
// write(2): the shared description is made non-blocking for the moment when
// there is no own one. Async-signal-safe (write, poll, fcntl, clock_gettime).
void write_within_moments(const char* bytes, std::size_t length) {
    const int fd = write_fd();
    int shared_flags = -1;
    if (g_write_fd < 0) {
        shared_flags = fcntl(fd, F_GETFL);
        if (shared_flags >= 0 && !(shared_flags & O_NONBLOCK)) {
            fcntl(fd, F_SETFL, shared_flags | O_NONBLOCK);
        } else {
            shared_flags = -1;
        }
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        const long left_ms = handler_write_ms - milliseconds_since(start);
        if (left_ms <= 0) break;
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(left_ms));
    }
    if (shared_flags >= 0) fcntl(fd, F_SETFL, shared_flags);
}

// The terminal as it was, at once: from a signal handler, and at the end
// when a quit signal is pending. The modes first, which need no room on the
// terminal; then the way back, as far as the terminal takes it.
void put_terminal_back_at_once() {
    const int saved_errno = errno;
    tcsetattr(g_in_fd, TCSANOW, &g_saved_modes);
    if (g_write_unfinished) {
        // What a stalled terminal has not taken yet would stand before the
        // way back, which then never gets through: dropped, it lets it.
        tcflush(write_fd(), TCOFLUSH);
        write_within_moments(end_open_sequence, sizeof end_open_sequence - 1);
    }
    write_within_moments(leave_sequence, sizeof leave_sequence - 1);
    errno = saved_errno;
}

// At the end of the session: the way back waits for the terminal to take it,
// unless a quit is or becomes pending; then it goes as above.
void put_terminal_back(const DescriptorQuitWatch& quit) {
    if (!quit.pending()) {
        if (g_write_unfinished) {
            write_interruptibly(quit, write_fd(), end_open_sequence, sizeof end_open_sequence - 1,
                                WriteWait::UntilQuit);
        }
        const WriteOutcome outcome =
            write_interruptibly(quit, write_fd(), leave_sequence, sizeof leave_sequence - 1, WriteWait::UntilQuit);
        if (!outcome.quit) {
            tcsetattr(g_in_fd, TCSANOW, &g_saved_modes);
            return;
        }
        g_write_unfinished = 1;
    }
    put_terminal_back_at_once();
}

// On SIGCONT, from its handler.
void take_terminal() {
    const int saved_errno = errno;
    tcsetattr(g_in_fd, TCSANOW, &g_raw_modes);
    write_within_moments(enter_sequence, sizeof enter_sequence - 1);
    errno = saved_errno;
}

void wake_up() {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_wakeup_pipe[1], &byte, 1);
    errno = saved_errno;
}

extern "C" void on_resize(int) {
    g_resized = 1;
    wake_up();
}

extern "C" void on_continue(int) {
    take_terminal();
    g_continued = 1;
    wake_up();
}

extern "C" void on_suspend(int) {
    put_terminal_back_at_once();
    // Stop as the default action would; SIGCONT brings us back here.
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    struct sigaction again {};
    again.sa_handler = on_suspend;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
}

// A crash, SIGQUIT, SIGUSR1, SIGXCPU, ... or a hangup: the terminal back
// first, then the signal's own action (the handler is reset by SA_RESETHAND,
// so raising it again does that).
extern "C" void on_fatal_signal(int signal_number) {
    put_terminal_back_at_once();
    raise(signal_number);
}

// A hangup (the SSH connection gone, kill -HUP) ends the program as a crash
// does, unless the program already handles it as a quit of its own; then
// the session's end puts the terminal back.
bool g_took_hangup = false;

// Calls `act` on each signal that puts the terminal back and ends the program.
template <typename Act>
void for_each_fatal_signal(Act act) {
    const sigset_t fatal = fatal_signal_set();
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&fatal, signal_number) == 1) act(signal_number);
    }
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

// A count of cells from the environment variable, `otherwise` where it is
// unset or not a number from 1 to 9999.
int size_from_environment(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    if (!text || !*text) return otherwise;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || value > 999) return otherwise;
        value = value * 10 + (*c - '0');
    }
    return value > 0 ? value : otherwise;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(int in_fd, int out_fd, DescriptorQuitWatch& quit,
                                                       std::string& why_not) {
    if (!isatty(in_fd) || !isatty(out_fd)) {
        why_not = "standard input and output are not both a terminal";
        return nullptr;
    }
    if (tcgetattr(in_fd, &g_saved_modes) != 0) {
        why_not = std::string("the terminal's modes cannot be read: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(g_wakeup_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        why_not = std::string("no pipe for the terminal's signals: ") + std::strerror(errno);
        return nullptr;
    }
    g_raw_modes = g_saved_modes;
    // Raw: keys as they come, no echo, no signals from Ctrl+C (the dialogue
    // treats it as a key), no CR/LF translation of input; output as it is.
    g_raw_modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    g_raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // Ctrl+C is a key of the dialogue, not SIGINT; Ctrl+Z still suspends and
    // Ctrl+\ still quits, through the handlers below.
    g_raw_modes.c_cc[VINTR] = _POSIX_VDISABLE;
    g_raw_modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g_raw_modes.c_cflag |= CS8;
    g_raw_modes.c_cc[VMIN] = 1;
    g_raw_modes.c_cc[VTIME] = 0;
    g_in_fd = in_fd;
    g_out_fd = out_fd;
    char terminal_name[256];
    if (ttyname_r(out_fd, terminal_name, sizeof terminal_name) == 0) {
        g_write_fd = ::open(terminal_name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    tcsetattr(g_in_fd, TCSANOW, &g_raw_modes);
    write_interruptibly(quit, write_fd(), enter_sequence, sizeof enter_sequence - 1, WriteWait::UntilQuit);

    install(SIGWINCH, on_resize, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    install(SIGTSTP, on_suspend, SA_RESTART);
    for_each_fatal_signal([](int s) { install(s, on_fatal_signal, SA_RESETHAND | SA_NODEFER); });
    struct sigaction hangup {};
    g_took_hangup = sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler == SIG_DFL;
    if (g_took_hangup) install(SIGHUP, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
    quit.wake_through(g_wakeup_pipe[1]);
    return std::unique_ptr<TerminalSession>(new TerminalSession(in_fd, out_fd, quit));
}

TerminalSession::~TerminalSession() {
    m_quit.wake_through(-1);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    // Put back before the crash handlers go, so that a crash meanwhile puts
    // it back once more rather than not at all.
    put_terminal_back(m_quit);
    for_each_fatal_signal([](int s) { signal(s, SIG_DFL); });
    if (g_took_hangup) signal(SIGHUP, SIG_DFL);
    if (g_write_fd >= 0) ::close(g_write_fd);
    g_write_fd = -1;
    g_write_unfinished = 0;
    ::close(g_wakeup_pipe[0]);
    ::close(g_wakeup_pipe[1]);
    g_wakeup_pipe[0] = g_wakeup_pipe[1] = -1;
}

int TerminalSession::wakeup_fd() const { return g_wakeup_pipe[0]; }

void TerminalSession::write(std::string_view bytes) {
    g_write_unfinished = 1;
    const WriteOutcome outcome =
        write_interruptibly(m_quit, write_fd(), bytes.data(), bytes.size(), WriteWait::UntilQuit);
    if (outcome.quit) throw QuitRequest{m_quit.pending().value_or(QuitReason::Terminate)};
    // A terminal that fails (gone after a hangup) ends the input too; the
    // console learns it there.
    g_write_unfinished = 0;
}

TerminalSize TerminalSession::size() const {
    winsize ws{};
    if (ioctl(m_out_fd, TIOCGWINSZ, &ws) != 0) ws = {};
    // A terminal that does not know its size (a serial line says 0 x 0): the
    // shell's LINES and COLUMNS, or the size of the screen.
    if (ws.ws_col == 0 || ws.ws_row == 0) {
        return {size_from_environment("COLUMNS", 80), size_from_environment("LINES", 25), 0, 0};
    }
    return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

TerminalSession::SignalEvents TerminalSession::take_signal_events() {
    char drain[64];
    while (::read(g_wakeup_pipe[0], drain, sizeof drain) > 0) {
    }
    SignalEvents events;
    events.resized = g_resized != 0;
    events.continued = g_continued != 0;
    g_resized = 0;
    g_continued = 0;
    return events;
}

}  // namespace numerov
