// The real program's window under a real window manager (openbox, which
// answers _NET_WM_STATE_FULLSCREEN): Alt+Enter asks it for full screen and
// back, and the window manager's own resizing, each time with the picture
// read back from X and compared with the screen the program saved on F12.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "consoles/window/picture_layout_check.h"
#include "consoles/window/screen_png.h"
#include "consoles/window/window_session.h"
#include "consoles/window/x_display.h"

namespace numerov {
namespace {

using namespace std::chrono_literals;
using testing::WindowGeometry;

// The X server's screen (see XServer).
constexpr WindowGeometry whole_screen{0, 0, 1280, 1024};

class FullScreenWithWindowManagerTest : public testing::WindowSessionTest {
protected:
    static void SetUpTestSuite() {
        XServerTest::SetUpTestSuite();
        // Debian's own configuration, not whatever the user's home holds.
        s_manager = new testing::WindowManager({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"});
    }
    static void TearDownTestSuite() {
        delete s_manager;
        s_manager = nullptr;
        XServerTest::TearDownTestSuite();
    }
    void SetUp() override {
        WindowSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s_manager->failure().empty()) << s_manager->failure() << " (is the openbox package installed?)";
    }

    // Starts the program, waits until the window manager has framed its
    // window and given it the keyboard, and reads the first question's
    // screen back from the program's picture of it.
    void start_framed() {
        start();
        if (HasFatalFailure()) return;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (testing::frame_extents(m_window).size() != 4 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(testing::frame_extents(m_window).size(), 4U) << "the window manager put no frame around the window";
        run_xdotool({"windowactivate", "--sync", std::to_string(m_window)});
        wait_for_text("numero de puntos para el calculo [400] ? ");
        std::string why;
        ASSERT_TRUE(testing::load_screen(m_picture, m_screen, &why)) << why;
        m_palette = m_picture.palette;
        ASSERT_EQ(m_palette.size(), 16U);
    }

    WindowGeometry geometry() {
        const std::optional<WindowGeometry> found = testing::window_geometry(m_window);
        EXPECT_TRUE(found.has_value()) << "the window is gone";
        return found.value_or(WindowGeometry{});
    }

    // Waits until the window is at `expected` and shows the screen laid out
    // at its size (the window manager and the program answer in their own
    // time; the message F12 left goes after 3 s).
    void expect_window_and_picture(const WindowGeometry& expected) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        WindowGeometry seen;
        std::string differences = "no capture";
        for (;;) {
            seen = geometry();
            testing::Capture capture;
            std::string error;
            if (!testing::capture_window(m_window, capture, error)) {
                differences = error;
            } else {
                differences = testing::differences_from_layout(capture, [this](int x, int y) {
                    const Rgb& rgb = m_palette[m_screen.pixel(x, y)];
                    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
                });
                if (seen == expected && differences.empty()) return;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(to_string(seen), to_string(expected)) << "where the window is";
        EXPECT_EQ(differences, "") << "the picture at " << to_string(seen);
    }

    static testing::WindowManager* s_manager;
    ScreenModel m_screen;
    std::vector<Rgb> m_palette;
};

testing::WindowManager* FullScreenWithWindowManagerTest::s_manager = nullptr;

// Sizes and places the window manager gives the window before Alt+Enter.
struct Placing {
    const char* what;
    std::optional<WindowGeometry> asked;  // moved (its frame) and resized; as placed when empty
    bool maximized = false;               // then maximized by the window manager
};

const std::vector<std::string> maximized_states{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};

TEST_F(FullScreenWithWindowManagerTest, AltEnterTwiceFillsTheScreenThenPutsTheWindowBack) {
    start_framed();
    if (HasFatalFailure()) return;
    const std::vector<Placing> placings{
        {"as the window manager placed it", std::nullopt},
        {"wider than 4:3", WindowGeometry{300, 200, 700, 400}},
        {"taller than 4:3", WindowGeometry{40, 30, 500, 600}},
        {"an odd size", WindowGeometry{7, 11, 641, 479}},
        {"maximized", WindowGeometry{60, 50, 800, 600}, true},
        {"no longer maximized", WindowGeometry{60, 50, 800, 600}},
    };
    const std::string id = std::to_string(m_window);
    for (const Placing& placing : placings) {
        SCOPED_TRACE(placing.what);
        if (!placing.maximized) {
            ASSERT_TRUE(testing::ask_window_manager_for_state(m_window, false, maximized_states));
        }
        if (placing.asked) {
            run_xdotool({"windowmove", "--sync", id, std::to_string(placing.asked->x), std::to_string(placing.asked->y)});
            run_xdotool({"windowsize", "--sync", id, std::to_string(placing.asked->width),
                         std::to_string(placing.asked->height)});
        }
        if (placing.maximized) {
            ASSERT_TRUE(testing::ask_window_manager_for_state(m_window, true, maximized_states));
        }
        std::this_thread::sleep_for(300ms);  // for the window manager to finish its answer
        const WindowGeometry before = geometry();
        EXPECT_EQ(testing::window_state_has(m_window, maximized_states[0]), placing.maximized);
        if (placing.maximized) {
            EXPECT_GT(before.width, placing.asked->width);
        } else if (placing.asked) {
            EXPECT_EQ(before.width, placing.asked->width);
            EXPECT_EQ(before.height, placing.asked->height);
        }
        EXPECT_FALSE(testing::window_state_has(m_window, "_NET_WM_STATE_FULLSCREEN"));
        expect_window_and_picture(before);

        run_xdotool({"key", "alt+Return"});
        expect_window_and_picture(whole_screen);
        EXPECT_TRUE(testing::window_state_has(m_window, "_NET_WM_STATE_FULLSCREEN"))
            << "full screen was not asked of the window manager";

        run_xdotool({"key", "alt+Return"});
        expect_window_and_picture(before);
        EXPECT_FALSE(testing::window_state_has(m_window, "_NET_WM_STATE_FULLSCREEN"));
        EXPECT_EQ(testing::window_state_has(m_window, maximized_states[0]), placing.maximized);
        EXPECT_EQ(testing::window_state_has(m_window, maximized_states[1]), placing.maximized);
    }
    // Still answering: the keys went to the window, not to the dialogue.
    run_xdotool({"type", "--delay", "20", "12"});
    wait_for_text("numero de puntos para el calculo [400] ? 12");
}

// The window manager's own keys and menus turn full screen on and off too;
// Alt+Enter then turns over what is shown, not what it last asked for.
TEST_F(FullScreenWithWindowManagerTest, AltEnterTurnsOverTheFullScreenTheWindowManagerChose) {
    start_framed();
    if (HasFatalFailure()) return;
    const std::vector<std::string> full_screen{"_NET_WM_STATE_FULLSCREEN"};
    const WindowGeometry before = geometry();
    ASSERT_TRUE(testing::ask_window_manager_for_state(m_window, true, full_screen));
    expect_window_and_picture(whole_screen);
    run_xdotool({"key", "alt+Return"});
    expect_window_and_picture(before);
    EXPECT_FALSE(testing::window_state_has(m_window, full_screen[0]));

    run_xdotool({"key", "alt+Return"});
    expect_window_and_picture(whole_screen);
    ASSERT_TRUE(testing::ask_window_manager_for_state(m_window, false, full_screen));
    expect_window_and_picture(before);
    run_xdotool({"key", "alt+Return"});
    expect_window_and_picture(whole_screen);
    EXPECT_TRUE(testing::window_state_has(m_window, full_screen[0]));
    run_xdotool({"key", "alt+Return"});
    expect_window_and_picture(before);
}

// Whatever size the window manager gives the window, the picture follows it.
TEST_F(FullScreenWithWindowManagerTest, PictureFollowsTheSizesTheWindowManagerGives) {
    start_framed();
    if (HasFatalFailure()) return;
    const std::string id = std::to_string(m_window);
    run_xdotool({"windowmove", "--sync", id, "0", "0"});
    const std::vector<std::pair<int, int>> sizes{{960, 720}, {1000, 700}, {800, 900}, {641, 201}, {161, 121}, {1200, 960}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        run_xdotool({"windowsize", "--sync", id, std::to_string(width), std::to_string(height)});
        std::this_thread::sleep_for(100ms);
        WindowGeometry expected = geometry();
        EXPECT_EQ(expected.width, width);
        EXPECT_EQ(expected.height, height);
        expect_window_and_picture(expected);
    }
}

}  // namespace
}  // namespace numerov
