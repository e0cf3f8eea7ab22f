// The real program in its window: started on a pseudo-terminal (so neither
// input nor output is redirected) with a private X server, answered with
// xdotool, its screen read back from the pictures it saves on F12.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/program.h"
#include "screen/screen_model.h"
#include "support/screen_text.h"
#include "window/screen_png.h"
#include "window/x_display.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::XServer;

// The program, with a new pseudo-terminal as its standard input and output
// and a pipe as its standard error, working in `folder`.
class ProgramOnTerminal {
public:
    ProgramOnTerminal(const fs::path& folder, bool with_display) {
        m_terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_terminal < 0 || grantpt(m_terminal) != 0 || unlockpt(m_terminal) != 0) return;
        const std::string terminal_name = ptsname(m_terminal);
        int error_pipe[2];
        if (pipe2(error_pipe, O_CLOEXEC) != 0) return;
        m_errors = error_pipe[0];
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int terminal = open(terminal_name.c_str(), O_RDWR);
            if (terminal < 0) _exit(120);
            dup2(terminal, STDIN_FILENO);
            dup2(terminal, STDOUT_FILENO);
            dup2(error_pipe[1], STDERR_FILENO);
            if (chdir(folder.c_str()) != 0) _exit(121);
            if (!with_display) unsetenv("DISPLAY");
            execl(NUMEROV_BINARY, NUMEROV_BINARY, static_cast<char*>(nullptr));
            _exit(122);
        }
        close(error_pipe[1]);
        fcntl(m_terminal, F_SETFL, O_NONBLOCK);
        fcntl(m_errors, F_SETFL, O_NONBLOCK);
    }

    ~ProgramOnTerminal() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0) close(m_terminal);
        if (m_errors >= 0) close(m_errors);
    }

    ProgramOnTerminal(const ProgramOnTerminal&) = delete;
    ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The exit status once the program has ended within `timeout`; -1 for an
    // end by a signal.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_status && std::chrono::steady_clock::now() < deadline) {
            drain();
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
        drain();
        return m_status;
    }

    const std::string& terminal_output() {
        drain();
        return m_terminal_output;
    }
    const std::string& error_output() {
        drain();
        return m_error_output;
    }

private:
    void drain() {
        for (auto [fd, text] : {std::pair{m_terminal, &m_terminal_output}, std::pair{m_errors, &m_error_output}}) {
            char buffer[4096];
            for (;;) {
                const ssize_t count = read(fd, buffer, sizeof buffer);
                if (count <= 0) break;
                text->append(buffer, static_cast<std::size_t>(count));
            }
        }
    }

    int m_terminal = -1;
    int m_errors = -1;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_terminal_output;
    std::string m_error_output;
};

class ProgramWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new XServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_server->failure().empty()) << s_server->failure();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = "window-" + std::string(test->name()) + "-" + std::to_string(getpid());
        m_folder = fs::path(NUMEROV_TEST_OUTPUT_DIR) / name;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    void TearDown() override {
        m_program.reset();
        if (!HasFailure()) fs::remove_all(m_folder);  // kept to look into otherwise
    }

    // Starts the program and waits for its window, which then has the keyboard.
    void start() {
        m_program.emplace(m_folder, true);
        ASSERT_TRUE(m_program->started());
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!m_window && std::chrono::steady_clock::now() < deadline) {
            m_window = testing::find_window("numerov");
            if (!m_window) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(m_window, 0U) << "no window titled numerov; the program wrote: " << m_program->error_output();
        run_xdotool({"windowfocus", "--sync", std::to_string(m_window)});
    }

    void run_xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        int status = 0;
        testing::run_for_output(argv, &status);
        ASSERT_EQ(status, 0) << "xdotool failed: is the xdotool package installed?";
    }

    void answer(std::string text) {
        // xdotool would read a leading minus as an option of its own.
        if (!text.empty() && text[0] == '-') {
            run_xdotool({"key", "minus"});
            text.erase(0, 1);
        }
        if (!text.empty()) run_xdotool({"type", "--delay", "20", text});
        run_xdotool({"key", "Return"});
    }

    // The failure report drops the keys pressed before its wait: presses a
    // key until the program ends.
    std::optional<int> press_keys_until_exit() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            run_xdotool({"key", "space"});
            if (const auto status = m_program->wait_exit(500ms)) return status;
        }
        return m_program->wait_exit(10s);
    }

    // What the window shows now: F12 makes the program save it.
    std::vector<std::string> screen_rows() {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().extension() == ".png") fs::remove(entry.path());
        }
        run_xdotool({"key", "F12"});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(m_folder)) {
                if (entry.path().extension() != ".png") continue;
                testing::PaletteImage image;
                std::string error;
                ScreenModel screen;
                // A picture still being written fails to read; the next try gets it whole.
                if (testing::read_palette_png(entry.path().string(), image, error) &&
                    testing::load_screen(image, screen)) {
                    return testing::text_rows(screen);
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    // Waits until some row of the window shows `text`; the rows last seen.
    std::vector<std::string> wait_for_text(const std::string& text) {
        std::vector<std::string> rows;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            rows = screen_rows();
            for (const std::string& row : rows) {
                if (row.find(text) != std::string::npos) return rows;
            }
            std::this_thread::sleep_for(100ms);
        }
        std::string shown;
        for (std::string row : rows) {
            std::replace(row.begin(), row.end(), '\0', '.');  // cells that show no character
            shown += "\n|" + row;
        }
        ADD_FAILURE() << "the window never showed \"" << text << "\"; last seen:" << shown;
        return rows;
    }

    static XServer* s_server;
    fs::path m_folder;
    std::optional<ProgramOnTerminal> m_program;
    unsigned long m_window = 0;
};

XServer* ProgramWindowTest::s_server = nullptr;

// The typical run: hydrogen 1s, nothing zoomed, the function saved.
TEST_F(ProgramWindowTest, TypicalRunSavesTheResultsFile) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    answer("");
    wait_for_text("3 -> de Green-Sellin-Zachor");
    answer("1");
    wait_for_text("carga nuclear=");
    answer("1");
    wait_for_text("momento angular=");
    answer("0");
    wait_for_text("energia=");
    answer("-.5");
    wait_for_text("Radio maximo de calculo=");
    answer("30");
    wait_for_text("Ampliar origen un factor escala... [no]? ");
    answer("");
    wait_for_text("nuevo valor de la energia? [no]? ");
    answer("");
    // The plot's axis covers the heading's first cells.
    wait_for_text("^2 (densidad de carga)");
    // Any key; pressed again should the first come before the wait (a blank
    // answers the next question as an empty line would).
    const std::string next_question = "otro c\xA0lculo con el mismo potencial? (s/n) [n]? ";
    bool asked = false;
    for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
        run_xdotool({"key", "space"});
        for (const std::string& row : screen_rows()) asked = asked || row.find(next_question) != std::string::npos;
    }
    ASSERT_TRUE(asked) << "no question after the density plot";
    answer("");
    wait_for_text("nombre del fichero para guardar funcion de onda: [ninguno]? ");
    answer("onda.txt");

    EXPECT_EQ(m_program->wait_exit(30s), exit_status::normal) << m_program->error_output();
    std::ifstream results(m_folder / "onda.txt", std::ios::binary);
    ASSERT_TRUE(results) << "no results file";
    int lines = 0;
    for (std::string line; std::getline(results, line);) ++lines;
    EXPECT_EQ(lines, 7 + 401);
    // The terminal shows nothing of the dialogue: it is all in the window.
    EXPECT_EQ(m_program->terminal_output().find("carga nuclear"), std::string::npos);
}

TEST_F(ProgramWindowTest, CtrlCWhileTypingBreaksAfterTheAnswer) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    run_xdotool({"type", "--delay", "20", "12"});
    run_xdotool({"key", "Left", "ctrl+c"});
    const std::vector<std::string> rows = wait_for_text("Hit any key to return to system");
    ASSERT_GE(rows.size(), 2U);
    EXPECT_EQ(rows[0], "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov -paso variable");
    std::size_t answer_row = 0;
    while (answer_row < rows.size() && rows[answer_row].find("[400] ? ") == std::string::npos) ++answer_row;
    ASSERT_LT(answer_row + 1, rows.size());
    EXPECT_EQ(rows[answer_row], "numero de puntos para el calculo [400] ? 12*Break*");
    EXPECT_EQ(rows[answer_row + 1], "Hit any key to return to system");
    EXPECT_EQ(press_keys_until_exit(), exit_status::interrupted);
}

TEST_F(ProgramWindowTest, ClosingTheWindowEndsTheProgram) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    ASSERT_TRUE(testing::ask_window_to_close(m_window));
    EXPECT_EQ(m_program->wait_exit(30s), exit_status::normal);
}

TEST_F(ProgramWindowTest, TerminateSignalEndsTheProgram) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    kill(m_program->pid(), SIGTERM);
    EXPECT_EQ(m_program->wait_exit(30s), exit_status::terminated);
}

TEST_F(ProgramWindowTest, WithoutDisplayTheTerminalGetsTheReport) {
    ProgramOnTerminal program(m_folder, false);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.wait_exit(30s).has_value());
    EXPECT_NE(program.terminal_output().find("Illegal function call"), std::string::npos)
        << program.terminal_output();
    EXPECT_NE(program.error_output().find("numerov"), std::string::npos) << program.error_output();
}

}  // namespace
}  // namespace numerov
