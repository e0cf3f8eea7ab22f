// Runs a command on a pseudo-terminal of its own whose size gives the rows
// and columns of the terminal it is started on but no pixels, passing the
// bytes both ways: a terminal that leaves its pixel size out of TIOCGWINSZ,
// as some do, for the tests. The command's standard error stays this one's.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool write_all(int fd, const char* bytes, ssize_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

// Copies what `from` has to `to`; false at its end.
bool pass_on(int from, int to) {
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    return got > 0 && write_all(to, buffer, got);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pty_without_pixel_size COMMAND [ARGUMENT...]\n");
        return 2;
    }
    winsize size{};
    termios modes{};
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || tcgetattr(STDIN_FILENO, &modes) != 0) {
        std::fprintf(stderr, "pty_without_pixel_size: standard input is not a terminal\n");
        return 2;
    }
    size.ws_xpixel = 0;
    size.ws_ypixel = 0;
    const int errors = dup(STDERR_FILENO);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, &modes, &size);
    if (pid < 0) {
        std::fprintf(stderr, "pty_without_pixel_size: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (pid == 0) {
        dup2(errors, STDERR_FILENO);
        close(errors);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "pty_without_pixel_size: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    close(errors);
    // The outer terminal passes every byte as it comes: the inner one does
    // the echoing and editing its program asks for.
    termios raw = modes;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) && !pass_on(STDIN_FILENO, master)) break;
        // The inner terminal ends (EIO) once the command and its children are gone.
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !pass_on(master, STDOUT_FILENO)) break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
