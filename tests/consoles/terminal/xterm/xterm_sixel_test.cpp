// The program in a real xterm under Xvfb, with xterm's own resources: the
// typical session answered with real key presses at each of the shapes
// people start terminals in. As a VT340 (sixels), at every wait the window
// is read back from the X server and compared, pixel by pixel, with the
// screen of the same answers run in this process, scaled to where the
// picture goes, and the rest of the window, the top row included, must be
// the terminal's background: a picture that made the terminal scroll would
// show there. As a plain xterm (characters), at every wait the text xterm
// holds (its screen dump) is compared with the screen's text, so that no
// reply of the terminal is typed into an answer and no row is lost.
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
#include "support/screen_text.h"
#include "text/cp437.h"
#include "consoles/terminal/terminal_test_fixture.h"
#include "consoles/window/x_display.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Capture;

using testing::generous;

// xterm's internal border, by default.
constexpr int inner_border_px = 2;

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

// Where the picture lands in the window, in window pixels.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
};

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
    // The border is the terminal's background.
    const std::uint32_t terminal_background = window.at(0, 0);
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

// How the program is started inside the xterm, and what it must show.
struct Launch {
    std::string name;
    bool vt340 = true;  // xterm -ti vt340 (sixels); otherwise plain xterm (characters)
    int columns = 80;
    int rows = 24;
    std::string font;  // empty: xterm's own (6 x 13)
    int cell_width = 6;
    int cell_height = 13;
    // Where the picture goes, in window pixels, worked by hand.
    Placement picture;
    // Extra xterm resources.
    std::vector<std::string> resources;
    // A command that runs the program on a terminal of its own (empty: the
    // xterm's own pseudo-terminal).
    std::vector<std::string> wrapper;
};

// The launch's name in the test's description.
void PrintTo(const Launch& launch, std::ostream* out) { *out << launch.name; }

// A screen dump's text (xterm's dump-html): the rows of its <pre>, tags
// dropped and entities decoded.
std::vector<std::string> rows_of_dump(const std::string& xhtml) {
    std::vector<std::string> rows;
    const std::size_t start = xhtml.find("<pre>");
    const std::size_t end = xhtml.find("</pre>");
    if (start == std::string::npos || end == std::string::npos) return rows;
    std::string row;
    for (std::size_t i = start + 5; i < end; ++i) {
        if (xhtml[i] == '<') {
            i = xhtml.find('>', i);
            continue;
        }
        if (xhtml[i] == '&') {
            const std::size_t semicolon = xhtml.find(';', i);
            const std::string entity = xhtml.substr(i + 1, semicolon - i - 1);
            if (entity == "lt") row += '<';
            else if (entity == "gt") row += '>';
            else if (entity == "amp") row += '&';
            else if (entity == "quot") row += '"';
            else if (entity == "apos") row += '\'';
            else if (entity.starts_with("#")) {
                std::string utf8;
                append_utf8(utf8, static_cast<char32_t>(std::stoul(entity.substr(1))));
                row += utf8;
            }
            i = semicolon;
            continue;
        }
        if (xhtml[i] == '\n') {
            // xterm dumps a blank cell as a no-break space.
            for (std::size_t at = row.find("\xC2\xA0"); at != std::string::npos; at = row.find("\xC2\xA0", at)) {
                row.replace(at, 2, " ");
            }
            rows.push_back(row);
            row.clear();
            continue;
        }
        row += xhtml[i];
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

// UTF-8 to code points.
std::u32string decoded(const std::string& utf8) {
    std::u32string out;
    Utf8Decoder decoder;
    for (const char c : utf8) {
        if (decoder.feed(static_cast<std::uint8_t>(c)) == Utf8Decoder::Step::Character) out += decoder.character();
    }
    return out;
}

// What xterm's text shows differently from `expected` (empty: nothing), on
// a terminal of `rows` rows: the screen rows from first_row on (rows 1 to
// `rows` until the cursor passes them, then the rows that end with the
// cursor's; waiting after the density plot, the rows that end with the
// screen's last), each text cell its character, each cell of graphics a
// blank, block or braille one.
std::string text_differences(const std::vector<std::string>& shown_rows, const ScreenModel& expected, int rows,
                             bool waiting_after_plot) {
    const int cursor_row = expected.text_cursor().row;
    const int first_row = rows >= ScreenModel::text_rows ? 1
                          : waiting_after_plot        ? ScreenModel::text_rows - rows + 1
                          : cursor_row <= rows        ? 1
                                                      : cursor_row - rows + 1;
    std::ostringstream report;
    int count = 0;
    for (int row = first_row; row <= std::min(ScreenModel::text_rows, first_row + rows - 1); ++row) {
        const std::size_t at = static_cast<std::size_t>(row - first_row);
        std::u32string shown = at < shown_rows.size() ? decoded(shown_rows[at]) : std::u32string();
        shown.resize(ScreenModel::text_columns, U' ');
        std::string text = testing::text_row(expected, row);
        text.resize(ScreenModel::text_columns, ' ');
        for (int column = 1; column <= ScreenModel::text_columns; ++column) {
            const char32_t got = shown[static_cast<std::size_t>(column - 1)];
            const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]);
            const bool ok = code != 0 ? got == unicode_of_cp437(code)
                                      : got == U' ' || (got >= 0x2580 && got <= 0x259F) || (got >= 0x2800 && got <= 0x28FF);
            if (!ok && ++count <= 8) report << "row " << row << " column " << column << "\n";
        }
    }
    if (count == 0) return {};
    report << count << " cells differ; xterm shows:\n";
    for (const std::string& row : shown_rows) report << row << "\n";
    return report.str();
}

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
        const Launch& launch = GetParam();
        const std::string title = "numerov-xterm-" + std::to_string(getpid());
        // xterm in its own folder (where its screen dumps go), in a UTF-8
        // locale as a user's is; F9 dumps the screen's text.
        std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec env LC_ALL=C.UTF-8 \"$@\"", m_folder.string(),
                                         "xterm", "-xrm", "XTerm*VT100.translations: #override <Key>F9: dump-html()",
                                         "-geometry", std::to_string(launch.columns) + "x" + std::to_string(launch.rows),
                                         "-title", title};
        if (launch.vt340) argv.insert(argv.end(), {"-ti", "vt340"});
        if (!launch.font.empty()) argv.insert(argv.end(), {"-fn", launch.font});
        for (const std::string& resource : launch.resources) {
            argv.push_back("-xrm");
            argv.push_back(resource);
        }
        // No display for the program itself, so that it cannot open a window;
        // its status and errors in files, as the terminal closes when it ends.
        argv.insert(argv.end(), {"-e", "sh", "-c",
                                 "cd \"$1\" && shift && env -u DISPLAY \"$@\" --terminal 2>errors; echo $? >status",
                                 "sh", m_folder.string()});
        argv.insert(argv.end(), launch.wrapper.begin(), launch.wrapper.end());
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

    // The text xterm holds now, row by row, from its screen dump.
    std::vector<std::string> dump_text() {
        xdotool({"key", "F9"});
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(m_folder)) {
                if (entry.path().extension() != ".xhtml") continue;
                std::ifstream in(entry.path());
                std::ostringstream text;
                text << in.rdbuf();
                const std::string xhtml = text.str();
                if (xhtml.find("</html>") == std::string::npos) continue;  // still being written
                fs::remove(entry.path());
                return rows_of_dump(xhtml);
            }
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }

    // Dumps the text until it shows `expected`; the differences last seen.
    std::string wait_for_text(const ScreenModel& expected, bool waiting_after_plot) {
        std::string report;
        const auto deadline = std::chrono::steady_clock::now() + generous;
        do {
            report = text_differences(dump_text(), expected, GetParam().rows, waiting_after_plot);
            if (report.empty()) return report;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return report;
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

TEST_P(XtermSixelTest, TypicalSessionShowsEveryScreenWhole) {
    const Launch& launch = GetParam();
    const InProcessRun expected(typical_steps);
    ASSERT_EQ(expected.status, exit_status::normal);

    start();
    if (HasFatalFailure()) return;
    Capture window;
    std::string error;
    ASSERT_TRUE(capture(window, error)) << error;
    // The cell size from the window's inside: the text area and its border.
    ASSERT_EQ(window.width, launch.columns * launch.cell_width + 2 * inner_border_px);
    ASSERT_EQ(window.height, launch.rows * launch.cell_height + 2 * inner_border_px);

    for (const Step& step : typical_steps) {
        const ScreenModel* screen = expected.console.captured(step.name);
        ASSERT_NE(screen, nullptr) << step.name;
        const bool waiting = step.name == "density";
        const std::string report =
            launch.vt340 ? wait_for(*screen, launch.picture, window) : wait_for_text(*screen, waiting);
        if (!report.empty() && launch.vt340) write_ppm(window, m_folder / (step.name + ".ppm"));
        ASSERT_EQ(report, "") << "at " << step.name << ", the window (saved in " << m_folder.string() << "):\n"
                              << report << "the program wrote: " << program_errors();
        type(step.typed);
        for (int attempt = 0; step.typed_again && attempt < 20; ++attempt) {
            const auto until = std::chrono::steady_clock::now() + 1s;
            bool changed = false;
            while (!changed && std::chrono::steady_clock::now() < until) {
                changed = launch.vt340 ? capture(window, error) && !differences(window, launch.picture, *screen).empty()
                                       : !text_differences(dump_text(), *screen, launch.rows, waiting).empty();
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

// Where the picture goes, worked by hand from the sizing rule: the largest
// 4:3 rectangle in the text area less its last row and within 1000 x 1000
// (xterm's maxGraphicSize), cut to whole cells, centred by whole cells (the
// odd cell right or down), its height cut to whole bands of 6 rows; in the
// window, after the border of 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, XtermSixelTest,
    ::testing::Values(
        // 480 x 299: 398 x 299, 66 cells (396) from column 8, 23 rows from row 1, 49 bands (294).
        Launch{"Vt340_80x24", true, 80, 24, "", 6, 13, {2 + 7 * 6, 2, 396, 294}, {}, {}},
        // 480 x 312: 416 x 312, 69 cells (414) from column 6, 24 rows from row 1, 52 bands (312).
        Launch{"Vt340_80x25", true, 80, 25, "", 6, 13, {2 + 5 * 6, 2, 414, 312}, {}, {}},
        // 600 x 507: 600 x 450, 100 cells, 34 rows (442) from row 4, 73 bands (438).
        Launch{"Vt340_100x40", true, 100, 40, "", 6, 13, {2, 2 + 3 * 13, 600, 438}, {}, {}},
        // 792 x 572: 762 x 572, 127 cells from column 3, 44 rows from row 1, 95 bands (570).
        Launch{"Vt340_132x45", true, 132, 45, "", 6, 13, {2 + 2 * 6, 2, 762, 570}, {}, {}},
        // 960 x 572: the same picture from column 17.
        Launch{"Vt340_160x45", true, 160, 45, "", 6, 13, {2 + 16 * 6, 2, 762, 570}, {}, {}},
        // 1200 x 1000 in cells of 10 x 20; 1000 x 980 within the limit:
        // 1000 x 750, 100 cells from column 11, 37 rows (740) from row 7, 123 bands (738).
        Launch{"Vt340_120x50_1200px", true, 120, 50, "10x20", 10, 20, {2 + 10 * 10, 2 + 6 * 20, 1000, 738}, {}, {}},
        // The same with a limit of 640 x 480: 64 cells from column 29, 24 rows from row 14, 80 bands.
        Launch{"Vt340_120x50_Limit640x480", true, 120, 50, "10x20", 10, 20, {2 + 28 * 10, 2 + 13 * 20, 640, 480},
               {"XTerm*maxGraphicSize: 640x480"}, {}},
        // The pixel size from the answer to CSI 14 t, which xterm gives once
        // window operations are allowed, through a terminal that gives none.
        Launch{"Vt340_132x45_AskedPixelSize", true, 132, 45, "", 6, 13, {2 + 2 * 6, 2, 762, 570},
               {"XTerm*allowWindowOps: true"}, {PTY_WITHOUT_PIXEL_SIZE}},
        Launch{"Plain_80x24", false, 80, 24, "", 6, 13, {}, {}, {}},
        Launch{"Plain_80x23", false, 80, 23, "", 6, 13, {}, {}, {}},
        Launch{"Plain_132x45", false, 132, 45, "", 6, 13, {}, {}, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numerov
