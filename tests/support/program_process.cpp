/*
 * Runs a program in a given folder, feeds it the input and returns its output, its errors and its
 * exit status. One poll loop serves the three pipes by turns and goes on until both outputs have
 * closed or nothing happens for ten seconds. A descriptor of -1 marks an end already closed.
 */
#include "support/program_process.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace numerov::testing {

namespace {

// Setting fd to -1 makes a second call harmless and takes the descriptor out of the loop, since
// poll ignores negative ones.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ProgramRun run_numerov(std::string_view input, const std::string& folder,
                       const std::vector<std::string>& launcher, const std::vector<std::string>& arguments,
                       const std::string& binary) {
    // The program may end before it has read all of its input.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> words = launcher;
    words.push_back(binary);
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until execvp.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int to_child[2], from_child[2], errors_from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors_from_child) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(errors_from_child[1], 2);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors_from_child[0],
                       errors_from_child[1]}) {
            ::close(fd);
        }
        // Changing folder in the child leaves the test process where it was. Status 120 means the
        // folder could not be entered, 121 that the program could not be started.
        if (chdir(folder.c_str()) != 0) _exit(120);
        execvp(argv[0], argv.data());
        _exit(121);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    ::close(errors_from_child[1]);
    int in = to_child[1], out = from_child[0], err = errors_from_child[0];

    ProgramRun run;
    std::size_t written = 0;
    if (input.empty()) close_fd(in);
    while (out >= 0 || err >= 0) {
        std::array<pollfd, 3> fds{{{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}}};
        if (poll(fds.data(), fds.size(), 10000) <= 0) {
            if (errno == EINTR) continue;
            break;  // a hung program: the status below tells
        }
        std::array<char, 4096> buffer;
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? out : err;
            // At the end of output poll may report POLLHUP without POLLIN; read then returns 0 and
            // the descriptor is closed, which lets the loop end.
            if (fd < 0 || !(fds[static_cast<std::size_t>(k)].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t got = read(fd, buffer.data(), buffer.size());
            if (got <= 0) {
                close_fd(fd);
            } else {
                (k == 0 ? run.output : run.errors).append(buffer.data(), static_cast<std::size_t>(got));
            }
        }
        if (in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(in, input.data() + written, input.size() - written);
            if (put <= 0) {
                close_fd(in);
            } else {
                // A write may take just part of the input, so the next one resumes at this offset;
                // closing after the last byte tells the program its input has ended.
                written += static_cast<std::size_t>(put);
                if (written == input.size()) close_fd(in);
            }
        }
    }
    close_fd(in);
    close_fd(out);
    close_fd(err);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

}  // namespace numerov::testing
