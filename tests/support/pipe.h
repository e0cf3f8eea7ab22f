#pragma once
// A pipe whose ends close with it (close-on-exec, so that only the child a
// test hands an end to keeps it), for the tests that wire the program's
// standard streams by hand.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace numerov::testing {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_read();
        close_write();
    }
    void close_read() {
        if (read_end >= 0) close(read_end);
        read_end = -1;
    }
    void close_write() {
        if (write_end >= 0) close(write_end);
        write_end = -1;
    }

    // Writes `bytes` at once; they must fit in the pipe.
    void send(std::string_view bytes) const {
        ASSERT_EQ(write(write_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits up to ten seconds for some bytes to arrive.
    bool wait_readable() const {
        pollfd ready{read_end, POLLIN, 0};
        return poll(&ready, 1, 10'000) == 1;
    }
    // Whatever has arrived, without waiting for more.
    std::string received() const {
        std::string bytes;
        pollfd ready{read_end, POLLIN, 0};
        while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
            char chunk[4096];
            const ssize_t count = read(read_end, chunk, sizeof chunk);
            if (count <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(count));
        }
        return bytes;
    }
};

}  // namespace numerov::testing
