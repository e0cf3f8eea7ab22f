// --screens through the real program on the text stream: a picture of each
// finished plot, named in the order drawn, whose pixels and palette are the
// screen of the same answers run in this process at the same point.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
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

// A picture that cannot be written is said on standard error; the dialogue
// goes on unchanged, the other pictures are saved, and the run fails.
TEST_F(ScreensTest, APictureThatCannotBeWrittenIsReportedAndTheRunFails) {
    fs::create_directory(m_folder / "shots" / expected_names[1]);  // a folder in the picture's place
    const auto plain = run_numerov(joined(answers), m_folder);
    const auto run = run_numerov(joined(answers), m_folder, {}, {"--screens", "shots"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, plain.output);
    EXPECT_EQ(run.errors, "numerov: cannot save the picture shots/" + expected_names[1] + ": Is a directory\n" +
                              saved_line(5, expected_names.front(), expected_names.back()));
    EXPECT_EQ(names_in(m_folder / "shots"), expected_names);
    EXPECT_TRUE(fs::is_directory(m_folder / "shots" / expected_names[1]));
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
