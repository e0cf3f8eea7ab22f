// Copy and paste with the real program in its window: a drag with the mouse
// copies the cells it went over, Ctrl+Shift+C the whole screen, and
// Ctrl+V and the middle button type the clipboard's first line into the
// answer. The clipboard is read and filled with xclip, as another program on
// the desktop would.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "consoles/window/window_session.h"
#include "consoles/window/x_display.h"

namespace numerov {
namespace {

using namespace std::chrono_literals;

// The centre of text cell (column, row), from 0, in the 960 x 720 window:
// a screen pixel is 1.5 window pixels wide and 3.6 high.
std::string cell_x(int column) { return std::to_string((column * 8 + 4) * 3 / 2); }
std::string cell_y(int row) { return std::to_string((row * 8 + 4) * 18 / 5); }

class ClipboardTest : public testing::WindowSessionTest {
protected:
    void TearDown() override {
        stop_serving();
        WindowSessionTest::TearDown();
    }

    // The clipboard's text; empty while nobody holds one.
    static std::string clipboard() {
        return testing::run_for_output({"sh", "-c", "xclip -o -selection clipboard 2>/dev/null"});
    }

    // Another program holds `text` as the clipboard until stop_serving().
    void serve(const std::string& text) {
        stop_serving();
        const auto path = m_folder / "clipboard.txt";
        std::ofstream(path, std::ios::binary) << text;
        m_server = testing::start_process(
            {"sh", "-c", "exec xclip -quiet -selection clipboard -i \"$0\" >/dev/null 2>&1", path.string()});
        ASSERT_GT(m_server, 0) << "xclip could not be started: is the xclip package installed?";
        // Until xclip owns the selection, it reads back as nothing.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (clipboard() != text && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    }

    void stop_serving() {
        if (m_server <= 0) return;
        kill(m_server, SIGTERM);
        testing::wait_process(m_server);
        m_server = -1;
    }

    // The row (from 0) of the last picture that holds `text`; -1 if none.
    int row_showing(const std::string& text) const {
        const std::vector<std::string> rows = picture_rows();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].find(text) != std::string::npos) return static_cast<int>(row);
        }
        return -1;
    }

    pid_t m_server = -1;
};

// The line with the maximum, dragged over from its first character to a
// little past its last: the clipboard holds that line, its trailing blanks
// dropped. Ctrl+Shift+C gives every row of the screen.
TEST_F(ClipboardTest, DraggingCopiesTheMaximumLineAndCtrlShiftCTheScreen) {
    start();
    answer_up_to_the_plot({"", "1", "1", "0", "-0.5", "30"});
    wait_for_text("Ampliar origen un factor escala... [no]? ");
    // The plot's axis covers the line's first cells.
    const int row = row_showing("valor de la funcion");
    std::string seen;
    for (const std::string& shown_row : picture_rows()) seen += "\n" + testing::shown(shown_row);
    ASSERT_GE(row, 0) << "no maximum line on the screen:" << seen;
    std::string line = picture_rows()[static_cast<std::size_t>(row)];
    const int first = static_cast<int>(line.find("valor"));
    line = line.substr(static_cast<std::size_t>(first));
    const int last = first + static_cast<int>(line.size()) - 1;
    const std::string window = std::to_string(m_window);
    run_xdotool({"mousemove", "--window", window, cell_x(first), cell_y(row), "mousedown", "1"});
    run_xdotool({"mousemove", "--window", window, cell_x(std::min(last + 3, 79)), cell_y(row), "mouseup", "1"});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string copied;
    while ((copied = clipboard()) != line && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(copied, line);

    run_xdotool({"key", "ctrl+shift+c"});
    std::this_thread::sleep_for(200ms);
    const std::string screen = clipboard();
    // The rows in order, each without its trailing blanks; the cursor mark
    // after the question is what it shows, a full block (U+2588).
    EXPECT_NE(screen.find(line + "\nAmpliar origen un factor escala... [no]? \u2588"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(" \n"), std::string::npos) << screen;
    // The keys reached no answer: the question still waits.
    ASSERT_TRUE(take_picture());
    EXPECT_GE(row_showing("Ampliar origen un factor escala... [no]? "), 0);
}

// The energy pasted with Ctrl+V from a clipboard of two lines: only the
// first is typed, and its line end answers nothing; the radius pasted with
// the middle button.
TEST_F(ClipboardTest, CtrlVAndTheMiddleButtonTypeTheClipboardsFirstLine) {
    start();
    const std::vector<std::pair<std::string, std::string>> before_the_energy = {
        {"numero de puntos para el calculo [400] ? ", ""},
        {"3 -> de Green-Sellin-Zachor", "1"},
        {"carga nuclear=", "1"},
        {"momento angular=", "0"}};
    for (const auto& [question, reply] : before_the_energy) {
        wait_for_text(question);
        answer(reply);
    }
    wait_for_text("energia=");
    serve("-0.5\n99\n");
    run_xdotool({"key", "ctrl+v"});
    wait_for_text("energia=-0.5");
    std::this_thread::sleep_for(300ms);  // time for a wrongly typed rest to show
    ASSERT_TRUE(take_picture());
    const int energy_row = row_showing("energia=-0.5");
    ASSERT_GE(energy_row, 0);
    EXPECT_EQ(picture_rows()[static_cast<std::size_t>(energy_row)].find('9'), std::string::npos)
        << "more than the first line was typed";
    EXPECT_LT(row_showing("Radio maximo de calculo="), 0) << "the line end ended the answer";
    run_xdotool({"key", "Return"});
    wait_for_text("Radio maximo de calculo=");
    serve("30");
    run_xdotool({"mousemove", "--window", std::to_string(m_window), "480", "360", "click", "2"});
    wait_for_text("Radio maximo de calculo=30");
    run_xdotool({"key", "Return"});
    wait_for_text("Ampliar origen un factor escala... [no]? ");
    EXPECT_GE(row_showing("valor de la funcion  .7357512  en r= .9978781"), 0);
}

}  // namespace
}  // namespace numerov
