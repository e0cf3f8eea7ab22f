#pragma once
// Fixtures for the window tests: a private X server per test suite, and the
// real program in its window, answered with xdotool and read back from the
// pictures it saves on F12.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "consoles/window/screen_png.h"
#include "support/terminal_program.h"
#include "consoles/window/x_display.h"

namespace numerov::testing {

// A text row for a failure message, with the cells that show no character marked.
std::string shown(std::string row);

// Every test of a suite derived from this one runs against one Xvfb.
class XServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

private:
    static XServer* s_server;
};

class WindowSessionTest : public XServerTest {
protected:
    // Each test works in a folder of its own, kept when the test fails.
    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits for its window, which then has the keyboard.
    void start();
    void run_xdotool(const std::vector<std::string>& arguments);
    // Types `text` and Enter.
    void answer(std::string text);
    // Answers the questions from the point count to the maximum radius, each
    // once it is on the screen.
    void answer_up_to_the_plot(const std::vector<std::string>& answers);
    // The failure report drops the keys pressed before its wait: presses a
    // key until the program ends.
    std::optional<int> press_keys_until_exit();

    // What the window shows now: F12 makes the program save it in its
    // folder. False when no picture came.
    bool take_picture();
    // The text rows of the last picture.
    std::vector<std::string> picture_rows() const;
    bool picture_shows(const std::string& text) const;
    // Takes pictures until some row of the window shows `text`; the rows last seen.
    std::vector<std::string> wait_for_text(const std::string& text);

    std::filesystem::path m_folder;
    std::optional<TerminalProgram> m_program;
    unsigned long m_window = 0;
    PaletteImage m_picture;
    std::filesystem::path m_picture_path;
};

}  // namespace numerov::testing
