// Copy and paste with the real program in its window, as X users expect: a
// drag with the mouse selects the cells it went over into PRIMARY,
// Ctrl+Shift+C copies the selection (or the whole screen) into CLIPBOARD,
// the middle button types PRIMARY's first line into the answer and Ctrl+V
// CLIPBOARD's. The cursor's mark is never copied. The selections are read
// and filled with xclip, as another program on the desktop would.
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

    // A selection's text ("primary" or "clipboard"); empty while nobody holds one.
    static std::string selection(const std::string& name) {
        return testing::run_for_output({"sh", "-c", "xclip -o -selection " + name + " 2>/dev/null"});
    }
    static std::string clipboard() { return selection("clipboard"); }
    static std::string primary() { return selection("primary"); }

    // `name`'s text once it is `text`, or what it holds after 10 s.
    static std::string selection_once(const std::string& name, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::string held;
        while ((held = selection(name)) != text && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        return held;
    }

    // Another program holds `text` as the selection `name` until stop_serving().
    void serve(const std::string& name, const std::string& text) {
        const auto path = m_folder / ("selection-" + name + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        const pid_t server = testing::start_process(
            {"sh", "-c", "exec xclip -quiet -selection \"$1\" -i \"$0\" >/dev/null 2>&1", path.string(), name});
        ASSERT_GT(server, 0) << "xclip could not be started: is the xclip package installed?";
        m_servers.push_back(server);
        // Until xclip owns the selection, it reads back as nothing.
        selection_once(name, text);
    }

    void stop_serving() {
        for (const pid_t server : m_servers) {
            kill(server, SIGTERM);
            testing::wait_process(server);
        }
        m_servers.clear();
    }

    void drag(int row, int first_column, int last_column) {
        const std::string window = std::to_string(m_window);
        run_xdotool({"mousemove", "--window", window, cell_x(first_column), cell_y(row), "mousedown", "1"});
        run_xdotool({"mousemove", "--window", window, cell_x(last_column), cell_y(row), "mouseup", "1"});
    }

    // The row (from 0) of the last picture that holds `text`; -1 if none.
    int row_showing(const std::string& text) const {
        const std::vector<std::string> rows = picture_rows();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].find(text) != std::string::npos) return static_cast<int>(row);
        }
        return -1;
    }

    std::vector<pid_t> m_servers;
};

// The line with the maximum, dragged over from its first character to a
// little past its last: PRIMARY holds that line, its trailing blanks
// dropped, and the CLIPBOARD another program holds stays its own until
// Ctrl+Shift+C copies the selection there. The question's row, dragged over
// past the cursor's mark, copies without it; with no selection Ctrl+Shift+C
// gives every row of the screen, the mark's cell a blank.
TEST_F(ClipboardTest, ADragSelectsIntoPrimaryAndCtrlShiftCCopiesIntoTheClipboard) {
    start();
    answer_up_to_the_plot({"", "1", "1", "0", "-0.5", "30"});
    const std::string question = "Ampliar origen un factor escala... [no]?";
    wait_for_text(question + " ");
    serve("clipboard", "of another program");
    // The plot's axis covers the line's first cells.
    const int row = row_showing("valor de la funcion");
    std::string seen;
    for (const std::string& shown_row : picture_rows()) seen += "\n" + testing::shown(shown_row);
    ASSERT_GE(row, 0) << "no maximum line on the screen:" << seen;
    std::string line = picture_rows()[static_cast<std::size_t>(row)];
    const int first = static_cast<int>(line.find("valor"));
    line = line.substr(static_cast<std::size_t>(first));
    const int last = first + static_cast<int>(line.size()) - 1;
    drag(row, first, std::min(last + 3, 79));
    EXPECT_EQ(selection_once("primary", line), line);
    EXPECT_EQ(clipboard(), "of another program") << "a drag took the CLIPBOARD";

    run_xdotool({"key", "ctrl+shift+c"});
    EXPECT_EQ(selection_once("clipboard", line), line);

    // The question's row, its cursor mark after "? " included.
    const int question_row = row_showing(question);
    ASSERT_GE(question_row, 0);
    drag(question_row, 0, 79);
    EXPECT_EQ(selection_once("primary", question), question);

    // A click alone ends the selection; Ctrl+Shift+C then takes the screen.
    const std::string window = std::to_string(m_window);
    run_xdotool({"mousemove", "--window", window, cell_x(40), cell_y(2), "click", "1"});
    run_xdotool({"key", "ctrl+shift+c"});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string screen;
    while ((screen = clipboard()).find(question) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    // The rows in order, each without its trailing blanks; the last is the
    // question's, its "? " ending in the mark's cell read as a blank.
    EXPECT_NE(screen.find(line + "\n" + question), std::string::npos) << screen;
    EXPECT_TRUE(screen.ends_with("\n" + question)) << screen;
    EXPECT_EQ(screen.find("\u2588"), std::string::npos) << "the cursor mark was copied:\n" << screen;
    EXPECT_EQ(screen.find(" \n"), std::string::npos) << screen;
    // The keys and clicks reached no answer: the question still waits.
    ASSERT_TRUE(take_picture());
    EXPECT_GE(row_showing(question + " "), 0);
}

// The energy pasted with Ctrl+V from a clipboard of two lines: only the
// first is typed, and its line end answers nothing; the radius pasted with
// the middle button from PRIMARY, while the CLIPBOARD holds another number.
TEST_F(ClipboardTest, CtrlVTypesTheClipboardsFirstLineAndTheMiddleButtonPrimarys) {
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
    serve("clipboard", "-0.5\n99\n");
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
    stop_serving();
    serve("clipboard", "77");
    serve("primary", "30");
    run_xdotool({"mousemove", "--window", std::to_string(m_window), "480", "360", "click", "2"});
    wait_for_text("Radio maximo de calculo=30");
    run_xdotool({"key", "Return"});
    wait_for_text("Ampliar origen un factor escala... [no]? ");
    EXPECT_GE(row_showing("valor de la funcion  .7357512  en r= .9978781"), 0);
}

}  // namespace
}  // namespace numerov
