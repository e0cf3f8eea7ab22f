/*
 * Keeps the first SIGINT, SIGTERM or SIGHUP in process-wide variables, because a signal handler
 * can reach no object. The constructor installs the handler, which stores the number and may write
 * a wake-up byte. pending() turns the stored number into a reason, and wait_for() consults it
 * around each ppoll. When the caller has finished its clean-up, end_process_by_pending() gives the
 * process up to that same signal.
 */
#include "services/quit_signals.h"

#include <cerrno>
#include <ctime>
#include <stdexcept>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace numerov {

namespace {

constexpr int quit_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handlers reach without allocating: the first quit signal
// received (0 before any) and the descriptor to wake.
volatile std::sig_atomic_t g_quit_signal = 0;
volatile std::sig_atomic_t g_wakeup_fd = -1;
bool g_installed = false;

// The first signal wins: after SIGINT, a later SIGTERM leaves SIGINT stored but still sends a
// wake-up byte. errno is put back because the handler may run between a failed call and the code
// that reads its errno.
extern "C" void record_quit_signal(int signal_number) {
    if (g_quit_signal == 0) {
        g_quit_signal = signal_number;
    }
    if (g_wakeup_fd >= 0) {
        const int saved_errno = errno;
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(g_wakeup_fd, &byte, 1);
        errno = saved_errno;
    }
}

}  // namespace

QuitSignals::QuitSignals() {
    if (g_installed) throw std::logic_error("the quit signals are watched already");
    g_installed = true;
    g_quit_signal = 0;
    struct sigaction action {};
    action.sa_handler = record_quit_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read or write must return with EINTR so that
    // the console gets to look at the signal.
    action.sa_flags = 0;
    for (const int signal_number : quit_signals) sigaction(signal_number, &action, nullptr);
}

// Default actions come back first, so that a late signal does not run the handler and store into
// the state being cleared.
QuitSignals::~QuitSignals() {
    for (const int signal_number : quit_signals) std::signal(signal_number, SIG_DFL);
    g_wakeup_fd = -1;
    g_quit_signal = 0;
    g_installed = false;
}

void QuitSignals::wake_through(int fd) { g_wakeup_fd = fd; }

std::optional<QuitReason> QuitSignals::pending() const {
    switch (g_quit_signal) {
    case SIGINT:
        return QuitReason::Interrupt;
    case SIGTERM:
        return QuitReason::Terminate;
    case SIGHUP:
        return QuitReason::Hangup;
    default:
        return std::nullopt;
    }
}

// If the signal is blocked in this thread, raise() only leaves it pending, and the unblocking at
// the end delivers it.
void QuitSignals::end_process_by_pending() const {
    const int signal_number = g_quit_signal;
    if (signal_number == 0) return;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

Readiness QuitSignals::wait_for(int fd, short events, int timeout_ms) const {
    const sigset_t blocked = quit_signal_set();
    // 1500 ms becomes 1 s and 500000000 ns. A negative timeout never uses this value, since ppoll
    // then gets a null limit.
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    for (;;) {
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
        if (pending()) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            return Readiness::QuitPending;
        }
        pollfd descriptor{fd, events, 0};
        const int ready = ::ppoll(&descriptor, 1, timeout_ms < 0 ? nullptr : &limit, &previous);
        // Read before the mask call, so that the value tested below is the one ppoll left.
        const int error_number = errno;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        // Tested before `ready`, so a quit wins even over a descriptor that is ready. EINTR
        // without a quit came from some other signal, and the loop waits again.
        if (pending()) return Readiness::QuitPending;
        if (ready > 0) return Readiness::Ready;
        if (ready == 0) return Readiness::NotYet;
        if (error_number != EINTR) return Readiness::Ready;  // let the read or write say what is wrong
    }
}

sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : quit_signals) sigaddset(&set, signal_number);
    return set;
}

sigset_t fatal_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                                    SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS}) {
        sigaddset(&set, signal_number);
    }
#ifdef SIGSTKFLT
    sigaddset(&set, SIGSTKFLT);
#endif
#ifdef SIGPOLL
    sigaddset(&set, SIGPOLL);
#endif
#ifdef SIGPWR
    sigaddset(&set, SIGPWR);
#endif
    // A loop, because the C library may settle the real-time range only at run time.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) sigaddset(&set, signal_number);
    return set;
}

}  // namespace numerov
