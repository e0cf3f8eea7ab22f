// The program's pictures in a real xterm drawing sixels (VT340 mode) under
// Xvfb: the typical session answered with real key presses, and at every
// wait the xterm window read back from the X server and compared, pixel by
// pixel, with the screen of the same answers run in this process, scaled by
// the terminal's pixel size.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/program.h"
#include "platform/window/x_display.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Capture;

constexpr auto generous = 30s;

// The xterm: 120 x 45 cells of the 6 x 13 bitmap font, an inner border of
// 2 pixels, white on black.
constexpr int terminal_columns = 120;
constexpr int terminal_rows = 45;
constexpr int inner_border_px = 2;
constexpr std::uint32_t terminal_background = 0x000000;

// One step of the session: where the program waits, and what is typed there
// ('\r' is Enter).
struct Step {
    std::string name;
    std::string typed;
    // The wait drops keys typed during the pause before it (the density
    // plot): the key is typed again until the picture changes.
    bool typed_again = false;
};

const std::vector<Step> typical_steps = {{"points", "\r"},       {"kind", "1\r"},       {"charge", "1\r"},
                                         {"angular", "0\r"},     {"energy", "-0.5\r"},  {"radius", "30\r"},
                                         {"zoom", "\r"},         {"new energy", "\r"},  {"density", " ", true},
                                         {"other", "\r"},        {"file", "onda.txt\r"}};

// xdotool's key names for the characters typed here.
std::string key_name(char c) {
    switch (c) {
        case '\r': return "Return";
        case '-': return "minus";
        case '.': return "period";
        case ' ': return "space";
        default: return std::string(1, c);
    }
}

// Where the picture lands in the window, worked out from the terminal's
// cells: the largest 4:3 rectangle in the text area, cut down to whole
// cells, centred by whole cells (the odd cell going right or down); a sixel
// picture's height then cut down to whole bands of 6 pixel rows.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
};

Placement placement_of(int cell_width, int cell_height) {
    const int area_width = terminal_columns * cell_width;
    const int area_height = terminal_rows * cell_height;
    int width = area_width, height = area_height;
    if (3 * area_width <= 4 * area_height) {
        height = 3 * area_width / 4;
    } else {
        width = 4 * area_height / 3;
    }
    const int columns = width / cell_width, rows = height / cell_height;
    return {inner_border_px + (terminal_columns - columns) / 2 * cell_width,
            inner_border_px + (terminal_rows - rows) / 2 * cell_height, columns * cell_width,
            rows * cell_height / 6 * 6};
}

// The screen pixel under the centre of picture pixel d of `size`: the
// nearest-neighbour rule floor((d + 1/2) * source / size).
int screen_pixel_of(int d, int size, int source) { return static_cast<int>((2L * d + 1) * source / (2L * size)); }

std::uint32_t packed(Rgb colour) {
    return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
}

int channel_distance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int da = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        largest = std::max(largest, da < 0 ? -da : da);
    }
    return largest;
}

// The palette entry nearest to a shown colour. Sixel colours travel as
// percentages, so a shown colour is its palette entry give or take one
// percent step (2.55) on each channel; farther off is no match (-1).
int nearest_palette_entry(const ScreenModel& screen, std::uint32_t shown) {
    int best = -1, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int distance = channel_distance(shown, packed(screen.palette()[static_cast<std::size_t>(i)]));
        if (distance < best_distance) best = i, best_distance = distance;
    }
    return best_distance <= 3 ? best : -1;
}

std::string hex(std::uint32_t colour) {
    std::ostringstream text;
    text << "#" << std::hex << std::setw(6) << std::setfill('0') << colour;
    return text.str();
}

// What the window shows differently from `expected` (empty: nothing): inside
// the picture every pixel the colour of the screen pixel it samples, outside
// it the terminal's background.
std::string differences(const Capture& window, const Placement& picture, const ScreenModel& expected) {
    std::ostringstream report;
    long count = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const std::uint32_t shown = window.at(x, y);
            const bool inside = x >= picture.left && x < picture.left + picture.width && y >= picture.top &&
                                y < picture.top + picture.height;
            std::string what;
            if (!inside) {
                if (shown != terminal_background) what = "margin " + hex(shown);
            } else {
                const int sx = screen_pixel_of(x - picture.left, picture.width, ScreenModel::width_px);
                const int sy = screen_pixel_of(y - picture.top, picture.height, ScreenModel::height_px);
                const int wanted = expected.pixel(sx, sy);
                const int entry = nearest_palette_entry(expected, shown);
                const bool same = entry >= 0 && expected.palette()[static_cast<std::size_t>(entry)] ==
                                                    expected.palette()[static_cast<std::size_t>(wanted)];
                if (!same) {
                    what = hex(shown) + " for screen pixel (" + std::to_string(sx) + ", " + std::to_string(sy) +
                           ") of colour " + std::to_string(wanted) + " " +
                           hex(packed(expected.palette()[static_cast<std::size_t>(wanted)]));
                }
            }
            if (!what.empty() && ++count <= 8) report << "window pixel (" << x << ", " << y << "): " << what << "\n";
        }
    }
    if (count > 0) report << count << " window pixels differ\n";
    return report.str();
}

void write_ppm(const Capture& window, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << window.width << " " << window.height << "\n255\n";
    for (const std::uint32_t pixel : window.pixels) {
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
}

// The same answers in this process, the screen kept at each wait.
struct InProcessRun {
    ScreenModel screen;
    testing::ScriptedConsole console{false};
    testing::MemoryFileSystem files;
    testing::FixedClock clock;
    int status = -1;

    explicit InProcessRun(const std::vector<Step>& steps) {
        console.watch(screen);
        for (const Step& step : steps) {
            console.capture(step.name);
            console.type(step.typed);
        }
        status = run_program(screen, console, clock, files);
    }
};

// How the program is started inside the xterm.
struct Launch {
    std::string name;
    // Extra xterm resources.
    std::vector<std::string> resources;
    // A command that runs the program on a terminal of its own (empty: the
    // xterm's own pseudo-terminal).
    std::vector<std::string> wrapper;
};

// The launch's name in the test's description.
void PrintTo(const Launch& launch, std::ostream* out) { *out << launch.name; }

class XtermSixelTest : public ::testing::TestWithParam<Launch> {
protected:
    static void SetUpTestSuite() { s_server = new testing::XServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_server->failure().empty()) << s_server->failure();
        m_folder = fs::path(NUMEROV_TEST_OUTPUT_DIR) / "xterm" / (std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    void TearDown() override {
        if (m_xterm > 0) {
            kill(m_xterm, SIGTERM);
            testing::wait_process(m_xterm);
        }
        if (!HasFailure()) fs::remove_all(m_folder);  // kept to look into otherwise
    }

    // Starts xterm with the program in it and waits for its window; the
    // window then has the keyboard.
    void start() {
        const std::string title = "numerov-xterm-" + std::to_string(getpid());
        std::vector<std::string> argv = {"xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm",
                                         "XTerm*numColorRegisters: 256",
                                         // Pictures drawn at the cursor, not at the top left.
                                         "-xrm", "XTerm*sixelScrolling: true", "-fn", "6x13", "-b",
                                         std::to_string(inner_border_px), "-geometry",
                                         std::to_string(terminal_columns) + "x" + std::to_string(terminal_rows),
                                         "-bg", "black", "-fg", "white", "-title", title};
        for (const std::string& resource : GetParam().resources) {
            argv.push_back("-xrm");
            argv.push_back(resource);
        }
        // No display for the program itself, so that it cannot open a window;
        // its status and errors in files, as the terminal closes when it ends.
        argv.insert(argv.end(), {"-e", "sh", "-c",
                                 "cd \"$1\" && shift && env -u DISPLAY \"$@\" --terminal 2>errors; echo $? >status",
                                 "sh", m_folder.string()});
        argv.insert(argv.end(), GetParam().wrapper.begin(), GetParam().wrapper.end());
        argv.push_back(NUMEROV_BINARY);
        m_xterm = testing::start_process(argv);
        ASSERT_GT(m_xterm, 0) << "xterm could not be started: is the xterm package installed?";
        const auto deadline = std::chrono::steady_clock::now() + generous;
        while (!m_window && std::chrono::steady_clock::now() < deadline) {
            m_window = testing::find_window(title);
            if (!m_window) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(m_window, 0U) << "no xterm window";
        // The window takes the focus once it is mapped.
        int status = -1;
        while (status != 0 && std::chrono::steady_clock::now() < deadline) {
            testing::run_for_output({"xdotool", "windowfocus", "--sync", std::to_string(m_window)}, &status);
            if (status != 0) std::this_thread::sleep_for(50ms);
        }
        ASSERT_EQ(status, 0) << "the xterm window took no focus";
    }

    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        int status = 0;
        testing::run_for_output(arguments, &status);
        ASSERT_EQ(status, 0) << "xdotool failed: is the xdotool package installed?";
    }

    void type(const std::string& typed) {
        std::vector<std::string> keys = {"key", "--delay", "20"};
        for (const char c : typed) keys.push_back(key_name(c));
        xdotool(keys);
    }

    // The window's inside as the X server has it now.
    bool capture(Capture& window, std::string& error) {
        const std::string dump =
            testing::run_for_output({"xwd", "-id", std::to_string(m_window), "-silent", "-nobdrs"});
        return testing::parse_xwd(dump, window, error);
    }

    // Captures the window until it shows `expected`; the differences last seen.
    std::string wait_for(const ScreenModel& expected, const Placement& picture, Capture& window) {
        std::string report;
        const auto deadline = std::chrono::steady_clock::now() + generous;
        do {
            std::string error;
            if (!capture(window, error)) {
                report = "no capture: " + error;
                continue;
            }
            report = differences(window, picture, expected);
            if (report.empty()) return report;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return report;
    }

    std::string program_status() {
        std::ifstream in(m_folder / "status");
        std::string status;
        std::getline(in, status);
        return status;
    }

    std::string program_errors() {
        std::ifstream in(m_folder / "errors");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static testing::XServer* s_server;
    fs::path m_folder;
    pid_t m_xterm = -1;
    unsigned long m_window = 0;
};

testing::XServer* XtermSixelTest::s_server = nullptr;

TEST_P(XtermSixelTest, TypicalSessionShowsEachScreenAsOnePicture) {
    const InProcessRun expected(typical_steps);
    ASSERT_EQ(expected.status, exit_status::normal);

    start();
    if (HasFatalFailure()) return;
    Capture window;
    std::string error;
    ASSERT_TRUE(capture(window, error)) << error;
    // The cell size from the window's inside: the text area and its border.
    const int cell_width = (window.width - 2 * inner_border_px) / terminal_columns;
    const int cell_height = (window.height - 2 * inner_border_px) / terminal_rows;
    ASSERT_EQ(window.width, terminal_columns * cell_width + 2 * inner_border_px);
    ASSERT_EQ(window.height, terminal_rows * cell_height + 2 * inner_border_px);
    ASSERT_EQ(cell_width, 6);
    ASSERT_EQ(cell_height, 13);
    // Worked by hand: the text area is 720 x 585; 4:3 in it is 720 x 540,
    // 41 rows of 13 pixels, 533 high, two rows above it, two below; 88
    // bands of sixels, 528 high. Larger than the screen both ways: every
    // screen pixel is shown.
    const Placement picture = placement_of(cell_width, cell_height);
    ASSERT_EQ(picture.left, 2);
    ASSERT_EQ(picture.top, 2 + 2 * 13);
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 528);

    for (const Step& step : typical_steps) {
        const ScreenModel* screen = expected.console.captured(step.name);
        ASSERT_NE(screen, nullptr) << step.name;
        const std::string report = wait_for(*screen, picture, window);
        if (!report.empty()) write_ppm(window, m_folder / (step.name + ".ppm"));
        ASSERT_EQ(report, "") << "at " << step.name << ", the window (saved in " << m_folder.string() << "):\n"
                              << report << "the program wrote: " << program_errors();
        type(step.typed);
        for (int attempt = 0; step.typed_again && attempt < 20; ++attempt) {
            const auto until = std::chrono::steady_clock::now() + 1s;
            bool changed = false;
            while (!changed && std::chrono::steady_clock::now() < until) {
                changed = capture(window, error) && !differences(window, picture, *screen).empty();
            }
            if (changed) break;
            type(step.typed);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + generous;
    while (program_status().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(program_status(), std::to_string(exit_status::normal)) << program_errors();
    EXPECT_TRUE(fs::exists(m_folder / "onda.txt"));
}

INSTANTIATE_TEST_SUITE_P(Launches, XtermSixelTest,
                         ::testing::Values(Launch{"OwnTerminal", {}, {}},
                                           // The pixel size from the answer to CSI 14 t, which
                                           // xterm gives once window operations are allowed.
                                           Launch{"AskedPixelSize",
                                                  {"XTerm*allowWindowOps: true"},
                                                  {PTY_WITHOUT_PIXEL_SIZE}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numerov
