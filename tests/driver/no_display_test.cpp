// On a terminal without a graphics display the program can open no screen:
// it reports that on the terminal, says on standard error what to do, and
// fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

namespace numerov {
namespace {

TEST(NoDisplay, TheReportGoesToTheTerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const int slave = open(terminal.c_str(), O_RDWR);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(errors[1], 2);
        close(errors[0]);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execl(NUMEROV_BINARY, "numerov", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(errors[1]);

    std::string shown, said;
    std::array<char, 512> buffer;
    for (ssize_t got; (got = read(master, buffer.data(), buffer.size())) > 0;) {
        shown.append(buffer.data(), static_cast<std::size_t>(got));
    }
    for (ssize_t got; (got = read(errors[0], buffer.data(), buffer.size())) > 0;) {
        said.append(buffer.data(), static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    close(errors[0]);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(shown, "\r\nIllegal function call\r\n");  // the terminal turns line feeds into CR LF
    EXPECT_NE(said.find("no graphics display"), std::string::npos) << said;
    EXPECT_NE(said.find("text stream"), std::string::npos) << said;
    EXPECT_EQ(said.back(), '\n');
}

}  // namespace
}  // namespace numerov
