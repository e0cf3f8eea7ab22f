#pragma once
// Writes that a quit ends: a reader that stops reading never holds the
// program in write(2) past the quit its watch reports.
#include <cstddef>

#include "services/descriptor_quit_watch.h"

namespace numerov {

// How a write waits for a descriptor that cannot take more yet.
enum class WriteWait : unsigned char {
    UntilQuit,  // as long as it takes, unless a quit is or becomes pending
    NoWait,     // not at all: what the descriptor cannot take at once is left
};

struct WriteOutcome {
    std::size_t written = 0;
    int error = 0;       // the errno of a failed write, 0 if none
    bool quit = false;   // stopped for a pending quit
    bool complete(std::size_t size) const { return written == size; }
};

// Writes `size` bytes in pieces of at most PIPE_BUF, each once the descriptor
// is writable: a pipe or FIFO with room for one takes it whole without
// blocking, so the wait for room is the only place a write can stall, and
// `quit` ends that wait.
WriteOutcome write_interruptibly(const DescriptorQuitWatch& quit, int fd, const void* data, std::size_t size, WriteWait wait);

}  // namespace numerov
