// The plots as the window shows them: the real program answered with xdotool,
// its screen read back from the pictures it saves on F12, and compared pixel
// for pixel with the screen of the same answers run in this process, taken at
// the same key wait. Its results file is compared with the text stream's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/program.h"
#include "services/png_file.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/program_process.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"
#include "consoles/window/screen_png.h"
#include "consoles/window/window_session.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::PaletteImage;
using testing::ScriptedConsole;
using testing::shown;

// Hydrogen 1s up to the first zoom question: 401 points (the default),
// kind 1, Z = 1, L = 0, E = -0.5, Rmax = 30.
const std::vector<std::string> answers_to_the_plot = {"", "1", "1", "0", "-0.5", "30"};
const std::string zoom_question = "Ampliar origen un factor escala... [no]? ";
const std::string energy_question = "nuevo valor de la energia? [no]? ";
const std::string density_heading_end = "^2 (densidad de carga)";  // the axis covers its first cells
const std::string other_question = "otro c\xA0lculo con el mismo potencial? (s/n) [n]? ";
const std::string file_question = "nombre del fichero para guardar funcion de onda: [ninguno]? ";
const std::string acknowledgement = "Hit any key to return to system";

// The program run in this process on a scripted console, its screen watched.
struct InProcessRun {
    ScreenModel screen;
    ScriptedConsole console{false};
    testing::MemoryFileSystem files;
    testing::FixedClock clock;
    int status = -1;

    InProcessRun() { console.watch(screen); }
    void run() { status = run_program(screen, console, clock, files); }
    ScriptedConsole& answers(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) console.answer(line);
        return console;
    }
};

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What differs between a picture and the screen it should show; empty when
// nothing does.
std::string differences(const PaletteImage& picture, const ScreenModel& expected) {
    std::ostringstream report;
    // The picture in the window's shape, sampled back to screen pixels.
    ScreenModel seen;
    std::string why;
    if (picture.width != 1280 || picture.height != 960 || !testing::load_screen(picture, seen, &why)) {
        report << "picture of " << picture.width << " x " << picture.height << " pixels " << why << "\n";
        return report.str();
    }
    if (picture.palette.size() != expected.palette().size()) {
        report << "palette of " << picture.palette.size() << " entries\n";
    } else {
        for (std::size_t i = 0; i < picture.palette.size(); ++i) {
            const Rgb& got = picture.palette[i];
            const Rgb& want = expected.palette()[i];
            if (got == want) continue;
            report << "palette entry " << i << ": " << int{got.red} << "," << int{got.green} << "," << int{got.blue}
                   << " instead of " << int{want.red} << "," << int{want.green} << "," << int{want.blue} << "\n";
        }
    }
    long count = 0;
    int left = ScreenModel::width_px, right = -1, top = ScreenModel::height_px, bottom = -1;
    std::ostringstream first;
    for (int y = 0; y < ScreenModel::height_px; ++y) {
        for (int x = 0; x < ScreenModel::width_px; ++x) {
            const int got = seen.pixel(x, y);
            const int want = expected.pixel(x, y);
            if (got == want) continue;
            if (++count <= 5) first << " (" << x << "," << y << "): " << got << " instead of " << want << ";";
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (count > 0) {
        report << count << " pixels differ, within x " << left << "..." << right << ", y " << top << "..." << bottom
               << ";" << first.str() << "\n";
        const std::vector<std::string> seen_rows = testing::text_rows(seen);
        const std::vector<std::string> expected_rows = testing::text_rows(expected);
        for (std::size_t row = 0; row < seen_rows.size(); ++row) {
            if (seen_rows[row] == expected_rows[row]) continue;
            report << "row " << row + 1 << " shows\n" << shown(seen_rows[row]) << "\ninstead of\n"
                   << shown(expected_rows[row]) << "\n";
        }
    }
    return report.str();
}

std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Line 1 of a results file (without its CR LF) and the rest of the file.
std::pair<std::string, std::string> split_first_line(const std::string& text) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string::npos) return {text, {}};
    return {text.substr(0, end), text.substr(end + 2)};
}

class PlotScreensTest : public testing::WindowSessionTest {
protected:
    void SetUp() override {
        WindowSessionTest::SetUp();
        fs::create_directories(pictures_folder());
    }

    // Where the compared pictures stay for a person to look at.
    static fs::path pictures_folder() { return fs::path(NUMEROV_TEST_OUTPUT_DIR) / "plot-screens"; }

    // Takes pictures until the window shows exactly `expected` (every colour
    // number and the palette). The program draws and then waits, so the
    // first pictures may catch it drawing; once `text` is on the screen it
    // has little left to draw, and a picture that still differs then is a
    // real difference. The last picture is kept under `name`.
    void expect_window_shows(const ScreenModel* expected, const std::string& text, const std::string& name) {
        ASSERT_NE(expected, nullptr) << "the run in this process never waited for the key of " << name;
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        std::optional<std::chrono::steady_clock::time_point> text_seen;
        std::string report = "no picture came";
        while (std::chrono::steady_clock::now() < deadline) {
            if (take_picture()) {
                report = differences(m_picture, *expected);
                if (report.empty()) break;
                if (!text_seen && picture_shows(text)) text_seen = std::chrono::steady_clock::now();
                if (text_seen && std::chrono::steady_clock::now() - *text_seen > 20s) break;
            }
            std::this_thread::sleep_for(50ms);
        }
        keep_picture(*expected, name, !report.empty());
        EXPECT_TRUE(report.empty()) << "the window's " << name << " screen"
                                    << (text_seen ? "" : " (never showing \"" + text + "\")")
                                    << " is not the one of the run in this process:\n"
                                    << report;
    }

    // Copies the last picture to the pictures folder, with the expected
    // screen beside it when they differ.
    void keep_picture(const ScreenModel& expected, const std::string& name, bool differs) {
        const fs::path stem =
            pictures_folder() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
        fs::remove(stem.string() + ".png");
        fs::remove(stem.string() + "-expected.png");
        if (differs) write_screen_png(expected, stem.string() + "-expected.png");
        if (m_picture_path.empty()) return;
        // The program may still be closing the file it has just written.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        PaletteImage copy;
        std::string error;
        do {
            std::error_code ignored;
            fs::copy_file(m_picture_path, stem.string() + ".png", fs::copy_options::overwrite_existing, ignored);
            if (testing::read_palette_png(stem.string() + ".png", copy, error) && copy.indices == m_picture.indices) {
                return;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
    }

};

// Both zoom pictures and the density plot, then the results file, which must
// be the text stream's for the same answers apart from its date and time.
TEST_F(PlotScreensTest, TypicalRunShowsTheScreensOfTheRunInProcessAndSavesTheStreamsFile) {
    InProcessRun expected;
    expected.answers(answers_to_the_plot).capture("zoom-1").answer("10").capture("zoom-10").answer("").answer("");
    expected.console.capture("density").type(" ").answer("n").answer("onda.txt");
    expected.run();
    ASSERT_EQ(expected.status, exit_status::normal);

    const fs::path stream_folder = m_folder / "stream";
    fs::create_directories(stream_folder);
    std::string stream_input;
    for (const std::string& line : answers_to_the_plot) stream_input += line + "\n";
    stream_input += "10\n\n\n\nn\nonda.txt\n";  // the density plot's key wait takes an empty line
    const testing::ProgramRun stream = testing::run_numerov(stream_input, stream_folder.string());
    ASSERT_EQ(stream.status, exit_status::normal) << stream.errors;

    start();
    answer_up_to_the_plot(answers_to_the_plot);
    // Nothing of the zoom answer may be typed before its picture.
    expect_window_shows(expected.console.captured("zoom-1"), zoom_question, "zoom-1");
    answer("10");
    expect_window_shows(expected.console.captured("zoom-10"), zoom_question, "zoom-10");
    answer("");
    wait_for_text(energy_question);
    answer("");
    expect_window_shows(expected.console.captured("density"), density_heading_end, "density");
    // The density plot waits for any key.
    run_xdotool({"key", "space"});
    wait_for_text(other_question);
    answer("n");
    wait_for_text(file_question);
    answer("onda.txt");
    ASSERT_EQ(m_program->wait_exit(60s), exit_status::normal) << m_program->error_output();

    const std::string window_file = file_text(m_folder / "onda.txt");
    const std::string stream_file = file_text(stream_folder / "onda.txt");
    ASSERT_FALSE(window_file.empty()) << "no results file from the window";
    ASSERT_FALSE(stream_file.empty()) << "no results file from the stream";
    const auto [window_date, window_rest] = split_first_line(window_file);
    const auto [stream_date, stream_rest] = split_first_line(stream_file);
    const std::regex first_line(
        "[0-9]{2}-[0-9]{2}-[0-9]{4} {4}[0-9]{2}:[0-9]{2}:[0-9]{2} {6}version programa:  Feb 2004 V2\\.2");
    EXPECT_TRUE(std::regex_match(window_date, first_line)) << "|" << window_date << "|";
    EXPECT_TRUE(std::regex_match(stream_date, first_line)) << "|" << stream_date << "|";
    EXPECT_TRUE(window_rest == stream_rest) << "the window's results file differs from the stream's after line 1";
    EXPECT_EQ(std::count(window_rest.begin(), window_rest.end(), '\n'), 6 + 401);
}

// Ctrl+Break while the density plot waits: the break at the cursor, below
// the heading, and the report's own key wait.
TEST_F(PlotScreensTest, CtrlBreakAfterTheDensityPlotBreaks) {
    InProcessRun expected;
    expected.answers(answers_to_the_plot).answer("").answer("");
    expected.console.capture("density").press(KeyKind::CtrlBreak).capture("break").type(" ");
    expected.run();
    ASSERT_EQ(expected.status, exit_status::interrupted);
    const ScreenModel* break_screen = expected.console.captured("break");
    ASSERT_NE(break_screen, nullptr);
    const std::vector<std::string> expected_rows = testing::text_rows(*break_screen);
    ASSERT_TRUE(starts_with(expected_rows[1], "*Break*")) << shown(expected_rows[1]);
    ASSERT_TRUE(starts_with(expected_rows[2], acknowledgement)) << shown(expected_rows[2]);

    start();
    answer_up_to_the_plot(answers_to_the_plot);
    wait_for_text(zoom_question);
    answer("");
    wait_for_text(energy_question);
    answer("");
    expect_window_shows(expected.console.captured("density"), density_heading_end, "density");
    run_xdotool({"key", "ctrl+Pause"});
    expect_window_shows(break_screen, acknowledgement, "break");
    const std::vector<std::string> rows = picture_rows();
    ASSERT_GE(rows.size(), 3U);
    EXPECT_TRUE(starts_with(rows[1], "*Break*")) << shown(rows[1]);
    EXPECT_TRUE(starts_with(rows[2], acknowledgement)) << shown(rows[2]);
    EXPECT_EQ(press_keys_until_exit(), exit_status::interrupted) << m_program->error_output();
}

// Ctrl+C delivers a character (code 3): after the density plot it goes on
// as any key does.
TEST_F(PlotScreensTest, CtrlCAfterTheDensityPlotGoesOn) {
    start();
    answer_up_to_the_plot(answers_to_the_plot);
    wait_for_text(zoom_question);
    answer("");
    wait_for_text(energy_question);
    answer("");
    wait_for_text(density_heading_end);
    run_xdotool({"key", "ctrl+c"});
    wait_for_text(other_question);
    answer("n");
    wait_for_text(file_question);
    answer("");
    EXPECT_EQ(m_program->wait_exit(60s), exit_status::normal) << m_program->error_output();
}

}  // namespace
}  // namespace numerov
