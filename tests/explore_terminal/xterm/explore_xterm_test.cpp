// The explore view in a real xterm (VT340 sixels) at 80 x 24 under Xvfb:
// the view comes as one picture with its curve, a key brings a new one, and
// Escape ends the program with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "consoles/window/x_display.h"

namespace numerov::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Pixels of the P(r) curve's blue (31, 95, 191), within the sixels' steps.
int curve_pixels(const Capture& c) {
    int count = 0;
    for (std::uint32_t p : c.pixels) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (std::abs(r - 31) < 24 && std::abs(g - 95) < 24 && std::abs(b - 191) < 24) ++count;
    }
    return count;
}

bool capture_settled(unsigned long window, Capture& out) {
    std::string error;
    Capture again;
    for (int k = 0; k < 100; ++k) {
        if (capture_window(window, out, error)) {
            std::this_thread::sleep_for(150ms);
            if (capture_window(window, again, error) && again.pixels == out.pixels) return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(ExploreXterm, ThePictureInASixelXtermAt80x24) {
    XServer server;
    ASSERT_TRUE(server.failure().empty()) << server.failure();
    const fs::path folder = fs::path(NUMEROV_TEST_OUTPUT_DIR) / "explore-xterm";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path status = folder / "status";
    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY " + NUMEROV_BINARY +
                                " --explore --lang en; echo $? > '" + status.string() + "'";
    const pid_t xterm = start_process({"xterm", "-ti", "vt340", "-geometry", "80x24", "-T", "explore-xterm", "-e", "sh",
                                       "-c", command});
    unsigned long window = 0;
    for (int k = 0; k < 200 && !window; ++k) {
        window = find_shown_window("explore-xterm");
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(window, 0u);
    Capture first, second;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(capture_settled(window, first));
    EXPECT_GT(curve_pixels(first), 200) << "no curve in the picture";
    // xterm takes no sent events: the keys go through XTest to the focus.
    int xdotool = 0;
    run_for_output({"xdotool", "windowfocus", "--sync", std::to_string(window)}, &xdotool);
    ASSERT_EQ(xdotool, 0);
    run_for_output({"xdotool", "key", "Prior"}, &xdotool);
    ASSERT_EQ(xdotool, 0);
    for (int k = 0; k < 50; ++k) {
        ASSERT_TRUE(capture_settled(window, second));
        if (second.pixels != first.pixels) break;
    }
    EXPECT_NE(second.pixels, first.pixels) << "Page Up brought no new picture";
    EXPECT_GT(curve_pixels(second), 200);
    run_for_output({"xdotool", "key", "Escape"}, &xdotool);
    EXPECT_EQ(wait_process(xterm), 0);
    std::ifstream in(status);
    int code = -1;
    in >> code;
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace numerov::testing
