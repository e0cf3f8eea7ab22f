/*
 * Checks how detect_io_mode classes real descriptors as redirected input or output. Most tests
 * open one kind of file and pass the same descriptor for both directions through expect_mode,
 * which also checks that stream() is true when either direction is redirected. One test gives the
 * two directions different descriptors to show that they are judged separately.
 */
#include "services/io_mode.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace numerov {
namespace {

// The same descriptor serves as input and output, so each kind of file shows
// both rules at once.
struct Case {
    const char* kind;
    bool input_redirected;
    bool output_redirected;
};

// Each expectation carries the kind of file, since a failure is reported at these shared lines and
// not in the calling test.
void expect_mode(int fd, const Case& expected) {
    const IoMode mode = detect_io_mode(fd, fd);
    EXPECT_EQ(mode.input_redirected, expected.input_redirected) << expected.kind;
    EXPECT_EQ(mode.output_redirected, expected.output_redirected) << expected.kind;
    EXPECT_EQ(mode.stream(), expected.input_redirected || expected.output_redirected) << expected.kind;
}

TEST(IoMode, PipeIsARedirectionBothWays) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    expect_mode(fds[0], {"pipe read end", true, true});
    expect_mode(fds[1], {"pipe write end", true, true});
    close(fds[0]);
    close(fds[1]);
}

TEST(IoMode, SocketRedirectsInputOnly) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // A socket counts as redirected for input but not for output, the one kind here where the two
    // rules disagree.
    expect_mode(fds[0], {"socket", true, false});
    close(fds[0]);
    close(fds[1]);
}

TEST(IoMode, RegularFileIsARedirectionBothWays) {
    char path[] = "/tmp/numerov-io-mode-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Removing the name at once leaves the file usable through fd and nothing behind in /tmp, even
    // if a later check fails.
    unlink(path);
    expect_mode(fd, {"regular file", true, true});
    close(fd);
}

TEST(IoMode, NullDeviceIsNoRedirection) {
    const int fd = open("/dev/null", O_RDWR);
    ASSERT_GE(fd, 0);
    expect_mode(fd, {"/dev/null", false, false});
    close(fd);
}

TEST(IoMode, TerminalIsNoRedirection) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        GTEST_SKIP() << "no pseudo-terminals here";
    }
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_TRUE(isatty(terminal));
    expect_mode(terminal, {"terminal", false, false});
    close(terminal);
    close(master);
}

TEST(IoMode, InputAndOutputAreJudgedApart) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int null_device = open("/dev/null", O_RDWR);
    ASSERT_GE(null_device, 0);

    // A pipe on one side and the null device on the other: a single redirected direction is enough
    // for stream().
    const IoMode input_only = detect_io_mode(fds[0], null_device);
    EXPECT_TRUE(input_only.input_redirected);
    EXPECT_FALSE(input_only.output_redirected);
    EXPECT_TRUE(input_only.stream());

    const IoMode output_only = detect_io_mode(null_device, fds[1]);
    EXPECT_FALSE(output_only.input_redirected);
    EXPECT_TRUE(output_only.output_redirected);
    EXPECT_TRUE(output_only.stream());

    close(null_device);
    close(fds[0]);
    close(fds[1]);
}

TEST(IoMode, ClosedDescriptorIsNoRedirection) {
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The number is kept but no longer names an open file, so detection has to cope with a
    // descriptor it cannot examine.
    close(fd);
    expect_mode(fd, {"closed descriptor", false, false});
}

}  // namespace
}  // namespace numerov
