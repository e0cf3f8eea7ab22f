// The window console in this process, on a private X server: keys sent with
// xdotool, pictures read back with xwd, the saved screen read with libpng.
#include "consoles/window/window_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "services/quit_signals.h"
#include "support/scripted_quit_watch.h"
#include "consoles/window/picture_layout_check.h"
#include "consoles/window/screen_png.h"
#include "consoles/window/window_session.h"
#include "consoles/window/x_display.h"

namespace numerov {
namespace {

using testing::Capture;

void give_up_after_a_minute(int) {
    static const char message[] = "\nwindow test: no answer from the window within 60 s\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    testing::end_x_server_now();
    _exit(1);
}

// A screen with text and, below it, a pattern that changes colour at every
// pixel in both directions, so that each screen pixel can be told apart.
void draw_test_screen(ScreenModel& screen) {
    screen.open_graphics_screen();
    screen.set_colours(1, 7);
    for (const char c : std::string("numerov: ventana de prueba \xA4 123")) {
        screen.put_char(static_cast<std::uint8_t>(c));
    }
    for (int y = 40; y < ScreenModel::height_px; ++y) {
        for (int x = 0; x < ScreenModel::width_px; ++x) screen.set_pixel(x, y, (x * 7 + y * 3) % 16);
    }
}

std::uint32_t rgb_of(const Rgb& rgb) {
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

std::string local_time_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

class WindowConsoleTest : public testing::XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (HasFatalFailure()) return;
        signal(SIGALRM, give_up_after_a_minute);
        alarm(60);
        draw_test_screen(m_screen);
    }
    void TearDown() override {
        m_console.reset();
        alarm(0);
    }

    void open() {
        std::string why_not;
        m_console = open_window_console(m_screen, m_quit, why_not);
        ASSERT_NE(m_console, nullptr) << why_not;
        m_window = testing::find_window("numerov");
        ASSERT_NE(m_window, 0U) << "no window titled numerov";
        // Keys go where the input focus is; there is no window manager to give it.
        const pid_t focus = testing::start_process({"xdotool", "windowfocus", "--sync", std::to_string(m_window)});
        ASSERT_EQ(testing::wait_process_while(focus, [&] { m_console->let_events_run(); }), 0);
    }

    // Runs xdotool with `arguments`, the console answering events meanwhile.
    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const pid_t pid = testing::start_process(argv);
        ASSERT_GT(pid, 0) << "xdotool could not be started: is the xdotool package installed?";
        ASSERT_EQ(testing::wait_process_while(pid, [&] { m_console->let_events_run(); }), 0);
    }

    // Starts xdotool without waiting: the test then waits in the console.
    pid_t xdotool_meanwhile(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const pid_t pid = testing::start_process(argv);
        EXPECT_GT(pid, 0) << "xdotool could not be started: is the xdotool package installed?";
        return pid;
    }

    // Lets the console answer events (and present) for a while.
    void keep_answering(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            m_console->let_events_run();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<Key> wait_keys(std::size_t count) {
        std::vector<Key> keys;
        while (keys.size() < count) keys.push_back(m_console->wait_key());
        return keys;
    }

    Capture capture_window() {
        int status = 0;
        const std::string dump =
            testing::run_for_output({"xwd", "-id", std::to_string(m_window), "-silent"}, &status);
        EXPECT_EQ(status, 0) << "xwd failed: is the x11-apps package installed?";
        Capture capture;
        std::string error;
        EXPECT_TRUE(testing::parse_xwd(dump, capture, error)) << error;
        return capture;
    }

    ScreenModel m_screen;
    testing::ScriptedQuitWatch m_quit;
    std::unique_ptr<Console> m_console;
    unsigned long m_window = 0;
};


Key character(std::uint8_t code) { return {KeyKind::Character, code}; }
Key key(KeyKind kind) { return {kind, 0}; }

TEST(WindowConsoleWithoutDisplay, OpeningFailsWithAReason) {
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ScreenModel screen;
    std::string why_not;
    testing::ScriptedQuitWatch quit;
    EXPECT_EQ(open_window_console(screen, quit, why_not), nullptr);
    EXPECT_FALSE(why_not.empty());
    if (saved) setenv("DISPLAY", display.c_str(), 1);
}

TEST_F(WindowConsoleTest, TheFailureReportWaitsForAnyKey) {
    open();
    bool asked = false;
    m_console->failure_report_shown([&] { asked = true; });
    EXPECT_TRUE(asked) << "someone reads the window: the report is acknowledged";
    // Any key goes on after a plot, not only a line end.
    const pid_t sender = xdotool_meanwhile({"key", "--delay", "30", "F5", "x"});
    EXPECT_EQ(m_console->wait_to_go_on(), key(KeyKind::Function));
    EXPECT_EQ(m_console->wait_to_go_on(), character('x'));
    testing::wait_process(sender);
}

TEST_F(WindowConsoleTest, TypedCharactersArriveAsCodePage437) {
    open();
    // ñ has no key on the server's keyboard: xdotool lends it one for the moment.
    const pid_t sender = xdotool_meanwhile({"type", "--delay", "30", "Ab1 \xC3\xB1~"});
    const std::vector<Key> expected{character('A'), character('b'), character('1'),
                                    character(' '), character(0xA4), character('~')};
    EXPECT_EQ(wait_keys(expected.size()), expected);
    testing::wait_process(sender);
}

// Keys typed ahead of a Ctrl+Break go with it; without a break they stay.
TEST_F(WindowConsoleTest, ABreakTypedAheadTakesTheKeysBeforeIt) {
    open();
    testing::wait_process(xdotool_meanwhile({"key", "--delay", "30", "1", "2"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    EXPECT_FALSE(m_console->break_typed_ahead());
    testing::wait_process(xdotool_meanwhile({"key", "--delay", "30", "ctrl+Pause", "3"}));
    bool broke = false;
    while (!broke && std::chrono::steady_clock::now() < deadline) broke = m_console->break_typed_ahead();
    EXPECT_TRUE(broke);
    // The 1 and 2 typed ahead went with the break; what came after it too,
    // unless it arrived later.
    xdotool({"key", "4"});
    const Key next = m_console->wait_key();
    EXPECT_TRUE(next == character('3') || next == character('4'));
}

TEST_F(WindowConsoleTest, CharacterWithoutCodeIsUnmappable) {
    open();
    // The euro sign is not in code page 437.
    const pid_t sender = xdotool_meanwhile({"type", "--delay", "30", "\xE2\x82\xAC" "a"});
    const std::vector<Key> expected{key(KeyKind::Unmappable), character('a')};
    EXPECT_EQ(wait_keys(expected.size()), expected);
    testing::wait_process(sender);
}

TEST_F(WindowConsoleTest, EditingAndOtherKeysArriveOnceEach) {
    open();
    // Shift alone is no key; Ctrl+C is the break and types no c.
    const pid_t sender = xdotool_meanwhile({"key", "--delay", "30", "Return", "BackSpace", "Left", "Insert", "F5",
                                            "ctrl+c", "Shift_L", "z", "Delete", "Home", "End", "Escape", "Right",
                                            "KP_Enter", "Up", "ctrl+Pause", "Next", "ctrl+a", "Tab", "x"});
    const std::vector<Key> expected{
        key(KeyKind::Enter),  key(KeyKind::Backspace), key(KeyKind::Left),      key(KeyKind::Insert),
        key(KeyKind::Function), key(KeyKind::CtrlC),   character('z'),          key(KeyKind::Delete),
        key(KeyKind::Home),   key(KeyKind::End),       key(KeyKind::Escape),    key(KeyKind::Right),
        key(KeyKind::Enter),  key(KeyKind::Function),  key(KeyKind::CtrlBreak), key(KeyKind::Function),
        key(KeyKind::Function), key(KeyKind::Function), character('x')};
    EXPECT_EQ(wait_keys(expected.size()), expected);
    testing::wait_process(sender);
    // Nothing more: the next key is the one sent after them.
    xdotool({"key", "y"});
    EXPECT_EQ(m_console->wait_key(), character('y'));
}

// The X server repeats a held key; each repetition is one more key.
TEST_F(WindowConsoleTest, HeldKeysRepeat) {
    open();
    const pid_t sender = xdotool_meanwhile({"keydown", "Left", "sleep", "1", "keyup", "Left", "keydown", "b", "sleep",
                                            "1", "keyup", "b", "key", "z"});
    std::vector<Key> keys;
    while (keys.empty() || keys.back() != character('z')) keys.push_back(m_console->wait_key());
    testing::wait_process(sender);
    const auto lefts = std::count(keys.begin(), keys.end(), key(KeyKind::Left));
    const auto bs = std::count(keys.begin(), keys.end(), character('b'));
    EXPECT_GE(lefts, 3);
    EXPECT_GE(bs, 3);
    EXPECT_EQ(static_cast<std::size_t>(lefts + bs + 1), keys.size());
}

TEST_F(WindowConsoleTest, DiscardDropsTheKeysTypedAhead) {
    open();
    xdotool({"type", "abc"});
    xdotool({"key", "Left", "F3"});
    keep_answering(std::chrono::milliseconds(100));
    m_console->discard_typed_ahead();
    const pid_t sender = xdotool_meanwhile({"key", "z"});
    EXPECT_EQ(m_console->wait_key(), character('z'));
    testing::wait_process(sender);
}

TEST_F(WindowConsoleTest, AltEnterBelongsToTheWindow) {
    open();
    const pid_t sender = xdotool_meanwhile({"key", "--delay", "100", "alt+Return", "alt+Return", "z"});
    EXPECT_EQ(m_console->wait_key(), character('z'));
    testing::wait_process(sender);
}

// The picture is saved in the window's 4:3 shape at 1280 x 960, each screen
// pixel by the window's sampling rule; the confirmation shows in the title
// and, for 3 s, inside the picture (where full screen shows it too), never in
// the screen model.
// The capture's differences from the screen laid out at the capture's size
// (black margins, centre sampling); empty when there are none.
std::string differences_from_layout(const Capture& capture, const ScreenModel& screen) {
    return testing::differences_from_layout(
        capture, [&screen](int x, int y) { return rgb_of(screen.palette()[screen.pixel(x, y)]); });
}

// The window's icon (_NET_WM_ICON: width, height, then ARGB values) is the
// installed 48-pixel icon, colour for colour.
TEST_F(WindowConsoleTest, WindowHasTheInstalledIcon) {
    open();
    keep_answering(std::chrono::milliseconds(100));
    testing::PaletteImage icon;
    std::string error;
    ASSERT_TRUE(testing::read_palette_png(NUMEROV_ICON_48, icon, error)) << error;
    ASSERT_EQ(icon.width, 48);
    ASSERT_EQ(icon.height, 48);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, m_window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 16,
                                          False, XA_CARDINAL, &type, &format, &count, &left, &data);
    std::vector<unsigned long> values;
    if (status == Success && data) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    ASSERT_EQ(values.size(), 2U + 48U * 48U) << "no icon of 48 x 48 on the window";
    EXPECT_EQ(values[0], 48U);
    EXPECT_EQ(values[1], 48U);
    int differences = 0;
    for (std::size_t i = 0; i < 48U * 48U; ++i) {
        const Rgb& rgb = icon.palette[icon.indices[i]];
        differences += (values[2 + i] & 0xFFFFFFFFUL) != (0xFF000000UL | rgb_of(rgb));
    }
    EXPECT_EQ(differences, 0);
}

// Without a window manager (as here) nothing else sizes the window: full
// screen covers the whole X screen (1280 x 1024) with the picture at that
// size, and the second Alt+Enter puts the window back as it was.
TEST_F(WindowConsoleTest, FullScreenWithoutAWindowManagerFollowsTheWindowAndComesBack) {
    open();
    xdotool({"windowmove", "--sync", std::to_string(m_window), "40", "30"});
    keep_answering(std::chrono::milliseconds(200));
    const std::string before =
        testing::run_for_output({"xdotool", "getwindowgeometry", std::to_string(m_window)});
    for (int toggle = 1; toggle <= 2; ++toggle) {
        SCOPED_TRACE("Alt+Enter " + std::to_string(toggle));
        xdotool({"key", "alt+Return"});
        keep_answering(std::chrono::milliseconds(600));
        const Capture capture = capture_window();
        if (toggle == 1) {
            EXPECT_EQ(capture.width, 1280);
            EXPECT_EQ(capture.height, 1024);
        } else {
            EXPECT_EQ(capture.width, 960);
            EXPECT_EQ(capture.height, 720);
            EXPECT_EQ(testing::run_for_output({"xdotool", "getwindowgeometry", std::to_string(m_window)}), before);
        }
        EXPECT_EQ(differences_from_layout(capture, m_screen), "");
    }
}

TEST_F(WindowConsoleTest, F12SavesTheScreenInTheWindowsShapeAndSaysSo) {
    const std::filesystem::path folder =
        std::filesystem::path(NUMEROV_TEST_OUTPUT_DIR) / ("window-f12-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    open();
    const std::string before = local_time_text();
    // The z shows that F12 did not reach the program and was answered before it.
    const pid_t sender = xdotool_meanwhile({"key", "--delay", "50", "F12", "z"});
    EXPECT_EQ(m_console->wait_key(), character('z'));
    testing::wait_process(sender);
    const std::string after = local_time_text();
    keep_answering(std::chrono::milliseconds(50));  // the title goes out with the next look at events
    const std::string title = testing::run_for_output({"xdotool", "getwindowname", std::to_string(m_window)});
    std::filesystem::current_path(previous);
    // The message is white on black over the lower part of the picture,
    // whose grey background and test pattern hold neither.
    const Capture with_message = capture_window();
    int white = 0;
    int black = 0;
    for (int y = 0; y < with_message.height; ++y) {
        for (int x = 0; x < with_message.width; ++x) {
            white += with_message.at(x, y) == 0xFFFFFFU && y > 360 && m_screen.pixel((2 * x + 1) / 3, (2 * y + 1) * 5 / 36) != 15;
            black += with_message.at(x, y) == 0x000000U && y > 360 && m_screen.pixel((2 * x + 1) / 3, (2 * y + 1) * 5 / 36) != 0;
        }
    }
    EXPECT_GT(white, 500) << "no message over the picture";
    EXPECT_GT(black, 2000) << "no message over the picture";
    const auto shown_at = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - shown_at < std::chrono::milliseconds(3300)) {
        m_console->let_events_run();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    keep_answering(std::chrono::milliseconds(100));
    const Capture after_message = capture_window();
    int still_differing = 0;
    for (int y = 0; y < after_message.height; ++y) {
        for (int x = 0; x < after_message.width; ++x) {
            const std::uint8_t colour = m_screen.pixel((2 * x + 1) * 640 / 1920, (2 * y + 1) * 200 / 1440);
            still_differing += after_message.at(x, y) != rgb_of(m_screen.palette()[colour]);
        }
    }
    EXPECT_EQ(still_differing, 0) << "the message stays after 3 s";

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1U);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(numerov-\d{8}-\d{6}\.png)"))) << name;
    const std::string stamp = name.substr(8, 15);
    EXPECT_LE(before, stamp);
    EXPECT_GE(after, stamp);
    EXPECT_NE(title.find("saved " + name), std::string::npos) << title;

    testing::PaletteImage image;
    std::string error;
    ASSERT_TRUE(testing::read_palette_png(files[0].string(), image, error)) << error;
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 960);
    ASSERT_EQ(image.palette.size(), 16U);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(image.palette[i], m_screen.palette()[i]) << "palette entry " << i;
    // Picture pixel (i, j) shows screen pixel (floor((i + 1/2) / 2), floor((j + 1/2) / 4.8)).
    int differences = 0;
    for (int j = 0; j < 960; ++j) {
        for (int i = 0; i < 1280; ++i) {
            differences += image.indices[static_cast<std::size_t>(j * 1280 + i)] !=
                           m_screen.pixel((2 * i + 1) / 4, (2 * j + 1) * 5 / 48);
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(differences, 0);
}

// F12 pressed twice within a second keeps both pictures: the second takes
// the same time stamp with "_02", which sorts after the first.
TEST_F(WindowConsoleTest, TwoF12PressesInOneSecondKeepBothPictures) {
    const std::filesystem::path folder =
        std::filesystem::path(NUMEROV_TEST_OUTPUT_DIR) / ("window-f12-twice-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    open();
    const pid_t sender = xdotool_meanwhile({"key", "--delay", "20", "F12", "F12", "z"});
    EXPECT_EQ(m_console->wait_key(), character('z'));
    testing::wait_process(sender);
    std::filesystem::current_path(previous);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2U);
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(numerov-\d{8}-\d{6}(_02)?\.png)"))) << name;
        testing::PaletteImage image;
        std::string error;
        EXPECT_TRUE(testing::read_palette_png((folder / name).string(), image, error)) << name << ": " << error;
    }
    // In the same second the second is the first's with "_02"; otherwise
    // each has its own second.
    if (names[0].substr(0, 23) == names[1].substr(0, 23)) {
        EXPECT_EQ(names[1], names[0].substr(0, 23) + "_02.png");
    }
    std::filesystem::remove_all(folder);
}

// The rule the picture follows, written out here on its own: the largest 4:3
// rectangle that fits the output, centred (odd margin pixel right or below),
// margins black (palette entry 0 is the grey background here); picture pixel (i, j) of a w x h picture shows
// screen pixel (floor((i + 1/2) 640 / w), floor((j + 1/2) 200 / h)).
TEST_F(WindowConsoleTest, PictureIsTheScreenScaledTo4By3WithCentreSampling) {
    open();
    struct Size {
        int width, height;
    };
    // Placed at the corner, so that the tall size fits the X screen too.
    xdotool({"windowmove", "--sync", std::to_string(m_window), "0", "0"});
    for (const Size size : {Size{960, 720}, Size{1000, 700}, Size{800, 900}, Size{641, 201}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        xdotool({"windowsize", "--sync", std::to_string(m_window), std::to_string(size.width),
                 std::to_string(size.height)});
        keep_answering(std::chrono::milliseconds(300));
        const Capture capture = capture_window();
        ASSERT_EQ(capture.width, size.width);
        ASSERT_EQ(capture.height, size.height);

        const bool wide = 3 * size.width > 4 * size.height;
        const int picture_width = wide ? 4 * size.height / 3 : size.width;
        const int picture_height = wide ? size.height : 3 * size.width / 4;
        const int left = (size.width - picture_width) / 2;
        const int top = (size.height - picture_height) / 2;
        int differences = 0;
        std::string first_difference;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const int i = x - left;
                const int j = y - top;
                std::uint32_t expected = 0x000000U;
                if (i >= 0 && i < picture_width && j >= 0 && j < picture_height) {
                    expected = rgb_of(m_screen.palette()[m_screen.pixel((2 * i + 1) * 640 / (2 * picture_width),
                                                                        (2 * j + 1) * 200 / (2 * picture_height))]);
                }
                if (capture.at(x, y) != expected && differences++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d, %d): %06x instead of %06x", x, y, capture.at(x, y),
                                  expected);
                    first_difference = text;
                }
            }
        }
        EXPECT_EQ(differences, 0) << "first at " << first_difference;
    }
}

TEST_F(WindowConsoleTest, PictureFollowsTheScreen) {
    open();
    keep_answering(std::chrono::milliseconds(100));
    m_screen.set_colours(1, 2);  // background green
    m_screen.clear_screen();
    m_screen.put_char('X');
    keep_answering(std::chrono::milliseconds(100));
    const Capture capture = capture_window();
    ASSERT_EQ(capture.width, 960);
    // Cleared to the new background but for the X's cell at the top left.
    EXPECT_EQ(capture.at(480, 360), rgb_of(standard_colours[2]));
    EXPECT_EQ(capture.at(959, 719), rgb_of(standard_colours[2]));
    int blue = 0;
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 12; ++x) blue += capture.at(x, y) == rgb_of(standard_colours[1]);
    }
    EXPECT_GT(blue, 0);
}

TEST_F(WindowConsoleTest, ClosingTheWindowIsAQuitRequest) {
    open();
    keep_answering(std::chrono::milliseconds(200));
    ASSERT_TRUE(testing::ask_window_to_close(m_window));
    for (int call = 0; call < 2; ++call) {
        try {
            m_console->wait_key();
            FAIL() << "wait_key returned";
        } catch (const QuitRequest& quit) {
            EXPECT_EQ(quit.reason, QuitReason::WindowClosed);
        }
    }
    EXPECT_THROW(m_console->let_events_run(), QuitRequest);
    EXPECT_THROW(m_console->wait_to_go_on(), QuitRequest);
}

TEST_F(WindowConsoleTest, WaitingForAKeyIsIdle) {
    open();
    keep_answering(std::chrono::milliseconds(100));
    const pid_t sender = testing::start_process({"sh", "-c", "sleep 1; xdotool key z"});
    timespec cpu_before{}, cpu_after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_before);
    const auto wall_before = std::chrono::steady_clock::now();
    EXPECT_EQ(m_console->wait_key(), character('z'));
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_after);
    testing::wait_process(sender);
    const double cpu = static_cast<double>(cpu_after.tv_sec - cpu_before.tv_sec) +
                       static_cast<double>(cpu_after.tv_nsec - cpu_before.tv_nsec) * 1e-9;
    EXPECT_GT(wall, 0.5);
    EXPECT_LT(cpu, 0.05 * wall) << cpu << " s of processor time in " << wall << " s of waiting";
}

TEST_F(WindowConsoleTest, QuitSignalWhileWaitingIsAQuitRequest) {
    // In a child process: the quit signal stays pending for good.
    EXPECT_EXIT(
        {
            QuitSignals quit_signals;
            std::string why_not;
            ScreenModel screen;
            auto console = open_window_console(screen, quit_signals, why_not);
            if (!console) _exit(10);
            const std::string kill = "sleep 0.3; kill -TERM " + std::to_string(getpid());
            testing::start_process({"sh", "-c", kill});
            try {
                console->wait_key();
            } catch (const QuitRequest& quit) {
                _exit(quit.reason == QuitReason::Terminate ? 3 : 4);
            }
            _exit(5);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(WindowConsoleTest, BeepSoundsAnEightHundredHertzTone) {
    const std::filesystem::path sound =
        std::filesystem::path(NUMEROV_TEST_OUTPUT_DIR) / ("window-beep-" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(sound);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    open();
    m_console->beep();
    m_console->pause_briefly();
    m_console->pause_briefly();
    m_console.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    // Asked for: signed 16-bit samples in the machine's order, one channel, 48 kHz.
    std::ifstream in(sound, std::ios::binary);
    ASSERT_TRUE(in) << "no sound file";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(sound);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    int loud = 0;
    int peak = 0;
    std::vector<int> half_periods;  // lengths of the runs of one sign
    int run = 0;
    int sign = 0;
    for (const std::int16_t sample : samples) {
        peak = std::max(peak, std::abs(int{sample}));
        loud += std::abs(int{sample}) >= 100;
        const int this_sign = (sample > 0) - (sample < 0);
        if (this_sign != 0 && this_sign == sign) {
            ++run;
        } else {
            if (sign != 0 && this_sign != 0) half_periods.push_back(run);
            run = 1;
            sign = this_sign;
        }
    }
    EXPECT_GT(peak, 1000);
    // About 0.1 to 0.2 s of sound at 48 kHz.
    EXPECT_GT(loud, 4800);
    EXPECT_LT(loud, 9600);
    // 800 Hz: the sign changes every 30 samples.
    ASSERT_GT(half_periods.size(), 100U);
    int thirty = 0;
    for (const int length : half_periods) thirty += length == 30;
    EXPECT_GT(thirty, static_cast<int>(half_periods.size()) * 8 / 10);
}

TEST_F(WindowConsoleTest, PauseBrieflyKeepsTheKeys) {
    open();
    const pid_t sender = xdotool_meanwhile({"key", "a"});
    testing::wait_process(sender);
    const auto before = std::chrono::steady_clock::now();
    m_console->pause_briefly();
    const auto paused = std::chrono::steady_clock::now() - before;
    EXPECT_GE(paused, std::chrono::milliseconds(250));
    EXPECT_EQ(m_console->wait_key(), character('a'));
}

}  // namespace
}  // namespace numerov
