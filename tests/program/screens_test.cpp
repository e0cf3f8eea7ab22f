// --screens through the real program on the text stream: a picture of each
// finished plot, named in the order drawn, whose pixels and palette are the
// screen of the same answers run in this process at the same point.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/program.h"
#include "consoles/forwarding_console.h"
#include "consoles/window/screen_png.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/program_process.h"
#include "support/scripted_console.h"
#include "support/small_file_system.h"
#include "support/scratch_folder.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

// Two calculations of hydrogen 1s, 401 points: the first zoomed by 10 and by
// 2.5, the second (E = -0.125) not zoomed; no file saved.
const std::vector<std::string> answers = {"", "1", "1", "0", "-0.5", "30", "10", "2.5", "", "", "",
                                          "s", "0", "-0.125", "30", "", "", "", "n", ""};
const std::vector<std::string> expected_names = {
    "numerov-0001-calc01-radial-zoom1.png", "numerov-0002-calc01-radial-zoom10.png",
    "numerov-0003-calc01-radial-zoom2.5.png", "numerov-0004-calc01-density.png",
    "numerov-0005-calc02-radial-zoom1.png", "numerov-0006-calc02-density.png"};

// The line that says where the pictures went.
std::string saved_line(int count, const std::string& first, const std::string& last) {
    return "numerov: " + std::to_string(count) + " pictures saved in shots: " + first + " to " + last + "\n";
}
const std::string all_saved = saved_line(6, expected_names.front(), expected_names.back());

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The scripted console with a copy of the screen at every finished plot.
class PlotCopies final : public ForwardingConsole {
public:
    PlotCopies(testing::ScriptedConsole& inner, const ScreenModel& screen) : ForwardingConsole(inner), m_screen(screen) {}
    std::vector<ScreenModel> copies;

    void plot_finished(const FinishedPlot&) override { copies.push_back(m_screen); }

private:
    const ScreenModel& m_screen;
};

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scratch.made());
        m_folder = m_scratch.path();
        fs::create_directory(m_folder / "shots");
    }
    testing::ScratchFolder m_scratch{"screens"};
    fs::path m_folder;
};

TEST_F(ScreensTest, EachFinishedPlotIsSavedAsTheScreenShowsIt) {
    ScreenModel screen;
    testing::ScriptedConsole scripted(true);
    for (const auto& line : answers) scripted.answer(line);
    PlotCopies console(scripted, screen);
    testing::FixedClock clock;
    testing::MemoryFileSystem files;
    ASSERT_EQ(run_program(screen, console, clock, files), exit_status::normal);
    ASSERT_EQ(console.copies.size(), expected_names.size());

    const auto plain = run_numerov(joined(answers), m_folder);
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, all_saved);
    EXPECT_EQ(run.output, plain.output);  // the dialogue is the same
    ASSERT_EQ(names_in(m_folder / "shots"), expected_names);

    std::vector<testing::PaletteImage> pictures;
    for (std::size_t i = 0; i < expected_names.size(); ++i) {
        testing::PaletteImage picture;
        std::string error;
        ASSERT_TRUE(testing::read_palette_png(m_folder / "shots" / expected_names[i], picture, error)) << error;
        // The window's shape: each screen pixel a block of 2 x 4 or 2 x 5.
        EXPECT_EQ(picture.width, 1280);
        EXPECT_EQ(picture.height, 960);
        const ScreenModel& expected = console.copies[i];
        std::vector<Rgb> palette(expected.palette().begin(), expected.palette().end());
        EXPECT_EQ(picture.palette, palette) << expected_names[i];
        ScreenModel seen;
        std::string why;
        ASSERT_TRUE(testing::load_screen(picture, seen, &why)) << expected_names[i] << ": " << why;
        EXPECT_TRUE(seen.pixels() == expected.pixels()) << expected_names[i] << " is not the screen at that plot";
        pictures.push_back(std::move(picture));
    }
    // The zooms draw different pictures, and so do the two calculations.
    EXPECT_NE(pictures[0].indices, pictures[1].indices);
    EXPECT_NE(pictures[1].indices, pictures[2].indices);
    EXPECT_NE(pictures[0].indices, pictures[4].indices);
    EXPECT_NE(pictures[3].indices, pictures[5].indices);
}

// Asked for, the raw screen is saved beside each picture, pixel for pixel;
// "0" asks for none.
TEST_F(ScreensTest, RawScreensAreSavedBesideThePicturesWhenAsked) {
    ScreenModel screen;
    testing::ScriptedConsole scripted(true);
    for (const auto& line : answers) scripted.answer(line);
    PlotCopies console(scripted, screen);
    testing::FixedClock clock;
    testing::MemoryFileSystem files;
    ASSERT_EQ(run_program(screen, console, clock, files), exit_status::normal);

    const auto run = run_numerov(joined(answers), m_folder, {"env", "NUMEROV_RAW_SCREENSHOTS=1"},
                                 {"--screens", "shots"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, all_saved);
    std::vector<std::string> wanted;
    for (const std::string& name : expected_names) {
        wanted.push_back(name);
        wanted.push_back(name.substr(0, name.size() - 4) + "-raw.png");
    }
    std::sort(wanted.begin(), wanted.end());
    ASSERT_EQ(names_in(m_folder / "shots"), wanted);
    for (std::size_t i = 0; i < expected_names.size(); ++i) {
        const std::string name = expected_names[i].substr(0, expected_names[i].size() - 4) + "-raw.png";
        testing::PaletteImage picture;
        std::string error;
        ASSERT_TRUE(testing::read_palette_png(m_folder / "shots" / name, picture, error)) << error;
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 200);
        const ScreenModel& expected = console.copies[i];
        EXPECT_TRUE(picture.indices == std::vector<std::uint8_t>(expected.pixels().begin(), expected.pixels().end()))
            << name << " is not the screen at that plot";
    }

    fs::remove_all(m_folder / "shots");
    fs::create_directory(m_folder / "shots");
    const auto declined = run_numerov(joined(answers), m_folder, {"env", "NUMEROV_RAW_SCREENSHOTS=0"},
                                      {"--screens", "shots"});
    EXPECT_EQ(declined.status, 0);
    EXPECT_EQ(names_in(m_folder / "shots"), expected_names);
}

// A picture that cannot be written (a full disk) is said on standard error;
// the dialogue goes on unchanged, and the run fails.
TEST_F(ScreensTest, APictureThatCannotBeWrittenIsReportedAndTheRunFails) {
    testing::SmallFileSystem disk((m_folder / "shots").string(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    ASSERT_TRUE(disk.fill_leaving(0));
    const auto plain = run_numerov(joined(answers), m_folder);
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, plain.output);
    EXPECT_TRUE(run.errors.starts_with("numerov: cannot save the picture shots/" + expected_names[0] +
                                       ": No space left on device\n"))
        << run.errors;
}

// A name that something else took meanwhile (here a folder) is passed over:
// the picture takes the next number, and the other pictures follow it.
TEST_F(ScreensTest, ATakenNameIsPassedOver) {
    fs::create_directory(m_folder / "shots" / expected_names[1]);
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::is_directory(m_folder / "shots" / expected_names[1]));
    std::vector<std::string> names = names_in(m_folder / "shots");
    ASSERT_EQ(names.size(), expected_names.size() + 1);
    // Past the taken number, each picture's name with the number one higher.
    for (std::size_t i = 2; i < names.size(); ++i) {
        EXPECT_EQ(names[i].substr(12), expected_names[i - 1].substr(12)) << names[i];
        EXPECT_EQ(std::stoi(names[i].substr(8, 4)), static_cast<int>(i) + 1) << names[i];
    }
    EXPECT_EQ(run.errors, saved_line(6, expected_names.front(), names.back()));
}

// A second run into the same folder goes on after the pictures there and
// replaces none of them; a folder or another file that only looks like a
// picture does not count.
TEST_F(ScreensTest, ASecondRunGoesOnAfterThePicturesThere) {
    const std::vector<std::string> first = {"", "1", "1", "0", "-0.5", "30", "", "", "", "n", ""};
    fs::create_directory(m_folder / "shots" / "numerov-0100-calc01-density.png");
    std::ofstream(m_folder / "shots" / "numerov-0200-notes.txt") << "not a picture\n";
    const auto run = run_numerov(joined(first), m_folder, {}, {"--screens", "shots"});
    ASSERT_EQ(run.status, 0);
    const auto again = run_numerov(joined(first), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.errors,
              saved_line(2, "numerov-0003-calc01-radial-zoom1.png", "numerov-0004-calc01-density.png"));
    EXPECT_EQ(names_in(m_folder / "shots"),
              (std::vector<std::string>{"numerov-0001-calc01-radial-zoom1.png", "numerov-0002-calc01-density.png",
                                        "numerov-0003-calc01-radial-zoom1.png", "numerov-0004-calc01-density.png",
                                        "numerov-0100-calc01-density.png", "numerov-0200-notes.txt"}));
    EXPECT_EQ(fs::file_size(m_folder / "shots" / "numerov-0001-calc01-radial-zoom1.png"),
              fs::file_size(m_folder / "shots" / "numerov-0003-calc01-radial-zoom1.png"));
}

// Runs beside each other into one folder keep every picture: each takes its
// own numbers (the raw pictures beside them too), every file is a whole PNG,
// and each run says its six.
TEST_F(ScreensTest, RunsBesideEachOtherKeepEveryPicture) {
    constexpr int runs = 4;
    std::vector<testing::ProgramRun> results(runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < runs; ++i) {
        threads.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] = run_numerov(
                joined(answers), m_folder, {"env", "NUMEROV_RAW_SCREENSHOTS=1"}, {"--screens", "shots"});
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& run : results) {
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("numerov: 6 pictures saved in shots: ")) << run.errors;
    }
    const std::vector<std::string> names = names_in(m_folder / "shots");
    ASSERT_EQ(names.size(), 2U * runs * expected_names.size());
    std::vector<int> numbers;
    for (const std::string& name : names) {
        testing::PaletteImage picture;
        std::string error;
        EXPECT_TRUE(testing::read_palette_png(m_folder / "shots" / name, picture, error)) << name << ": " << error;
        const bool raw = name.ends_with("-raw.png");
        EXPECT_EQ(picture.width, raw ? 640 : 1280) << name;
        if (!raw) {
            numbers.push_back(std::stoi(name.substr(8, 4)));
            EXPECT_TRUE(fs::exists(m_folder / "shots" / (name.substr(0, name.size() - 4) + "-raw.png"))) << name;
        }
    }
    std::vector<int> each_once(runs * expected_names.size());
    for (std::size_t i = 0; i < each_once.size(); ++i) each_once[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(numbers, each_once) << "every number taken once, the names sorting in number order";
}

// The numbers have four digits, so that the names sort in number order; a
// larger number in the folder is not one of these names (and cannot make the
// count overflow), and past 9999 a picture is refused in one line. The
// folder's name is written with its control characters escaped, as the
// refusal of the command line writes them.
TEST_F(ScreensTest, NumbersStopAt9999AndTheFolderIsEscaped) {
    const std::string folder = "shots\x1b]2;TITLE\x07";
    fs::create_directory(m_folder / folder);
    for (const char* name : {"numerov-2147483647-calc01-density.png", "numerov-99999-calc01-density.png",
                             "numerov-9998-calc01-density.png"}) {
        std::ofstream(m_folder / folder / name) << "not really a picture\n";
    }
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", folder});
    EXPECT_EQ(run.status, 1);
    const std::string shown = "shots\\x1B]2;TITLE\\x07";
    std::string said;
    for (std::size_t i = 1; i < expected_names.size(); ++i) {
        said += "numerov: cannot save the picture in " + shown + ": the numbers up to 9999 are taken\n";
    }
    said += "numerov: 1 picture saved in " + shown + ": numerov-9999-calc01-radial-zoom1.png\n";
    EXPECT_EQ(run.errors, said);
    EXPECT_TRUE(fs::exists(m_folder / folder / "numerov-9999-calc01-radial-zoom1.png"));
}

// A picture that cannot be written names its file with the folder's control
// characters escaped.
TEST_F(ScreensTest, AFailedPictureNamesItsFileEscaped) {
    const std::string folder = "shots\x1b]2;TITLE\x07";
    testing::SmallFileSystem disk((m_folder / folder).string(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    ASSERT_TRUE(disk.fill_leaving(0));
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.starts_with("numerov: cannot save the picture shots\\x1B]2;TITLE\\x07/" +
                                       expected_names[0] + ": No space left on device\n"))
        << run.errors;
    EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
}

// A full disk (a full tmpfs): one line for each picture, without libpng's
// own complaint, and no picture left under any name.
TEST_F(ScreensTest, AFullDiskIsOneLine) {
    testing::SmallFileSystem disk((m_folder / "shots").string(), 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    ASSERT_TRUE(disk.fill_leaving(0));
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(run.status, 1);
    std::string said;
    for (const std::string& name : expected_names) {
        said += "numerov: cannot save the picture shots/" + name + ": No space left on device\n";
    }
    EXPECT_EQ(run.errors, said);
    EXPECT_EQ(names_in(m_folder / "shots"), std::vector<std::string>{"filler"});
}

}  // namespace
}  // namespace numerov
