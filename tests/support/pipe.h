#pragma once
// A pipe whose ends close with it (close-on-exec, so that only the child a
// test hands an end to keeps it), for the tests that wire the program's
// standard streams by hand.
#include <fcntl.h>
#include <unistd.h>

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
};

}  // namespace numerov::testing
