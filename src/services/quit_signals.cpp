#include "services/quit_signals.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <ctime>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace numerov {

namespace {

constexpr int quit_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The first quit signal received, 0 before any.
volatile std::sig_atomic_t g_quit_signal = 0;
volatile std::sig_atomic_t g_wakeup_fd = -1;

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

void install_quit_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = record_quit_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read or write must return with EINTR so that
    // the console gets to look at the signal.
    action.sa_flags = 0;
    for (const int signal_number : quit_signals) sigaction(signal_number, &action, nullptr);
}

void set_quit_signal_wakeup_fd(int fd) { g_wakeup_fd = fd; }

std::optional<QuitReason> pending_quit_signal() {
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

void throw_if_quit_signal() {
    if (const auto reason = pending_quit_signal()) {
        throw QuitRequest{*reason};
    }
}

sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : quit_signals) sigaddset(&set, signal_number);
    return set;
}

void end_by_pending_quit_signal() {
    const int signal_number = g_quit_signal;
    if (signal_number == 0) return;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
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
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) sigaddset(&set, signal_number);
    return set;
}

Readiness wait_for_descriptor(int fd, short events, int timeout_ms) {
    const sigset_t blocked = quit_signal_set();
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    for (;;) {
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
        if (pending_quit_signal()) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            return Readiness::QuitPending;
        }
        pollfd descriptor{fd, events, 0};
        const int ready = ::ppoll(&descriptor, 1, timeout_ms < 0 ? nullptr : &limit, &previous);
        const int error_number = errno;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (pending_quit_signal()) return Readiness::QuitPending;
        if (ready > 0) return Readiness::Ready;
        if (ready == 0) return Readiness::NotYet;
        if (error_number != EINTR) return Readiness::Ready;  // let the read or write say what is wrong
    }
}

}  // namespace numerov

namespace numerov {

WriteOutcome write_interruptibly(int fd, const void* data, std::size_t size, WriteWait wait) {
    WriteOutcome outcome;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (outcome.written < size) {
        if (wait == WriteWait::UntilQuit) {
            if (wait_for_descriptor(fd, POLLOUT, -1) == Readiness::QuitPending) {
                outcome.quit = true;
                return outcome;
            }
        } else {
            pollfd descriptor{fd, POLLOUT, 0};
            if (::poll(&descriptor, 1, 0) == 0) return outcome;
        }
        const std::size_t piece = std::min<std::size_t>(size - outcome.written, PIPE_BUF);
        const ssize_t count = ::write(fd, bytes + outcome.written, piece);
        if (count > 0) {
            outcome.written += static_cast<std::size_t>(count);
        } else if (count == 0) {
            outcome.error = ENOSPC;  // no progress without an error: the device takes no more
            return outcome;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            outcome.error = errno;
            return outcome;
        } else if (wait == WriteWait::NoWait && errno != EINTR) {
            return outcome;
        }
    }
    return outcome;
}

}  // namespace numerov
