/*
 * Sends a buffer to a descriptor piece by piece, looking for room before each piece: UntilQuit
 * waits through the quit watch, which can end the wait, while NoWait polls once and gives up when
 * there is no room. The count written so far is in the outcome however the loop ends.
 */
#include "services/interruptible_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <poll.h>
#include <unistd.h>

namespace numerov {

WriteOutcome write_interruptibly(const DescriptorQuitWatch& quit, int fd, const void* data, std::size_t size, WriteWait wait) {
    WriteOutcome outcome;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (outcome.written < size) {
        if (wait == WriteWait::UntilQuit) {
            if (quit.wait_for(fd, POLLOUT, -1) == Readiness::QuitPending) {
                outcome.quit = true;
                return outcome;
            }
        } else {
            pollfd descriptor{fd, POLLOUT, 0};
            if (::poll(&descriptor, 1, 0) == 0) return outcome;
        }
        // If PIPE_BUF is 4096, 10000 bytes go as 4096, 4096 and 1808, provided each write takes
        // its whole piece.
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
            // The room was gone again by the time of the write: the partial count is returned with
            // error still 0.
            return outcome;
        }
    }
    return outcome;
}

}  // namespace numerov
