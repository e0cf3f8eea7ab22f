#include "platform/quit_signals.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace numerov {

namespace {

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
    // No SA_RESTART: a blocking read must return with EINTR so that the
    // console gets to look at the signal.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void set_quit_signal_wakeup_fd(int fd) { g_wakeup_fd = fd; }

std::optional<QuitReason> pending_quit_signal() {
    switch (g_quit_signal) {
    case SIGINT:
        return QuitReason::Interrupt;
    case SIGTERM:
        return QuitReason::Terminate;
    default:
        return std::nullopt;
    }
}

void throw_if_quit_signal() {
    if (const auto reason = pending_quit_signal()) {
        throw QuitRequest{*reason};
    }
}

}  // namespace numerov
