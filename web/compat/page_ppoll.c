/* The page's ppoll(), which Emscripten 3.1.6 lacks: no signal reaches a
   WebAssembly program, so the mask changes nothing and poll() on the memory
   file system's descriptors does the rest. */
#include <poll.h>
#include <signal.h>
#include <time.h>

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
    (void)mask;
    const int timeout_ms = timeout ? (int)(timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000) : -1;
    return poll(fds, count, timeout_ms);
}
