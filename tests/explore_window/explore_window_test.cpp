// The explore view's real window under Xvfb, driven by real key presses
// (xdotool), with a screenshot after each: the frame is the description
// drawn by cairo, every key brings a new frame, the homing shows its steps,
// the saves land in the folder, and Escape ends it with status 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "consoles/window/x_display.h"
#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore_cairo/cairo_view.h"
#include "explore_front/explore_results.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace numerov::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ExploreWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.failure().empty()) << m_server.failure();
        m_folder = fs::path(NUMEROV_TEST_OUTPUT_DIR) /
                   ("explore-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
    }
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            wait_process(m_pid);
        }
    }

    void start(const std::vector<std::string>& options) {
        std::vector<std::string> argv{NUMEROV_BINARY, "--explore", "--window", "--lang", "en"};
        argv.insert(argv.end(), options.begin(), options.end());
        m_pid = start_process(argv);
        for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
            m_window = find_shown_window("numerov explore");
            if (m_window) break;
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_NE(m_window, 0u) << "no window";
        // SDL may replace the first window it maps by one of another visual.
        std::this_thread::sleep_for(300ms);
        m_window = find_shown_window("numerov explore");
        m_last = wait_for_frame({});
    }

    void key(const std::string& name) {
        int status = 0;
        run_for_output({"xdotool", "key", "--window", std::to_string(m_window), name}, &status);
        ASSERT_EQ(status, 0) << "xdotool key " << name;
    }

    // The window's picture once it differs from `before` and holds still.
    Capture wait_for_frame(const Capture& before) {
        Capture now;
        std::string error;
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (!capture_window(m_window, now, error)) {
                m_window = find_shown_window("numerov explore");
            } else if (now.width > 0 && now.pixels != before.pixels) {
                Capture again;
                std::this_thread::sleep_for(60ms);
                if (capture_window(m_window, again, error) && again.pixels == now.pixels) return now;
            }
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no new frame: " << error << " (window " << m_window << ")";
        return now;
    }

    // A key, then the new frame it brings.
    void press(const std::string& name) {
        key(name);
        m_last = wait_for_frame(m_last);
    }

    XServer m_server;
    fs::path m_folder;
    pid_t m_pid = -1;
    unsigned long m_window = 0;
    Capture m_last;
};

// The share of pixels that differ between the window and cairo's drawing of
// the same state's description.
double difference(const Capture& shown, const explore::ExploreState& state) {
    const explore::ArgbImage drawn = explore::render_argb(explore::describe(state, shown.width, shown.height));
    if (drawn.width != shown.width || drawn.height != shown.height) return 1;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
        if ((drawn.pixels[i] & 0xFFFFFF) != (shown.pixels[i] & 0xFFFFFF)) ++differing;
    }
    return static_cast<double>(differing) / static_cast<double>(drawn.pixels.size());
}

TEST_F(ExploreWindowTest, KeysMoveTheViewAndItIsTheDescriptionDrawn) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    explore::ExploreState model;
    model.language = Language::English;
    explore::refresh(model);
    EXPECT_EQ(m_last.width, 960);
    EXPECT_EQ(m_last.height, 600);
    EXPECT_LT(difference(m_last, model), 0.001);

    // The same keys on the model give the same frames.
    for (const auto& [key, step] : std::vector<std::pair<std::string, int>>{{"Right", 1}, {"shift+Left", -10}}) {
        press(key);
        explore::move_energy(model, step);
        EXPECT_LT(difference(m_last, model), 0.001) << key;
    }
    press("Prior");
    explore::jump_level(model, true);
    EXPECT_LT(difference(m_last, model), 0.001) << "Page Up";
    press("Down");
    explore::change_step(model, false);
    EXPECT_LT(difference(m_last, model), 0.001) << "Down";
    press("plus");
    explore::zoom(model, true);
    EXPECT_LT(difference(m_last, model), 0.001) << "+";
    press("F1");
    press("F1");
    EXPECT_LT(difference(m_last, model), 0.001) << "F1 twice";

    // The results file of the state on screen, as the dialogue writes it.
    press("s");
    const fs::path results = m_folder / "numerov-explore-0001.txt";
    ASSERT_TRUE(fs::exists(results));
    std::ifstream in(results, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    FixedClock clock;
    MemoryFileSystem files;
    explore::write_explore_results(model, files, clock, "expected.txt");
    const std::string expected = files.file("expected.txt")->bytes;
    const std::string written = got.str();
    // All but the first line, the date and time of the save.
    ASSERT_NE(written.find("\r\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.find("\r\n")), expected.substr(expected.find("\r\n")));
    press("p");
    EXPECT_TRUE(fs::exists(m_folder / "numerov-explore-0001.png"));
    press("v");
    EXPECT_TRUE(fs::exists(m_folder / "numerov-explore-0001.svg"));

    key("Escape");
    EXPECT_EQ(wait_process(m_pid), 0);
    m_pid = -1;
}

// Homing shows each step: several frames, each a new energy, ending on the
// state with its nodes.
TEST_F(ExploreWindowTest, HomingShowsItsSteps) {
    ASSERT_NO_FATAL_FAILURE(start({"--energy", "-0.3"}));
    key("h");
    int frames = 0;
    for (Capture seen = m_last; frames < 60; ++frames) {
        Capture now;
        std::string error;
        bool changed = false;
        for (auto end = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < end;) {
            if (capture_window(m_window, now, error) && now.pixels != seen.pixels) {
                changed = true;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        if (!changed) break;
        seen = now;
        m_last = now;
    }
    EXPECT_GE(frames, 5) << "the homing's steps were not shown one by one";
    explore::ExploreState model;
    model.language = Language::English;
    model.input.energy = -0.3f;
    explore::refresh(model);
    explore::start_homing(model);
    while (model.homing.active) explore::homing_step(model);
    EXPECT_LT(difference(m_last, model), 0.02);  // the last frame: the same state, the same message
    key("q");
    EXPECT_EQ(wait_process(m_pid), 0);
    m_pid = -1;
}

}  // namespace
}  // namespace numerov::testing
