// The real program where streams fail and signals arrive at awkward moments:
// a pipe or FIFO nobody empties, a full device, a reader that left, a signal
// while the results file is written. Each moment is pinned by what the test
// can see of the process (its state, its open files, the bytes in a pipe),
// never by a guessed sleep.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "core/fault.h"
#include "dialogue/program.h"
#include "support/pipe.h"
#include "support/child_process.h"
#include "ports/file_system.h"
#include "services/quit_signals.h"
#include "consoles/stream/stream_console.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/program_process.h"

namespace numerov {
namespace {

using namespace std::chrono_literals;

const std::string folder = NUMEROV_TEST_OUTPUT_DIR;

// The answers of a hydrogen run with `points` points up to the file name.
std::string answers_up_to_the_file(int points) {
    return std::to_string(points) + "\n1\n1\n0\n-0.5\n30\n\n\n\nn\n";
}

std::string whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of answers to give as standard input (a regular file: the program
// never waits for it).
int input_file(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Starts numerov in the test folder with these descriptors as its standard
// input, output and error.
pid_t start_numerov(int in, int out, int err) {
    const pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(folder.c_str()) != 0) _exit(122);
        execl(NUMEROV_BINARY, "numerov", static_cast<char*>(nullptr));
        _exit(121);
    }
    return child;
}

// The exit status, or 1000 + the signal that ended it; -1 if it did not end
// within a minute (it is killed then).
int exit_status_of(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(1ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The process state letter from /proc (S: asleep in a wait).
char process_state(pid_t child) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end_of_name = text.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= text.size() ? '?' : text[end_of_name + 2];
}

std::size_t bytes_waiting(int read_end) {
    int count = 0;
    return ioctl(read_end, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
}

// Waits (a minute at most) until `condition` holds.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

std::string drain(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

using testing::Pipe;

// A quit signal ends the program by itself (1000 + its number, as
// exit_status_of tells it), once the program has done what it must.
struct SignalCase {
    int signal_number;
    int status;
};
const SignalCase quit_signals[] = {{SIGINT, 1000 + SIGINT}, {SIGTERM, 1000 + SIGTERM}, {SIGHUP, 1000 + SIGHUP}};

// Standard output into a pipe nobody reads: the program blocks writing the
// counter, and each quit signal still ends it.
TEST(StreamRobustness, ASignalEndsAWriteToAFullPipe) {
    for (const auto [signal_number, expected_status] : quit_signals) {
        const int in = input_file("full_pipe_answers.txt", answers_up_to_the_file(5001) + "\n");
        Pipe out;
        Pipe err;
        fcntl(out.read_end, F_SETPIPE_SZ, 4096);
        const pid_t child = start_numerov(in, out.write_end, err.write_end);
        close(in);
        ASSERT_TRUE(eventually([&] { return bytes_waiting(out.read_end) > 0 && process_state(child) == 'S'; }));
        kill(child, signal_number);
        EXPECT_EQ(exit_status_of(child), expected_status) << "signal " << signal_number;
        err.close_write();
        EXPECT_EQ(drain(err.read_end), "");
    }
}

// The results file is a FIFO whose reader does not read: the write blocks,
// a signal ends it, and standard error says how much of the file went out.
TEST(StreamRobustness, ASignalEndsAWriteToAFifoAndSaysItIsShort) {
    for (const auto [signal_number, expected_status] : quit_signals) {
        const std::string fifo = folder + "/results.fifo";
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        fcntl(reader, F_SETPIPE_SZ, 4096);
        const int in = input_file("fifo_answers.txt", answers_up_to_the_file(401) + "results.fifo\n");
        Pipe out;
        Pipe err;
        const pid_t child = start_numerov(in, out.write_end, err.write_end);
        close(in);
        out.close_write();
        ASSERT_TRUE(eventually([&] { return bytes_waiting(reader) > 0 && process_state(child) == 'S'; }));
        kill(child, signal_number);
        EXPECT_EQ(exit_status_of(child), expected_status) << "signal " << signal_number;
        err.close_write();
        const std::string said = drain(err.read_end);
        const std::string got = drain(reader);
        close(reader);
        EXPECT_EQ(said, "numerov: results.fifo: writing stopped by a signal after " + std::to_string(got.size()) +
                            " bytes: the results file is incomplete\n");
        EXPECT_LT(got.size(), 401U * 24);
    }
}

// The name of the first open descriptor of `child` that leads to `path`.
bool has_open(pid_t child, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        char target[4096];
        const ssize_t length = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == path) found = true;
    }
    closedir(dir);
    return found;
}

// A signal while a regular results file is written waits until the file is
// whole and closed, then ends the program. The process is
// stopped while it holds the file open, given the signal, and let go on.
TEST(StreamRobustness, ASignalWhileTheResultsFileIsWrittenWaitsForItsEnd) {
    constexpr int points = 5001;
    for (const auto [signal_number, expected_status] : quit_signals) {
        bool pinned = false;
        for (int attempt = 0; attempt < 50 && !pinned; ++attempt) {
            char real_folder[4096];
            ASSERT_NE(realpath(folder.c_str(), real_folder), nullptr);
            const std::string saved = std::string(real_folder) + "/held_signal_psi.txt";
            unlink(saved.c_str());
            const int in = input_file("held_answers.txt", answers_up_to_the_file(points) + "held_signal_psi.txt\n");
            Pipe out;
            Pipe err;
            const pid_t child = start_numerov(in, out.write_end, err.write_end);
            close(in);
            out.close_write();
            err.close_write();
            std::thread reader([&] { drain(out.read_end); });
            // Without a pause in between: the file is open for milliseconds.
            for (;;) {
                if (has_open(child, saved)) {
                    kill(child, SIGSTOP);
                    break;
                }
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) break;
            }
            int stopped = 0;
            if (waitpid(child, &stopped, WUNTRACED) == child && WIFSTOPPED(stopped)) {
                pinned = has_open(child, saved);
                if (pinned) kill(child, signal_number);
                kill(child, SIGCONT);
                const int status = exit_status_of(child);
                if (pinned) {
                    EXPECT_EQ(status, expected_status) << "signal " << signal_number;
                }
            }
            reader.join();
            if (!pinned) continue;
            const std::string text = whole_file(saved);
            // The header of the hydrogen-like kind (7 lines), then a line per point.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7 + points);
            EXPECT_TRUE(text.ends_with("\r\n"));
            EXPECT_EQ(drain(err.read_end), "");
        }
        EXPECT_TRUE(pinned) << "never caught the file open";
    }
}

// SIGHUP (the terminal gone) ends the program at a question, by the signal.
TEST(StreamRobustness, HangupEndsTheProgramAtAQuestion) {
    Pipe in;
    Pipe out;
    Pipe err;
    const pid_t child = start_numerov(in.read_end, out.write_end, err.write_end);
    close(out.write_end);
    out.write_end = -1;
    std::string shown;
    ASSERT_TRUE(eventually([&] {
        char buffer[512];
        if (bytes_waiting(out.read_end) > 0) {
            const ssize_t got = read(out.read_end, buffer, sizeof buffer);
            if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
        }
        return shown.ends_with("[400] ? ") && process_state(child) == 'S';
    }));
    kill(child, SIGHUP);
    EXPECT_EQ(exit_status_of(child), 1000 + SIGHUP);
    EXPECT_EQ(drain(out.read_end), "");
}

// Standard output on a full device: one line on standard error, status 1.
TEST(StreamRobustness, AFullStandardOutputIsToldAndFails) {
    const int in = input_file("dev_full_answers.txt", answers_up_to_the_file(401) + "\n");
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Pipe err;
    const pid_t child = start_numerov(in, full, err.write_end);
    close(in);
    close(full);
    EXPECT_EQ(exit_status_of(child), 1);
    err.close_write();
    EXPECT_EQ(drain(err.read_end), "numerov: standard output: No space left on device\n");
}

// A reader that leaves before the results file is asked for: 141, quietly,
// and no file.
TEST(StreamRobustness, AClosedPipeEndsTheRunWith141) {
    const std::string saved = folder + "/closed_pipe_psi.txt";
    unlink(saved.c_str());
    const int in = input_file("closed_pipe_answers.txt", answers_up_to_the_file(401) + "closed_pipe_psi.txt\n");
    Pipe out;
    Pipe err;
    close(out.read_end);
    out.read_end = -1;
    const pid_t child = start_numerov(in, out.write_end, err.write_end);
    close(in);
    out.close_write();
    err.close_write();
    EXPECT_EQ(exit_status_of(child), 141);
    EXPECT_EQ(drain(err.read_end), "");
    EXPECT_NE(access(saved.c_str(), F_OK), 0) << "the run ended before the file was asked for";
}

// Every refused key of the stream is told on standard error, with the
// question; the transcript is as without them.
TEST(StreamRobustness, RefusedKeysAreToldWithTheirQuestion) {
    const std::string long_name(280, 'n');
    const std::string input = "4\t0\x01" "1\n1\n1\n0\n-0.5\xE2\x82\xAC\xFF\xE2\x99\xA5\n30\n\n\n\nn\n" + long_name + "\n";
    const auto run = testing::run_numerov(input, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              "numerov: \"numero de puntos para el calculo [400] ?\": refused U+0009 (TAB)\n"
              "numerov: \"numero de puntos para el calculo [400] ?\": refused U+0001\n"
              "numerov: \"energia=\": refused U+20AC\n"
              "numerov: \"energia=\": refused byte 0xFF (not UTF-8)\n"
              "numerov: \"energia=\": refused U+2665\n"
              "numerov: \"nombre del fichero para guardar funcion de onda: [ninguno]?\": answer cut at 255 "
              "characters\n");
    EXPECT_NE(run.output.find("numero de puntos para el calculo [400] ? 401\n"), std::string::npos);
    EXPECT_NE(run.output.find("energia=-0.5\n"), std::string::npos);
    std::remove((folder + "/" + std::string(255, 'n')).c_str());
}

// A last answer without its line end is an answer: the file is saved.
TEST(StreamRobustness, ALastLineWithoutItsLineEndIsAnAnswer) {
    const std::string saved = folder + "/no_line_end_psi.txt";
    unlink(saved.c_str());
    const auto run = testing::run_numerov(answers_up_to_the_file(401) + "no_line_end_psi.txt", folder);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string text = whole_file(saved);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7 + 401);
    // With nothing typed, the end of the input is still the end of input.
    const auto ended = testing::run_numerov(answers_up_to_the_file(401), folder);
    EXPECT_EQ(ended.status, 1);
    EXPECT_TRUE(ended.output.ends_with("[ninguno]? \nInput past end of file\n")) << ended.output;
}

// Read in blocks, the input is given back after the last byte used, so the
// script that reads the same file next goes on at the right line.
TEST(StreamRobustness, TheRestOfASeekableInputIsLeftForTheNextReader) {
    const int in = input_file("shared_input.txt", answers_up_to_the_file(401) + "\nnext line\nlast\n");
    Pipe out;
    Pipe err;
    const pid_t child = start_numerov(in, out.write_end, err.write_end);
    out.close_write();
    std::thread reader([&] { drain(out.read_end); });
    EXPECT_EQ(exit_status_of(child), 0);
    reader.join();
    EXPECT_EQ(drain(in), "next line\nlast\n");
    close(in);
}

// Ctrl+C (ETX) on the line after the density plot goes on, like any key.
TEST(StreamRobustness, EtxAfterTheDensityPlotGoesOn) {
    const auto run = testing::run_numerov("\n1\n1\n0\n-0.5\n30\n\n\n\x03\nn\n\n", folder);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("(s/n) [n]? n\nnombre del fichero para guardar funcion de onda: [ninguno]? \n"))
        << run.output;
}

// A results file whose first write fails, with SIGTERM arriving in the same
// moment: the signal comes between the fault and its report, which still
// shows the message; the status is the failure's.
class FailingWithSignal final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view) override {
        struct File final : OutputFile {
            void write(std::span<const std::uint8_t>) override {
                raise(SIGTERM);
                throw Fault(message::disk_full);
            }
            void close() override {}
        };
        return std::make_unique<File>();
    }
};

TEST(StreamRobustness, ASignalDuringAFaultsReportLeavesItsMessage) {
    Pipe out;
    const int in = input_file("fault_signal_answers.txt", answers_up_to_the_file(401) + "psi.txt\n");
    const int status = testing::run_in_child([&] {
        QuitSignals quit_signals;
        ScreenModel screen;
        StreamConsole console(quit_signals, in, out.write_end);
        testing::FixedClock clock;
        FailingWithSignal files;
        const int run_status = run_program(screen, console, clock, files);
        console.finish();
        return run_status;
    });
    close(in);
    out.close_write();
    EXPECT_EQ(status, 1);
    const std::string shown = drain(out.read_end);
    EXPECT_TRUE(shown.ends_with("[ninguno]? psi.txt\n\nDisk full\n")) << shown;
}

}  // namespace
}  // namespace numerov
