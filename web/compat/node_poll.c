/* The stream's waits for its descriptors, under Node (NODERAWFS).
   Emscripten 3.1.6 has no ppoll(), and its poll() fails on the descriptors
   NODERAWFS opens (they carry no stream operations to ask). Node reads and
   writes them synchronously: a read waits until a byte or the end of the
   input is there. So every descriptor asked about counts as ready, and the
   read that follows does the waiting. No signal is ever delivered to a
   WebAssembly program, so the signal mask ppoll would set changes nothing. */
#include <poll.h>
#include <signal.h>
#include <time.h>

int poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    (void)timeout_ms;
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = (short)(fds[i].events & (POLLIN | POLLOUT));
    return (int)count;
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
    (void)mask;
    (void)timeout;
    return poll(fds, count, -1);
}
