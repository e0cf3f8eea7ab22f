/*
 * Drives a real program through its X window. A suite shares one X server, each test gets a folder
 * of its own, and start() launches the program and gives its window the keyboard. Input goes out
 * through xdotool; what the window shows comes back as PNG files, which take_picture() loads into
 * m_picture and picture_rows() turns into text. wait_for_text() repeats that round until a text
 * appears, and answer_up_to_the_plot() uses it to hold each answer back until its question is
 * there. start() has to run before keys are sent, since it sets m_program and m_window.
 */
#include "consoles/window/window_session.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "screen/screen_model.h"
#include "support/screen_text.h"

namespace numerov::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Static because gtest makes a new fixture object for each test, while the server has to last for
// the whole suite.
XServer* XServerTest::s_server = nullptr;

void XServerTest::SetUpTestSuite() { s_server = new XServer(); }

void XServerTest::TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
}

// The server's constructor reports trouble through failure(), so each test turns that into a fatal
// failure here.
void XServerTest::SetUp() { ASSERT_TRUE(s_server->failure().empty()) << s_server->failure(); }

void WindowSessionTest::SetUp() {
    XServerTest::SetUp();
    // A failed ASSERT_TRUE returns from the base SetUp() alone, so this function has to look and
    // stop by itself.
    if (HasFatalFailure()) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(NUMEROV_TEST_OUTPUT_DIR) /
               (std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(getpid()));
    // Process ids come round again, and a folder kept from a failed run would bring its old
    // pictures along.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
}

void WindowSessionTest::TearDown() {
    // The program is let go before its folder is removed.
    m_program.reset();
    if (!HasFailure()) fs::remove_all(m_folder);  // kept to look into otherwise
}

void WindowSessionTest::start() {
    m_program.emplace(m_folder);
    ASSERT_TRUE(m_program->started());
    // One deadline covers both loops: a window found after 25 s leaves 5 s for the focus.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!m_window && std::chrono::steady_clock::now() < deadline) {
        m_window = find_window("numerov");
        if (!m_window) std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(m_window, 0U) << "no window titled numerov; the program wrote: " << m_program->error_output();
    // The window has its title before it is viewable (a window manager maps
    // its frame first), and X refuses the focus to a window not yet shown.
    int status = 0;
    do {
        run_for_output({"xdotool", "windowfocus", "--sync", std::to_string(m_window)}, &status);
        if (status != 0) std::this_thread::sleep_for(50ms);
    } while (status != 0 && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(status, 0) << "xdotool could not focus the window: is the xdotool package installed?";
}

// The assertion ends only this helper; a calling test goes on with the failure recorded.
void WindowSessionTest::run_xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = 0;
    run_for_output(argv, &status);
    ASSERT_EQ(status, 0) << "xdotool failed: is the xdotool package installed?";
}

void WindowSessionTest::answer(std::string text) {
    // xdotool would read a leading minus as an option of its own.
    if (!text.empty() && text[0] == '-') {
        // For "-0.5" this presses the minus key and then types "0.5". An empty text sends Enter
        // alone.
        run_xdotool({"key", "minus"});
        text.erase(0, 1);
    }
    if (!text.empty()) run_xdotool({"type", "--delay", "20", text});
    run_xdotool({"key", "Return"});
}

void WindowSessionTest::answer_up_to_the_plot(const std::vector<std::string>& answers) {
    const std::vector<std::string> questions = {"numero de puntos para el calculo [400] ? ",
                                                "3 -> de Green-Sellin-Zachor",
                                                "carga nuclear=",
                                                "momento angular=",
                                                "energia=",
                                                "Radio maximo de calculo="};
    // Checked first, since the loop reads both lists with the same index.
    ASSERT_EQ(answers.size(), questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        wait_for_text(questions[i]);
        // A question that never appears is reported without stopping, so its answer is still sent.
        answer(answers[i]);
    }
}

std::optional<int> WindowSessionTest::press_keys_until_exit() {
    // Twenty presses of 500 ms each cover about 10 s; after them comes one last wait of 10 s
    // without keys.
    for (int attempt = 0; attempt < 20; ++attempt) {
        run_xdotool({"key", "space"});
        if (const auto status = m_program->wait_exit(500ms)) return status;
    }
    return m_program->wait_exit(10s);
}

bool WindowSessionTest::take_picture() {
    auto pictures = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().extension() == ".png") found.push_back(entry.path());
        }
        return found;
    };
    // Pictures already there are removed, so that the loop below does not return one of them.
    for (const fs::path& old : pictures()) fs::remove(old);
    run_xdotool({"key", "F12"});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const fs::path& path : pictures()) {
            std::string error;
            // A picture still being written fails to read; the next try gets it whole.
            if (read_palette_png(path.string(), m_picture, error)) {
                m_picture_path = path;
                return true;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::vector<std::string> WindowSessionTest::picture_rows() const {
    ScreenModel seen;
    // A picture that cannot be read as a screen gives no rows, which picture_shows() takes as text
    // not found.
    if (!load_screen(m_picture, seen)) return {};
    return text_rows(seen);
}

bool WindowSessionTest::picture_shows(const std::string& text) const {
    const std::vector<std::string> rows = picture_rows();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

std::vector<std::string> WindowSessionTest::wait_for_text(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each try asks for a new picture and may itself take 10 s, so the 60 s limit when the
        // last try begins, not when it ends.
        if (take_picture() && picture_shows(text)) return picture_rows();
        std::this_thread::sleep_for(50ms);
    }
    std::string last_seen;
    for (const std::string& row : picture_rows()) last_seen += "\n" + shown(row);
    ADD_FAILURE() << "the window never showed \"" << text << "\"; last seen:" << last_seen;
    return picture_rows();
}

// The row is taken by value because it is changed here. The leading bar marks the first column, so
// blanks at the start of a row can be seen.
std::string shown(std::string row) {
    std::replace(row.begin(), row.end(), '\0', '.');  // cells that show no character
    return "|" + row;
}

}  // namespace numerov::testing
