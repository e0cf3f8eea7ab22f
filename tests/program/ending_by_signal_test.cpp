// The stream program as scripts run it, and the files it writes where the
// disk gives out: a quit signal ends it by the signal itself, so that a shell
// loop stops on Ctrl+C and xargs stops its jobs; a results file over the size
// limit or on a full disk is kept as far as it went and told incomplete; a
// picture that does not fit is not left behind at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pipe.h"
#include "support/program_process.h"
#include "support/small_file_system.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string folder = NUMEROV_TEST_OUTPUT_DIR;
const std::string first_question = "numero de puntos para el calculo [400] ? ";
// A hydrogen run of 400 steps, no zoom, no new energy, no other run; the
// file name follows.
const std::string answers_up_to_the_file = "\n1\n1\n0\n-0.5\n30\n\n\n\nn\n";

using testing::Pipe;

std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads `fd` into `text` until it ends with `wanted` (false: the output
// ended first, or nothing came for 30 s).
bool read_until_it_ends_with(int fd, std::string& text, const std::string& wanted) {
    while (!text.ends_with(wanted)) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 30000) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string read_to_the_end(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// How `child` ended, waited for at most a minute (then it is killed).
std::optional<int> wait_status(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(1ms);
    }
    return status;
}

// The first child of `parent`, once it has one.
pid_t child_of(pid_t parent) {
    const std::string path = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream children(path);
        pid_t pid = 0;
        if (children >> pid) return pid;
        std::this_thread::sleep_for(1ms);
    }
    return -1;
}

// Ctrl+C in the terminal of `for round in 1 2 3; do numerov; done` (SIGINT
// to the whole foreground group while numerov asks its first question):
// the shell stops the loop, as it does for any program that the signal ends.
TEST(EndingBySignal, CtrlCStopsAShellLoop) {
    Pipe in;
    Pipe out;
    const pid_t shell = fork();
    if (shell == 0) {
        setpgid(0, 0);
        dup2(in.read_end, 0);
        dup2(out.write_end, 1);
        execlp("bash", "bash", "-c", "for round in 1 2 3; do echo \"round $round\"; \"$0\"; done", NUMEROV_BINARY,
               static_cast<char*>(nullptr));
        _exit(121);
    }
    setpgid(shell, shell);
    out.close_write();
    std::string shown;
    ASSERT_TRUE(read_until_it_ends_with(out.read_end, shown, first_question)) << shown;
    ASSERT_TRUE(shown.starts_with("round 1\n")) << shown;
    kill(-shell, SIGINT);
    // Later rounds, if the loop went on, would end at once.
    in.close_write();
    shown += read_to_the_end(out.read_end);
    const std::optional<int> status = wait_status(shell);
    ASSERT_TRUE(status.has_value()) << "the loop did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << "the shell exited with " << WEXITSTATUS(*status);
    EXPECT_EQ(shown.find("round 2"), std::string::npos) << shown;
}

// SIGTERM to one numerov that xargs runs: xargs stops there, with 125, as
// for any command that a signal ends.
TEST(EndingBySignal, ATerminatedJobStopsXargs) {
    Pipe in;
    Pipe list;
    Pipe out;
    const pid_t xargs = fork();
    if (xargs == 0) {
        setpgid(0, 0);
        dup2(list.read_end, 0);
        dup2(out.write_end, 1);
        dup2(in.read_end, 3);
        fcntl(3, F_SETFD, 0);  // kept across exec even where it was descriptor 3 already
        execlp("xargs", "xargs", "-n", "1", "sh", "-c", "echo \"round $1\"; exec \"$0\" <&3", NUMEROV_BINARY,
               static_cast<char*>(nullptr));
        _exit(121);
    }
    setpgid(xargs, xargs);
    ASSERT_EQ(write(list.write_end, "1\n2\n3\n", 6), 6);
    list.close_write();
    out.close_write();
    std::string shown;
    ASSERT_TRUE(read_until_it_ends_with(out.read_end, shown, first_question)) << shown;
    const pid_t job = child_of(xargs);
    ASSERT_GT(job, 0);
    kill(job, SIGTERM);
    in.close_write();
    shown += read_to_the_end(out.read_end);
    const std::optional<int> status = wait_status(xargs);
    ASSERT_TRUE(status.has_value()) << "xargs did not end";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 125);
    EXPECT_EQ(shown.find("round 2"), std::string::npos) << shown;
}

// The stream's own line for the dialogue's report of a results file that
// failed.
const std::string disk_full_report =
    "numerov: Disk full at \"nombre del fichero para guardar funcion de onda: [ninguno]?\"\n";

// ulimit -f 4 (4096 bytes) while saving: the results are not saved, an
// earlier file of that name stays byte for byte, standard error says so, the
// dialogue reports the full disk, and the program fails.
TEST(EndingBySignal, AFileSizeLimitWhileSavingIsTold) {
    const std::string saved = folder + "/size_limited_psi.txt";
    const std::string earlier = "earlier results\r\n";
    for (const bool had_old_file : {false, true}) {
        fs::remove(saved);
        if (had_old_file) std::ofstream(saved, std::ios::binary) << earlier;
        const auto run = testing::run_numerov(answers_up_to_the_file + "size_limited_psi.txt\n", folder,
                                              {"bash", "-c", "ulimit -f 4 && exec \"$0\" \"$@\""});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.output.ends_with("[ninguno]? size_limited_psi.txt\n\nDisk full\n")) << run.output;
        EXPECT_EQ(run.errors, "numerov: size_limited_psi.txt: File too large: not saved" +
                                  std::string(had_old_file ? "; the former size_limited_psi.txt is kept" : "") +
                                  "\n" + disk_full_report);
        EXPECT_EQ(fs::exists(saved), had_old_file);
        if (had_old_file) {
            EXPECT_EQ(contents_of(saved), earlier);
        }
    }
}

// A device that takes nothing: the same line, after 0 bytes.
// (Each results file failure is said twice: the file's state, then the
// stream's report with its question.)
TEST(EndingBySignal, AResultsFileOnAFullDeviceIsTold) {
    const auto run = testing::run_numerov(answers_up_to_the_file + "/dev/full\n", folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("[ninguno]? /dev/full\n\nDisk full\n")) << run.output;
    EXPECT_EQ(run.errors,
              "numerov: /dev/full: No space left on device after 0 bytes: the results file is incomplete\n" +
                  disk_full_report);
}

// A full disk (a tmpfs with one page left): an earlier psi.txt of many
// pages stays byte for byte, nothing else is left in the folder, and both
// lines say so; then the same without an earlier file: none is left.
TEST(EndingBySignal, AResultsFileOnAFullDiskKeepsTheOldOne) {
    testing::SmallFileSystem disk(folder + "/full_disk_results", 128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    std::string earlier;
    for (int i = 0; i < 2000; ++i) earlier += "  " + std::to_string(i) + ".00E-01  12.34E-05\r\n";
    const std::string saved = disk.folder() + "/psi.txt";
    std::ofstream(saved, std::ios::binary) << earlier;
    ASSERT_TRUE(disk.fill_leaving(4096));
    auto run = testing::run_numerov(answers_up_to_the_file + "psi.txt\n", disk.folder());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("[ninguno]? psi.txt\n\nDisk full\n")) << run.output;
    EXPECT_EQ(run.errors, "numerov: psi.txt: No space left on device: not saved; the former psi.txt is kept\n" +
                              disk_full_report);
    EXPECT_EQ(contents_of(saved), earlier);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "psi.txt"}));

    fs::remove(saved);
    fs::remove(disk.folder() + "/filler");
    ASSERT_TRUE(disk.fill_leaving(4096));
    run = testing::run_numerov(answers_up_to_the_file + "psi.txt\n", disk.folder());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "numerov: psi.txt: No space left on device: not saved\n" + disk_full_report);
    EXPECT_FALSE(fs::exists(saved));
}

// --screens on a full disk: each picture fails (one page left, less than a
// plot's picture takes), is told, and none is left under any name.
TEST(EndingBySignal, PicturesOnAFullDiskLeaveNothing) {
    testing::SmallFileSystem disk(folder + "/full_disk_screens", 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    ASSERT_TRUE(disk.fill_leaving(4096));
    const auto run = testing::run_numerov(answers_up_to_the_file + "\n", folder, {}, {"--screens", disk.folder()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "numerov: cannot save the picture " + disk.folder() +
                              "/numerov-0001-calc01-radial-zoom1.png: No space left on device\n"
                              "numerov: cannot save the picture " + disk.folder() +
                              "/numerov-0002-calc01-density.png: No space left on device\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.folder())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"filler"});
}

}  // namespace
}  // namespace numerov
