// The dialogue in English through the real driver, with scripted keys, a
// fixed clock and files in memory: the texts written out here by hand from
// the English table, the answers, numbers, statuses and results file those
// of the Spanish dialogue, and every text in the cells of its Spanish one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/program.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;
using testing::ScriptedConsole;
using testing::text_row;

struct Session {
    explicit Session(const DialogueTexts& texts = english_texts(), bool stream = true)
        : texts(texts), console(stream) {
        if (!stream) console.watch(screen);
    }
    const ScreenModel& shown() const { return console.last_screen(); }
    Session& answers(const std::vector<std::string>& lines) {
        for (const auto& line : lines) console.answer(line);
        return *this;
    }
    int run() { return status = run_program(screen, console, clock, files, texts); }
    const std::string& output() const { return console.output(); }
    std::string file(const std::string& name) const {
        const auto* record = files.file(name);
        return record ? record->bytes : std::string();
    }

    const DialogueTexts& texts;
    ScreenModel screen;
    ScriptedConsole console;
    FixedClock clock;
    MemoryFileSystem files;
    int status = -1;
};

const std::string banner =
    "Solving Schrodinger's equation by Numerov's method -variable step\n"
    "Velloran --  Feb 2004 V2.2\n"
    "\n";
const std::string q1 = "number of grid points to compute [400] ? ";
const std::string menu =
    "Choose central potential:\n"
    "1 -> Hydrogenic Z/r\n"
    "2 -> Orsenda\n"
    "3 -> Green-Sellin-Zachor\n";
const std::string radius = "Max. calculation radius=";
const std::string integration = "COMPUTING THE FUNCTION BY NUMEROV'S METHOD\n";
const std::string file_name = "name of the file to save the wave function into: [no file]? ";

std::string counter(int from, int to) {
    std::string lines;
    for (int i = from; i >= to; --i) lines += " " + std::to_string(i) + " \n";
    return lines;
}

std::vector<std::string> typical() { return {"", "1", "1", "0", "-0.5", "30", "", "", "", "n", "psi.txt"}; }

// The peak of the typical run, 0x3F3C5A30 = 0.735751152 at r = 0x3F7F74F1 =
// 0.997878134 (tools/reference/solver_reference.py), in seven digits.
TEST(EnglishDialogue, TheTypicalSession) {
    Session s;
    s.answers(typical()).run();
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.output(), banner + q1 + "\n" + menu +
                              "? 1\n"
                              "nuc. charge Z=1\n"
                              "ang. momentum L=0\n"
                              "energy= -0.5\n" +
                              radius + "30\n" + integration + counter(400, 2) +
                              "NORMALIZING THE ORBITAL, LOOKING FOR ITS MAXIMUM\n"
                              "max. value of the function  .7357512  at r= .9978781 \n"
                              "Zoom in on origin, scale factor... [no]? \n"
                              "a new value of the energy? [no]? \n"
                              "/p(r)/^2 (charge density)\n"
                              "other calculation, same potential? (s=yes) [n]? n\n" +
                              file_name + "psi.txt\n");

    // The results file is data: the same bytes as the Spanish dialogue's,
    // Spanish headings and all.
    Session spanish(spanish_texts());
    spanish.answers(typical()).run();
    ASSERT_EQ(spanish.status, 0);
    EXPECT_EQ(s.file("psi.txt"), spanish.file("psi.txt"));
    EXPECT_NE(s.file("psi.txt").find("\r\nPotencial Hidrogenoide Z/r\r\nCarga nuclear Z= 1 "), std::string::npos);
}

TEST(EnglishDialogue, EachKindAsksItsParametersAndSRepeats) {
    Session s;
    s.answers({"", "2", "3", "0.5", "1", "2", "0", "-0.5", "30", "", "", "", "s", "1", "-0.125", "30", "", "", "",
               "n", ""})
        .run();
    EXPECT_EQ(s.status, 0);
    const std::string& out = s.output();
    EXPECT_NE(out.find("? 2\nnuc. charge Z=3\nparameter A for potential=0.5\nparameter a1 for potential=1\n"
                       "parameter a2 for potential=2\nang. momentum L=0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("(s=yes) [n]? s\nang. momentum L=1\nenergy= -0.125\n" + radius + "30\n" + integration),
              std::string::npos);

    Session third;
    third.answers({"", "3", "2", "1", "0.5", "2"}).run();
    EXPECT_TRUE(third.output().ends_with("? 3\nnuc. charge Z=2\nparameter H for potential=1\n"
                                         "parameter D for potential=0.5\nNum. electrons in the atom N=2\n"
                                         "ang. momentum L=\nInput past end of file\n"))
        << third.output();
}

TEST(EnglishDialogue, RefusalsAndTheTooLargeRadius) {
    Session s;
    s.answers({"abc", "", "1", "1", "0", "-0.5", "1e39", "200", "30", "", "", "", "n", ""}).run();
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.output().find(banner + q1 + "abc\n\nRedo from start\n" + q1 + "\n" + menu), std::string::npos);
    EXPECT_NE(s.output().find(radius + "1e39\n\nOverflow\nRedo from start\n" + radius + "200\n"
                              "the maximum radius is too big\n" + radius + "30\n" + integration),
              std::string::npos);
}

// Every failure report, as the stream shows it: the messages are the
// program's own in both languages.
TEST(EnglishDialogue, EveryFailureReport) {
    struct Case {
        std::vector<std::string> answers;
        std::string ending;
        int status;
    };
    const std::string to_energy = "? 1\nnuc. charge Z=1\nang. momentum L=0\n";
    const std::vector<Case> cases = {
        {{"-1"}, banner + q1 + "-1\n\nSubscript out of range\n", 1},
        {{"", "1", "1", "0", "0.5", "30"}, to_energy + "energy= 0.5\n" + radius + "30\n\nIllegal function call\n", 1},
        {{"", "1", "1", "0", "-0.5", "0"}, radius + "0\n" + integration + " 400 \n\nOverflow\n", 1},
        {{"", "1", "1", "0", "-0.5", ""}, radius + "\n" + integration + " 400 \n\nOverflow\n", 1},
        {{"", "3", "1", "1", "0", "2", "0", "-0.5", "30"},
         "parameter D for potential=0\nNum. electrons in the atom N=2\nang. momentum L=0\nenergy= -0.5\n" + radius +
             "30\n" + integration + " 400 \n\nDivision by zero\n",
         1},
        {{"", "1"}, banner + q1 + "\n" + menu + "? 1\nnuc. charge Z=\nInput past end of file\n", 1},
        {{"", "1", "1", "0", "-0.5", "30", "", "", "", "", "nada/psi.txt"},
         file_name + "nada/psi.txt\n\nPath not found\n", 1},
    };
    for (const Case& c : cases) {
        Session s;
        s.files.refuse("nada/psi.txt", message::path_not_found);
        s.answers(c.answers).run();
        EXPECT_EQ(s.status, c.status) << c.ending;
        EXPECT_TRUE(s.output().ends_with(c.ending)) << s.output().substr(s.output().size() - std::min<std::size_t>(s.output().size(), 300));
        EXPECT_EQ(s.files.file_count(), 0u);
    }

    // Each cause a file system can give for a results file that cannot be
    // opened.
    for (const FaultMessage message : {message::bad_file_name, message::path_not_found, message::access_error,
                                       message::permission_denied, message::too_many_files, message::disk_full,
                                       message::device_io_error}) {
        Session s;
        s.files.refuse("out.txt", message);
        s.answers({"", "1", "1", "0", "-0.5", "30", "", "", "", "", "out.txt"}).run();
        EXPECT_EQ(s.status, 1) << message.text;
        EXPECT_TRUE(s.output().ends_with(file_name + "out.txt\n\n" + std::string(message.text) + "\n")) << message.text;
    }

    Session broken;
    broken.console.type("12").press(KeyKind::CtrlC);
    broken.run();
    EXPECT_EQ(broken.status, 130);
    EXPECT_EQ(broken.output(), banner + q1 + "12*Break*");
}

TEST(EnglishDialogue, TheFailureReportAndTheBreakOnTheScreen) {
    Session s(english_texts(), false);
    s.answers({"", "1", "1", "0", "0.5", "30"});
    s.console.press(KeyKind::Character, 'x');
    s.run();
    EXPECT_EQ(s.status, 1);
    // Rows: the banner (3), Q1, the menu (4), the kind, Z, L, E, Rmax.
    EXPECT_EQ(text_row(s.shown(), 9), "? 1");
    EXPECT_EQ(text_row(s.shown(), 12), "energy= 0.5");
    EXPECT_EQ(text_row(s.shown(), 13), "Max. calculation radius=30");
    EXPECT_EQ(text_row(s.shown(), 14), "");
    EXPECT_EQ(text_row(s.shown(), 15), "Illegal function call");
    EXPECT_EQ(text_row(s.shown(), 16), "");
    EXPECT_EQ(text_row(s.shown(), 17), "Hit any key to return to system");

    Session broken(english_texts(), false);
    broken.console.type("12").press(KeyKind::Home).press(KeyKind::CtrlC).press(KeyKind::Enter);
    broken.run();
    EXPECT_EQ(broken.status, 130);
    EXPECT_EQ(text_row(broken.shown(), 4), q1 + "12*Break*");
    EXPECT_EQ(text_row(broken.shown(), 5), "Hit any key to return to system");
}

// A session in the window, in each language, with the screen kept at every
// key wait: the cursor stands in the same cell at each, and past the last
// character of each Spanish row the English screen has no character and
// the same pixels, so the rows, the columns of the answers and numbers, and
// the plots are the same.
TEST(EnglishDialogue, TheScreenLayoutIsTheSpanishOne) {
    // A zoom, a new energy, a radius too large, a second calculation: every
    // question, some of them over a plot. "<key>" is the key that ends the
    // wait after the density plot.
    const std::vector<std::string> steps = {"", "1", "1", "0", "-0.5", "30", "10", "", "-0.125", "300", "40", "", "",
                                            "<key>", "s", "1", "-0.125", "40", "", "", "<key>", "n", "psi.txt"};
    auto run = [&](const DialogueTexts& texts) {
        auto s = std::make_unique<Session>(texts, false);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            s->console.capture("step " + std::to_string(i));
            if (steps[i] == "<key>") {
                s->console.press(KeyKind::Character, ' ');
            } else {
                s->console.answer(steps[i]);
            }
        }
        s->run();
        return s;
    };
    const auto spanish = run(spanish_texts());
    const auto english = run(english_texts());
    ASSERT_EQ(spanish->status, 0);
    ASSERT_EQ(english->status, 0);
    EXPECT_EQ(english->file("psi.txt"), spanish->file("psi.txt"));

    EXPECT_NE(spanish->output().find("demasiado grande"), std::string::npos);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string name = "step " + std::to_string(i) + " (" + steps[i] + ")";
        const ScreenModel* es = spanish->console.captured("step " + std::to_string(i));
        const ScreenModel* en = english->console.captured("step " + std::to_string(i));
        ASSERT_NE(es, nullptr) << name;
        ASSERT_NE(en, nullptr) << name;
        EXPECT_EQ(en->text_cursor(), es->text_cursor()) << name;
        for (int row = 1; row <= 25; ++row) {
            const std::string es_row = text_row(*es, row) + std::string(80, ' ');
            const std::string en_row = text_row(*en, row) + std::string(80, ' ');
            // Where the Spanish row's last character stands; past it the
            // row holds no Spanish text, only what a plot drew.
            const auto is_character = [](char cell) { return cell != ' ' && cell != '\0'; };
            int text_end = 0;
            for (int column = 1; column <= 80; ++column) {
                if (is_character(es_row[static_cast<std::size_t>(column - 1)])) text_end = column;
            }
            for (int column = 1; column <= 80; ++column) {
                const std::string at = name + ", row " + std::to_string(row) + ", column " + std::to_string(column);
                if (column <= text_end) continue;
                EXPECT_FALSE(is_character(en_row[static_cast<std::size_t>(column - 1)])) << at;
                int differing = 0;
                for (int y = (row - 1) * 8; y < row * 8; ++y) {
                    for (int x = (column - 1) * 8; x < column * 8; ++x) differing += en->pixel(x, y) != es->pixel(x, y);
                }
                EXPECT_EQ(differing, 0) << at;
            }
        }
    }
}

}  // namespace
}  // namespace numerov
