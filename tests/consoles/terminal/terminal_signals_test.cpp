// The real program in a terminal (libvterm on a pseudo-terminal) and the
// signals that end it: each quit signal while the terminal has stopped
// reading, every signal whose default is to end a program, a file size
// limit while saving, and a full file system under F12 and the results file.
// Each ends the program by the signal (its parent sees how), with the
// terminal as it was before.
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/program.h"
#include "consoles/terminal/terminal_test_fixture.h"
#include "consoles/terminal/vterm_program.h"
#include "support/scratch_folder.h"
#include "support/small_file_system.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::VtermLaunch;
using testing::VtermProgram;

using testing::generous;
using testing::acknowledgement;
const std::string first_question = "numero de puntos para el calculo [400] ? ";

fs::path fresh_folder() { return testing::fresh_test_folder("terminal_signals"); }

std::string link_target(const std::string& path) {
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// Whether the program sleeps until the terminal takes more: in write(2) on
// a descriptor of the terminal, or in poll(2)/ppoll(2) for room on one. Read
// from its system call and, for a poll, the descriptors it polls.
bool waits_for_the_terminal(pid_t pid, const std::string& terminal) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream call_file(proc + "/syscall");
    long number = -1;
    if (!(call_file >> number)) return false;
    std::string word;
    std::vector<unsigned long> arguments;
    while (call_file >> word && arguments.size() < 6) arguments.push_back(std::stoul(word, nullptr, 16));
    if (arguments.size() < 2) return false;
    const auto leads_to_terminal = [&](unsigned long fd) {
        return link_target(proc + "/fd/" + std::to_string(fd)) == terminal;
    };
    if (number == SYS_write) return leads_to_terminal(arguments[0]);
    bool polls = number == SYS_ppoll;
#ifdef SYS_poll
    polls = polls || number == SYS_poll;
#endif
    if (!polls || arguments[1] == 0 || arguments[1] > 16) return false;
    std::vector<pollfd> polled(arguments[1]);
    std::ifstream memory(proc + "/mem", std::ios::binary);
    memory.seekg(static_cast<std::streamoff>(arguments[0]));
    if (!memory.read(reinterpret_cast<char*>(polled.data()),
                     static_cast<std::streamsize>(polled.size() * sizeof(pollfd)))) {
        return false;
    }
    for (const pollfd& entry : polled) {
        if ((entry.events & POLLOUT) && entry.fd >= 0 && leads_to_terminal(static_cast<unsigned long>(entry.fd))) {
            return true;
        }
    }
    return false;
}

class TerminalSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fresh_folder();
        // SIGQUIT and the crash signals would leave core files behind.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    }

    void start(VtermProgram& terminal) {
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.wait_for_text(first_question, generous)) << terminal.error_output();
        ASSERT_TRUE(terminal.alternate_screen());
    }

    // The terminal as it was before: its modes, the main screen with the
    // shell's line, the cursor shown below it.
    static void expect_put_back(const VtermProgram& terminal) {
        EXPECT_TRUE(testing::same_modes(terminal.modes(), terminal.modes_before())) << "terminal modes not restored";
        EXPECT_FALSE(terminal.alternate_screen()) << "still on the alternate screen";
        EXPECT_TRUE(terminal.cursor_visible()) << "cursor left hidden";
        EXPECT_EQ(terminal.row_text(1).substr(0, 31), "user@host:~$ numerov --terminal");
        EXPECT_EQ(terminal.cursor().row, 1);
        EXPECT_EQ(terminal.cursor().col, 0);
    }

    static void expect_ended_by(const VtermProgram& terminal, int signal_number) {
        ASSERT_TRUE(terminal.wait_status().has_value()) << "no end seen";
        const int status = *terminal.wait_status();
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal_number) << strsignal(WTERMSIG(status));
    }

    static std::optional<int> press_keys_until_exit(VtermProgram& terminal) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            terminal.type(" ");
            if (const auto status = terminal.wait_exit(1s)) return status;
        }
        return std::nullopt;
    }

    // The terminal stops reading (a stalled connection, a paused terminal):
    // resizes make the program redraw until it sleeps waiting for the
    // terminal to take its frame; each quit signal then ends it at once, by
    // the signal, and its modes are back. The bytes of the way back cannot
    // reach a terminal that reads nothing, so only the modes are checked.
    void expect_quit_signals_end_a_stalled_write(const VtermLaunch& launch) {
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE(strsignal(signal_number));
            VtermProgram terminal(m_folder, launch);
            start(terminal);
            const std::string name = link_target("/proc/" + std::to_string(terminal.pid()) + "/fd/1");
            ASSERT_FALSE(name.empty());
            bool waiting = false;
            const auto deadline = std::chrono::steady_clock::now() + generous;
            for (int round = 0; !waiting && std::chrono::steady_clock::now() < deadline; ++round) {
                terminal.resize(100 + round % 2, 30 + round % 2);
                for (int look = 0; look < 5 && !waiting; ++look) {
                    waiting = waits_for_the_terminal(terminal.pid(), name);
                    if (!waiting) std::this_thread::sleep_for(1ms);
                }
            }
            ASSERT_TRUE(waiting) << "the program never waited for the terminal";
            kill(terminal.pid(), signal_number);
            ASSERT_TRUE(terminal.wait_exit_without_reading(generous).has_value()) << "still running";
            expect_ended_by(terminal, signal_number);
            EXPECT_TRUE(testing::same_modes(terminal.modes(), terminal.modes_before()))
                << "terminal modes not restored";
        }
    }

    fs::path m_folder;
};

TEST_F(TerminalSignalsTest, EachQuitSignalEndsAWriteToATerminalThatStoppedReading) {
    expect_quit_signals_end_a_stalled_write(VtermLaunch{});
}

// The same where the program cannot open the terminal again for a
// description of its own (the terminal belongs to another user, as after su):
// it writes on the one it was given.
TEST_F(TerminalSignalsTest, EachQuitSignalEndsAStalledWriteOnASharedTerminal) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    // The programs run from a folder that user may open: the build tree may
    // lie in one it may not (a private temporary folder), and numerov must
    // find numerov-terminal beside it.
    const testing::ScratchFolder programs("shared-terminal-programs");
    ASSERT_TRUE(programs.made());
    fs::permissions(programs.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    const fs::path build = fs::path(NUMEROV_BINARY).parent_path();
    for (const char* program : {"numerov", "numerov-terminal"}) fs::copy_file(build / program, programs.path() / program);
    VtermLaunch launch;
    launch.launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    launch.binary = (programs.path() / "numerov").string();
    expect_quit_signals_end_a_stalled_write(launch);
}

// Every signal whose default action ends a program, sent at a question: the
// terminal is put back, then the signal ends it.
TEST_F(TerminalSignalsTest, EveryFatalSignalPutsTheTerminalBackAndEndsTheProgram) {
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                                SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGXCPU,
                                SIGVTALRM, SIGPROF, SIGSYS, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPOLL
    signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (const int signal_number : signals) {
        SCOPED_TRACE(std::to_string(signal_number) + " " + strsignal(signal_number));
        VtermProgram terminal(m_folder);
        start(terminal);
        terminal.type("1");
        ASSERT_TRUE(terminal.wait_for_text("[400] ? 1", generous));
        kill(terminal.pid(), signal_number);
        ASSERT_TRUE(terminal.wait_exit(generous).has_value()) << "still running";
        expect_ended_by(terminal, signal_number);
        expect_put_back(terminal);
    }
}

// SIGXFSZ is ignored, so that a file over the size limit fails as a write
// does: sent by hand, it changes nothing.
TEST_F(TerminalSignalsTest, FileSizeSignalIsIgnored) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("1");
    ASSERT_TRUE(terminal.wait_for_text("[400] ? 1", generous));
    kill(terminal.pid(), SIGXFSZ);
    terminal.type("2");
    ASSERT_TRUE(terminal.wait_for_text("[400] ? 12", generous));
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
    expect_put_back(terminal);
}

const std::vector<std::string> answers_up_to_the_file = {"\r", "1\r", "1\r", "0\r", "-0.5\r", "30\r"};

// Answers the typical run up to the file name and gives `name`.
void save_as(VtermProgram& terminal, const std::string& name) {
    const std::string questions[] = {first_question,      "3 -> de Green-Sellin-Zachor", "carga nuclear=",
                                     "momento angular=",  "energia=",                    "Radio maximo de calculo="};
    for (std::size_t i = 0; i < answers_up_to_the_file.size(); ++i) {
        ASSERT_TRUE(terminal.wait_for_text(questions[i], generous)) << questions[i];
        terminal.type(answers_up_to_the_file[i]);
    }
    // No zoom, no new energy, any key after the density plot (typed again
    // until the wait takes it), no other run.
    ASSERT_TRUE(terminal.wait_for_text("Ampliar origen", generous));
    terminal.type("\r");
    ASSERT_TRUE(terminal.wait_for_text("nuevo valor de la energia", generous));
    terminal.type("\r");
    for (int attempt = 0; attempt < 30 && !terminal.shows("(s/n)"); ++attempt) {
        terminal.type(" ");
        terminal.wait_for_text("(s/n)", 1s);
    }
    ASSERT_TRUE(terminal.shows("(s/n)"));
    terminal.type("\r");
    ASSERT_TRUE(terminal.wait_for_text("[ninguno]?", generous));
    terminal.type(name + "\r");
}

// Saving under a file size limit of 4096 bytes (prlimit --fsize=4096): no
// file is left, standard error says so, the dialogue reports the full disk,
// and the terminal is put back.
TEST_F(TerminalSignalsTest, AFileSizeLimitWhileSavingIsReportedAndPutsTheTerminalBack) {
    VtermLaunch launch;
    launch.file_size_limit = 4096;
    VtermProgram terminal(m_folder, launch);
    start(terminal);
    save_as(terminal, "psi.txt");
    ASSERT_TRUE(terminal.wait_for_text("Disk full", generous)) << terminal.error_output();
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::failure);
    expect_put_back(terminal);
    EXPECT_FALSE(fs::exists(m_folder / "psi.txt"));
    EXPECT_EQ(terminal.error_output(), "numerov: psi.txt: File too large: not saved\n");
}

// The names in `folder`.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// F12 on a full disk: the title says why, a beep, and no picture is left,
// neither under its name nor under another.
TEST_F(TerminalSignalsTest, F12OnAFullDiskLeavesNoPicture) {
    testing::SmallFileSystem disk((m_folder / "disk").string(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    // The first question's picture takes less than a page: no room at all.
    ASSERT_TRUE(disk.fill_leaving(0));
    VtermProgram terminal(disk.folder());
    start(terminal);
    terminal.type("\x1b[24~");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.bells() > 0; }, generous));
    EXPECT_NE(terminal.output().find(": No space left on device\x07"), std::string::npos);
    EXPECT_NE(terminal.output().find("\x1b]2;numerov: could not save numerov-"), std::string::npos);
    EXPECT_EQ(names_in(disk.folder()), std::vector<std::string>{"filler"});
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
    expect_put_back(terminal);
}

// The results file on a full disk: the earlier one stays byte for byte,
// standard error says so, the dialogue reports the full disk.
TEST_F(TerminalSignalsTest, AResultsFileOnAFullDiskKeepsTheOldOne) {
    testing::SmallFileSystem disk((m_folder / "disk").string(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const std::string earlier(20000, 'e');
    std::ofstream(fs::path(disk.folder()) / "psi.txt", std::ios::binary) << earlier;
    ASSERT_TRUE(disk.fill_leaving(4096));
    VtermProgram terminal(disk.folder());
    start(terminal);
    save_as(terminal, "psi.txt");
    ASSERT_TRUE(terminal.wait_for_text("Disk full", generous)) << terminal.error_output();
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::failure);
    expect_put_back(terminal);
    std::ifstream kept(fs::path(disk.folder()) / "psi.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), earlier);
    EXPECT_EQ(terminal.error_output(),
              "numerov: psi.txt: No space left on device: not saved; the former psi.txt is kept\n");
}

}  // namespace
}  // namespace numerov
