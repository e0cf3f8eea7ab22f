// The real program in a terminal (libvterm on a pseudo-terminal, no
// display): the typical session typed key by key, each question's cells and
// colours compared with the screen of the same answers run in this process;
// and the terminal as it was before (modes, main screen, cursor) after every
// way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/program.h"
#include "consoles/terminal/terminal_test_fixture.h"
#include "consoles/terminal/vterm_program.h"
#include "consoles/window/screen_png.h"
#include "screen/screen_model.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"
#include "text/cp437.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::VtermLaunch;
using testing::VtermProgram;

using testing::generous;
using testing::acknowledgement;

const std::vector<std::string> answers_to_the_plot = {"", "1", "1", "0", "-0.5", "30"};

fs::path fresh_folder() { return testing::fresh_test_folder("terminal"); }

// The standard colours of the screen's palette as the 16 SGR colours number
// them: colour n is intensity, red, green, blue from the top bit down, where
// the terminal's index has blue and red swapped (1 red, 4 blue).
int sgr_index_of(int colour) {
    const int intensity = colour & 8, red = colour & 4, green = colour & 2, blue = colour & 1;
    return intensity | (red ? 1 : 0) | green | (blue ? 4 : 0);
}

// The colour number the cell's glyph is drawn in: its one colour besides 0.
int glyph_colour(const ScreenModel& screen, int row, int column) {
    for (int y = 0; y < ScreenModel::cell_px; ++y) {
        for (int x = 0; x < ScreenModel::cell_px; ++x) {
            const int colour = screen.pixel((column - 1) * ScreenModel::cell_px + x, (row - 1) * ScreenModel::cell_px + y);
            if (colour != 0) return colour;
        }
    }
    return 0;
}

bool has_lit_pixel(const ScreenModel& screen, int row, int column) { return glyph_colour(screen, row, column) != 0; }

enum class Colours { TrueColour, Sixteen };

// What the terminal shows differently from `expected` (empty: nothing). A text
// cell shows its character in its colour over colour 0; a cell of graphics
// shows a block or braille character, or a blank, that is not all colour 0.
std::string differences(const VtermProgram& terminal, const ScreenModel& expected, Colours colours) {
    std::ostringstream report;
    const auto& palette = expected.palette();
    int count = 0;
    auto rgb_of = [](VTermColor colour) { return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue}; };
    auto colour_matches = [&](const VTermColor& shown, int colour) {
        if (colours == Colours::Sixteen) {
            // The palette entry is one of the standard colours; its number
            // gives the terminal's index.
            const Rgb wanted = palette[static_cast<std::size_t>(colour)];
            for (int standard = 0; standard < 16; ++standard) {
                if (standard_colours[static_cast<std::size_t>(standard)] == wanted) {
                    return VTERM_COLOR_IS_INDEXED(&shown) && shown.indexed.idx == sgr_index_of(standard);
                }
            }
            return false;
        }
        return VTERM_COLOR_IS_RGB(&shown) && rgb_of(shown) == palette[static_cast<std::size_t>(colour)];
    };
    auto note = [&](int row, int column, const std::string& what) {
        if (++count <= 8) report << "row " << row << " column " << column << ": " << what << "\n";
    };
    for (int row = 1; row <= ScreenModel::text_rows; ++row) {
        std::string text = testing::text_row(expected, row);
        text.resize(ScreenModel::text_columns, ' ');
        for (int column = 1; column <= ScreenModel::text_columns; ++column) {
            const VTermScreenCell cell = terminal.cell(row, column);
            const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]);
            if (code == 0) {
                const bool block = shown == U' ' || (shown >= 0x2580 && shown <= 0x259F) ||
                                   (shown >= 0x2800 && shown <= 0x28FF);
                if (!block) note(row, column, "graphics shown as U+" + std::to_string(shown));
                if (has_lit_pixel(expected, row, column) && colour_matches(cell.bg, 0) &&
                    (shown == U' ' || colour_matches(cell.fg, 0))) {
                    note(row, column, "graphics shown as a blank");
                }
                continue;
            }
            if (shown != unicode_of_cp437(code)) {
                note(row, column, "U+" + std::to_string(shown) + " instead of U+" + std::to_string(unicode_of_cp437(code)));
                continue;
            }
            if (!colour_matches(cell.bg, 0)) note(row, column, "background not colour 0");
            if (code != ' ' && !colour_matches(cell.fg, glyph_colour(expected, row, column))) {
                note(row, column, "foreground not colour " + std::to_string(glyph_colour(expected, row, column)));
            }
        }
    }
    if (count > 0) {
        report << count << " cells differ; the terminal shows:\n";
        for (const std::string& row : terminal.rows_text()) report << row << "\n";
    }
    return report.str();
}

// The same answers in this process, the screen kept at each question.
struct InProcessRun {
    ScreenModel screen;
    testing::ScriptedConsole console{false};
    testing::MemoryFileSystem files;
    testing::FixedClock clock;
    int status = -1;
    InProcessRun() { console.watch(screen); }
};

// The keys that `typed` gives, worked by hand from the terminals' tables:
// the escape sequences these tests type, Enter, and ASCII characters.
void queue_keys(testing::ScriptedConsole& console, std::string_view typed) {
    const std::pair<std::string_view, KeyKind> sequences[] = {
        {"\x1b[D", KeyKind::Left},   {"\x1b[C", KeyKind::Right}, {"\x1b[H", KeyKind::Home},
        {"\x1bOF", KeyKind::End},    {"\x1b[3~", KeyKind::Delete}, {"\x1b[2~", KeyKind::Insert},
        {"\r", KeyKind::Enter},       {"\x7f", KeyKind::Backspace},
    };
    while (!typed.empty()) {
        bool found = false;
        for (const auto& [bytes, kind] : sequences) {
            if (typed.starts_with(bytes)) {
                console.press(kind);
                typed.remove_prefix(bytes.size());
                found = true;
                break;
            }
        }
        if (found) continue;
        console.type(typed.substr(0, 1));
        typed.remove_prefix(1);
    }
}

// One step of a session: where the program waits, and what is typed there.
struct Step {
    std::string name;
    std::string typed;  // in UTF-8 for the terminal; "\r" is Enter
    // The wait drops what was typed during the pause before it (the failure
    // report, the density plot): the key is typed again until it is taken.
    bool typed_again = false;
};

void type_keys(VtermProgram& terminal, std::string_view typed) {
    while (!typed.empty()) {
        std::size_t length = 1;
        if (typed[0] == '\x1b') {
            const std::size_t end = typed.find_first_of("~ABCDFHPQRS", 2);
            length = end == std::string_view::npos ? typed.size() : end + 1;
        }
        terminal.type(typed.substr(0, length));
        typed.remove_prefix(length);
    }
}

class TerminalProgramTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = fresh_folder(); }

    // The terminal as it was before the program: the same modes, the main
    // screen with the shell's line, the cursor shown below it.
    static void expect_put_back(const VtermProgram& terminal) {
        EXPECT_TRUE(testing::same_modes(terminal.modes(), terminal.modes_before())) << "terminal modes not restored";
        EXPECT_FALSE(terminal.alternate_screen()) << "still on the alternate screen";
        EXPECT_TRUE(terminal.cursor_visible()) << "cursor left hidden";
        EXPECT_EQ(terminal.row_text(1).substr(0, 31), "user@host:~$ numerov --terminal");
        EXPECT_EQ(terminal.cursor().row, 1);
        EXPECT_EQ(terminal.cursor().col, 0);
    }

    // Runs `steps` in this process and in the terminal; at each step the
    // terminal must come to show the in-process screen.
    void run_session(const std::vector<Step>& steps, const VtermLaunch& launch, Colours colours, int expected_status) {
        InProcessRun expected;
        for (const Step& step : steps) {
            expected.console.capture(step.name);
            queue_keys(expected.console, step.typed);
        }
        expected.status = run_program(expected.screen, expected.console, expected.clock, expected.files);
        ASSERT_EQ(expected.status, expected_status);

        VtermProgram terminal(m_folder, launch);
        ASSERT_TRUE(terminal.started());
        for (const Step& step : steps) {
            const ScreenModel* screen = expected.console.captured(step.name);
            ASSERT_NE(screen, nullptr) << step.name;
            const TextCursor mark = screen->text_cursor();
            // A frame may arrive in pieces: its cells before the cursor it
            // shows at its end.
            const bool same = terminal.wait_for(
                [&] {
                    return differences(terminal, *screen, colours).empty() && terminal.cursor_visible() &&
                           terminal.cursor().row + 1 == mark.row;
                },
                generous);
            ASSERT_TRUE(same || differences(terminal, *screen, colours).empty())
                << "at " << step.name << ":\n" << differences(terminal, *screen, colours) << terminal.error_output();
            EXPECT_TRUE(terminal.alternate_screen());
            EXPECT_TRUE(terminal.cursor_visible()) << step.name;
            EXPECT_EQ(terminal.cursor().row + 1, mark.row) << step.name;
            EXPECT_EQ(terminal.cursor().col + 1, std::min(mark.column, ScreenModel::text_columns)) << step.name;
            // Key by key, as a person types; an escape sequence comes whole.
            type_keys(terminal, step.typed);
            for (int attempt = 0; step.typed_again && attempt < 20; ++attempt) {
                if (terminal.wait_for([&] { return !differences(terminal, *screen, colours).empty(); }, 1s)) break;
                type_keys(terminal, step.typed);
            }
        }
        EXPECT_EQ(terminal.wait_exit(generous), expected_status) << terminal.error_output();
        expect_put_back(terminal);
    }

    // The acknowledgement drops keys typed during its pause: a key each
    // second until the program ends.
    static std::optional<int> press_keys_until_exit(VtermProgram& terminal) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            terminal.type(" ");
            if (const auto status = terminal.wait_exit(1s)) return status;
        }
        return std::nullopt;
    }

    // Starts the program and waits for its first question.
    void start(VtermProgram& terminal) {
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? ", generous))
            << terminal.error_output();
        EXPECT_TRUE(terminal.alternate_screen());
        EXPECT_FALSE(testing::same_modes(terminal.modes(), terminal.modes_before())) << "not in raw mode";
        EXPECT_EQ(terminal.modes().c_lflag & ECHO, 0U);
        EXPECT_EQ(terminal.modes().c_lflag & ICANON, 0U);
    }

    fs::path m_folder;
};

std::vector<Step> typical_steps() {
    return {{"points", "\r"},
            {"kind", "1\r"},
            {"charge", "1\r"},
            {"angular", "0\r"},
            {"energy", "-0.5\r"},
            {"radius", "30\r"},
            {"zoom", "\r"},
            {"new energy", "\r"},
            {"density", " ", true},
            {"other", "\r"},
            {"file", "onda.txt\r"}};
}

TEST_F(TerminalProgramTest, TypicalSessionInTrueColour) {
    run_session(typical_steps(), VtermLaunch{}, Colours::TrueColour, exit_status::normal);
    std::ifstream results(m_folder / "onda.txt", std::ios::binary);
    ASSERT_TRUE(results) << "no results file";
    int lines = 0;
    for (std::string line; std::getline(results, line);) ++lines;
    EXPECT_EQ(lines, 7 + 401);
}

TEST_F(TerminalProgramTest, TypicalSessionInSixteenColours) {
    VtermLaunch launch;
    launch.environment = {{"TERM", "xterm"}, {"COLORTERM", ""}};
    run_session(typical_steps(), launch, Colours::Sixteen, exit_status::normal);
}

// A zoom of 4 and a second energy: the zoomed plot, then the new energy's.
TEST_F(TerminalProgramTest, ZoomAndSecondEnergy) {
    run_session({{"points", "\r"},
                 {"kind", "1\r"},
                 {"charge", "1\r"},
                 {"angular", "0\r"},
                 {"energy", "-0.5\r"},
                 {"radius", "30\r"},
                 {"zoom", "4\r"},
                 {"zoom again", "\r"},
                 {"new energy", "-0.4\r"},
                 {"radius 2", "30\r"},
                 {"zoom 2", "\r"},
                 {"new energy 2", "\r"},
                 {"density", "x", true},
                 {"other", "n\r"},
                 {"file", "\r"}},
                VtermLaunch{}, Colours::TrueColour, exit_status::normal);
}

// The editing keys from their escape sequences: typed "13", Left, Left,
// Del (the 1 goes), End, "2", Home, Ins, "4": the answer reads 432.
TEST_F(TerminalProgramTest, EditingKeysFromEscapeSequences) {
    run_session({{"points", "13\x1b[D\x1b[D\x1b[3~\x1bOF" "2\x1b[H\x1b[2~4\r"},
                 {"kind", "1\r"},
                 {"charge", "1\r"},
                 {"angular", "0\r"},
                 {"energy", "-0.5\r"},
                 {"radius", "0\r"},
                 {"report", " ", true}},
                VtermLaunch{}, Colours::TrueColour, exit_status::failure);
}

// Replies a terminal may send at any time, typed while the first question
// waits (plain xterm's 35-byte device attributes, the secondary ones, the
// graphics limit, the kitty answer, a string of 5000 bytes): none of them
// is typed into the answer, and the keys after them are.
TEST_F(TerminalProgramTest, TerminalRepliesAreNeverTyped) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
    terminal.type("\x1b[>41;379;0c\x1b[?2;0;1000;1000S\x1b_Gi=31;OK\x1b\\");
    terminal.type("\x1b]0;" + std::string(5000, 'x') + "\x1b\\");
    terminal.type("1\x1b[?2026;0$y2");
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_TRUE(terminal.shows("numero de puntos para el calculo [400] ? 12*Break*"));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
    expect_put_back(terminal);
}

// A computation fault: the report, a key, the failure status.
TEST_F(TerminalProgramTest, FailureReportThenKeyRestoresTheTerminal) {
    run_session({{"points", "\r"},
                 {"kind", "1\r"},
                 {"charge", "1\r"},
                 {"angular", "0\r"},
                 {"energy", "-0.5\r"},
                 {"radius", "0\r"},
                 {"report", "q", true}},
                VtermLaunch{}, Colours::TrueColour, exit_status::failure);
}

TEST_F(TerminalProgramTest, CtrlCBreaksAsInTheWindow) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("12");
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_TRUE(terminal.shows("numero de puntos para el calculo [400] ? 12*Break*"));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
    expect_put_back(terminal);
}

// Signals sent while the program waits for an answer.
TEST_F(TerminalProgramTest, QuitSignalsPutTheTerminalBack) {
    struct Case {
        int signal_number;
        int status;  // the exit status, or 128 + the signal that ended it
    };
    const Case cases[] = {
        {SIGTERM, exit_status::terminated},
        {SIGINT, exit_status::interrupted},
        {SIGHUP, 128 + SIGHUP},
        {SIGQUIT, 128 + SIGQUIT},
        {SIGABRT, 128 + SIGABRT},
        {SIGSEGV, 128 + SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        VtermProgram terminal(m_folder);
        start(terminal);
        terminal.type("1");
        ASSERT_TRUE(terminal.wait_for_text("[400] ? 1", generous));
        kill(terminal.pid(), c.signal_number);
        const std::optional<int> status = terminal.wait_exit(generous);
        ASSERT_TRUE(status.has_value());
        if (c.signal_number == SIGHUP) {
            // Ended by the signal, or by the program itself as for SIGTERM.
            EXPECT_TRUE(*status == c.status || *status == 129) << *status;
        } else {
            EXPECT_EQ(*status, c.status);
        }
        expect_put_back(terminal);
    }
}

// Ctrl+Z: the terminal as it was while the program is stopped; on SIGCONT
// (the shell's fg) raw mode and the whole screen again, and the answer goes on.
TEST_F(TerminalProgramTest, SuspendPutsTheTerminalBackAndContinueRedraws) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("12");
    ASSERT_TRUE(terminal.wait_for_text("[400] ? 12", generous));
    terminal.type("\x1a");
    ASSERT_TRUE(terminal.wait_stopped(generous));
    ASSERT_TRUE(terminal.wait_for([&] { return !terminal.alternate_screen(); }, generous));
    expect_put_back(terminal);

    kill(terminal.pid(), SIGCONT);
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? 12", generous));
    EXPECT_TRUE(terminal.alternate_screen());
    EXPECT_EQ(terminal.modes().c_lflag & ECHO, 0U);
    terminal.type("\r");
    EXPECT_TRUE(terminal.wait_for_text("3 -> de Green-Sellin-Zachor", generous));
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
    expect_put_back(terminal);
}

// Too small: one centred line saying so; brought to size, the whole screen.
TEST_F(TerminalProgramTest, TooSmallSaysSoAndResizeRedraws) {
    VtermLaunch launch;
    launch.columns = 60;
    launch.rows = 20;
    VtermProgram terminal(m_folder, launch);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for_text("80 x 20", generous)) << terminal.error_output();
    int message_rows = 0, message_row = 0;
    for (int row = 1; row <= terminal.rows(); ++row) {
        if (terminal.row_text(row).find_first_not_of(' ') != std::string::npos) {
            ++message_rows;
            message_row = row;
        }
    }
    EXPECT_EQ(message_rows, 1);
    EXPECT_EQ(message_row, 10);
    const std::string line = terminal.row_text(message_row);
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    EXPECT_LE(std::abs(static_cast<int>(first) - static_cast<int>(line.size() - 1 - last)), 1) << line;

    terminal.resize(100, 30);
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? ", generous));
    EXPECT_FALSE(terminal.shows("80 x 20"));
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
}

// Pixel sizes that make no sense, from the terminal's size or its answer to
// CSI 14 t, in a terminal that says it draws sixels: the program shows
// characters, and ends as asked.
TEST_F(TerminalProgramTest, PixelSizesThatMakeNoSenseGiveCharacters) {
    struct Case {
        const char* name;
        int width_px, height_px;  // TIOCGWINSZ
        std::string replies;
    };
    const std::string sixels = "\x1b[?62;4c";
    const Case cases[] = {
        {"TIOCGWINSZ 99 x 39", 99, 39, sixels},
        {"TIOCGWINSZ 1 x 1", 1, 1, sixels},
        {"TIOCGWINSZ 65535 x 65535", 65535, 65535, sixels},
        {"CSI 14 t 10 x 10", 0, 0, "\x1b[4;10;10t" + sixels},
        {"CSI 14 t 100000 x 100000", 0, 0, "\x1b[4;100000;100000t" + sixels},
        {"CSI 14 t 0 x 0", 0, 0, "\x1b[4;0;0t" + sixels},
        {"no pixels at all", 0, 0, sixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VtermLaunch launch;
        launch.columns = 100;
        launch.rows = 40;
        launch.width_px = c.width_px;
        launch.height_px = c.height_px;
        launch.replies = c.replies;
        VtermProgram terminal(m_folder, launch);
        start(terminal);
        if (HasFatalFailure()) return;
        // A resize takes the size again and draws again.
        terminal.resize(100, 40);
        terminal.type("\x03");
        ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous)) << terminal.error_output();
        EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted) << terminal.error_output();
        expect_put_back(terminal);
    }
}

// A terminal that does not know its size (0 x 0) is taken as 80 x 25.
TEST_F(TerminalProgramTest, AnUnknownSizeIsTheScreensSize) {
    VtermLaunch launch;
    launch.size_unknown = true;
    VtermProgram terminal(m_folder, launch);
    start(terminal);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(terminal.shows("Solucion"));
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
}

// TERM=dumb: the text stream on the terminal, never the alternate screen.
TEST_F(TerminalProgramTest, ADumbTerminalGetsTheStream) {
    VtermLaunch launch;
    launch.arguments = {};
    launch.environment = {{"TERM", "dumb"}, {"COLORTERM", ""}};
    VtermProgram terminal(m_folder, launch);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ?", generous)) << terminal.error_output();
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_NE(terminal.output().find("numero de puntos"), std::string::npos);
    EXPECT_EQ(terminal.output().find("\x1b[?1049h"), std::string::npos);
}

// The first screen row a terminal of `rows` rows shows (the rule of
// terminal_sizing.h, worked independently): while an answer is asked for,
// rows 1 to `rows` until the cursor passes the last of them, then the rows
// that end with the cursor's; while the program waits after the density
// plot, the rows that end with the screen's last.
int first_row_in_view(int rows, int cursor_row, bool waiting_after_plot) {
    if (rows >= ScreenModel::text_rows) return 1;
    if (waiting_after_plot) return ScreenModel::text_rows - rows + 1;
    return cursor_row <= rows ? 1 : cursor_row - rows + 1;
}

// What the first `rows` rows of the terminal show differently from the
// screen's rows in view (empty: nothing): each text cell its character
// (the cursor's block, which blinks, left out), each cell the plots draw in
// not blank; and the cursor on its row where that row is in view, hidden
// where it is not.
std::string view_differences(const VtermProgram& terminal, const ScreenModel& screen, int rows, bool waiting) {
    const int cursor_row = screen.text_cursor().row;
    const int first = first_row_in_view(rows, cursor_row, waiting);
    const int last = std::min(ScreenModel::text_rows, first + rows - 1);
    std::ostringstream report;
    int count = 0;
    for (int row = first; row <= last; ++row) {
        std::string text = testing::text_row(screen, row);
        text.resize(ScreenModel::text_columns, ' ');
        for (int column = 1; column <= ScreenModel::text_columns; ++column) {
            const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]);
            const VTermScreenCell cell = terminal.cell(row - first + 1, column);
            const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            const bool ok = code == 219 || (code != 0 ? shown == unicode_of_cp437(code)
                                                      : !has_lit_pixel(screen, row, column) ||
                                                            (shown != U' ' && shown != 0x2800));
            if (!ok && ++count <= 8) report << "screen row " << row << " column " << column << "\n";
        }
    }
    const bool in_view = cursor_row >= first && cursor_row <= last;
    if (in_view && terminal.cursor().row + first != cursor_row) {
        report << "cursor on terminal row " << terminal.cursor().row + 1 << ", not " << cursor_row - first + 1 << "\n";
        ++count;
    }
    // Out of view, a cursor shown anywhere would be in the wrong place.
    if (!in_view && terminal.cursor_visible()) {
        report << "cursor shown on terminal row " << terminal.cursor().row + 1 << ", its row out of view\n";
        ++count;
    }
    if (count == 0) return {};
    report << "rows " << first << "-" << last << " in view; the terminal shows:\n";
    for (int row = 1; row <= terminal.rows(); ++row) report << terminal.row_text(row) << "\n";
    return report.str();
}

// The typical session on a terminal whose first `rows` rows are the
// program's (a multiplexer's status line may follow): at each step the rows
// in view. The results file is written.
void expect_view_follows(VtermProgram& terminal, int rows, const fs::path& folder) {
    const std::vector<Step> steps = typical_steps();
    InProcessRun expected;
    for (const Step& step : steps) {
        expected.console.capture(step.name);
        queue_keys(expected.console, step.typed);
    }
    ASSERT_EQ(run_program(expected.screen, expected.console, expected.clock, expected.files), exit_status::normal);
    ASSERT_TRUE(terminal.started());
    for (const Step& step : steps) {
        const ScreenModel* screen = expected.console.captured(step.name);
        ASSERT_NE(screen, nullptr);
        const bool waiting = step.name == "density";
        const bool shown =
            terminal.wait_for([&] { return view_differences(terminal, *screen, rows, waiting).empty(); }, generous);
        ASSERT_TRUE(shown) << "at " << step.name << ", " << rows << " rows:\n"
                           << view_differences(terminal, *screen, rows, waiting) << terminal.error_output();
        type_keys(terminal, step.typed);
        for (int attempt = 0; step.typed_again && attempt < 20; ++attempt) {
            if (terminal.wait_for([&] { return !view_differences(terminal, *screen, rows, waiting).empty(); }, 1s)) {
                break;
            }
            type_keys(terminal, step.typed);
        }
    }
    EXPECT_TRUE(terminal.wait_for([&] { return fs::exists(folder / "onda.txt"); }, generous)) << "no results file";
}

// Fewer rows than the screen's 25, down to the smallest: the rows that hold
// the cursor, the question row always in view; the density plot's last
// rows (its r axis) while the program waits after it.
TEST_F(TerminalProgramTest, FewerRowsShowTheRowsWithTheCursor) {
    for (const int rows : {24, 23, 20}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        VtermLaunch launch;
        launch.rows = rows;
        VtermProgram terminal(m_folder, launch);
        expect_view_follows(terminal, rows, m_folder);
        if (HasFatalFailure()) return;
        EXPECT_EQ(terminal.wait_exit(generous), exit_status::normal) << terminal.error_output();
        fs::remove(m_folder / "onda.txt");
    }
}

// Below the smallest, the line that says so.
TEST_F(TerminalProgramTest, NineteenRowsAreTooSmall) {
    VtermLaunch launch;
    launch.rows = 19;
    VtermProgram terminal(m_folder, launch);
    ASSERT_TRUE(terminal.started());
    EXPECT_TRUE(terminal.wait_for_text("needs a terminal of at least 80 x 20 characters; this one has 80 x 19", generous))
        << terminal.error_output();
}

// tmux and GNU screen as their users start them, attached in a terminal of
// 80 x 24: tmux's status line leaves the pane 80 x 23; screen has none by
// default (80 x 24), and one with hardstatus alwayslastline (80 x 23). The
// typical session runs in the pane's rows, and no query of the program's
// becomes a title (tmux's pane title, screen's hardstatus sent on as the
// terminal's title) or text.
class TerminalInMultiplexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fresh_folder();
        m_name = "numerov-test-" + std::to_string(getpid());
    }
    // The multiplexer's server outlives its client: ended here, with
    // whatever still runs in it after a failure.
    void TearDown() override {
        if (!m_screen_sockets.empty()) {
            [[maybe_unused]] const int ignored = std::system(
                ("SCREENDIR=" + m_screen_sockets.string() + " screen -S " + m_name + " -X quit >/dev/null 2>&1").c_str());
            fs::remove_all(m_screen_sockets);
        }
        if (!m_tmux) return;
        [[maybe_unused]] const int ignored = std::system(("tmux -L " + m_name + " kill-server >/dev/null 2>&1").c_str());
    }

    std::string tmux_output(const std::string& arguments) {
        std::string out;
        FILE* pipe = popen(("tmux -L " + m_name + " " + arguments + " 2>/dev/null").c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
        pclose(pipe);
        return out;
    }

    VtermLaunch in_tmux() {
        m_tmux = true;
        VtermLaunch launch;
        launch.rows = 24;
        launch.launcher = {"tmux", "-L", m_name, "-f", "/dev/null", "new-session", "-s", "numerov"};
        return launch;
    }

    VtermLaunch in_screen(const std::string& configuration) {
        // A socket's path must fit in 108 bytes: a short folder of its own,
        // private as screen wants it.
        char sockets[] = "/tmp/numerov-screen-XXXXXX";
        if (mkdtemp(sockets) == nullptr) return {};
        m_screen_sockets = sockets;
        std::ofstream(m_folder / "screenrc") << configuration;
        VtermLaunch launch;
        launch.rows = 24;
        launch.environment.emplace_back("SCREENDIR", m_screen_sockets.string());
        launch.launcher = {"screen", "-S", m_name, "-c", (m_folder / "screenrc").string()};
        return launch;
    }

    static std::string shown_rows(const VtermProgram& terminal) {
        std::string rows;
        for (const std::string& row : terminal.rows_text()) rows += row + "\n";
        return rows;
    }

    static void expect_no_query_leaked(const VtermProgram& terminal, const std::string& pane_title) {
        for (const char* query : {"Gi=31", "AAAA", "2;1;0S", "14t"}) {
            EXPECT_EQ(pane_title.find(query), std::string::npos) << "pane title " << pane_title;
            EXPECT_EQ(terminal.titles().find(query), std::string::npos) << "titles:\n" << terminal.titles();
            for (const std::string& row : terminal.rows_text()) EXPECT_EQ(row.find(query), std::string::npos) << row;
        }
    }

    fs::path m_folder;
    std::string m_name;
    bool m_tmux = false;
    fs::path m_screen_sockets;
};

TEST_F(TerminalInMultiplexerTest, TmuxUnderItsStatusLine) {
    VtermProgram terminal(m_folder, in_tmux());
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? ", generous))
        << terminal.error_output() << shown_rows(terminal);
    EXPECT_EQ(tmux_output("display -p -t numerov '#{pane_width}x#{pane_height}'"), "80x23\n");
    const std::string title_at_start = tmux_output("display -p -t numerov '#{pane_title}'");
    expect_no_query_leaked(terminal, title_at_start);
    expect_view_follows(terminal, 23, m_folder);
    expect_no_query_leaked(terminal, "");
}

TEST_F(TerminalInMultiplexerTest, ScreenAtItsDefaultSize) {
    VtermProgram terminal(m_folder, in_screen(""));
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? ", generous))
        << terminal.error_output() << shown_rows(terminal);
    expect_no_query_leaked(terminal, "");
    expect_view_follows(terminal, 24, m_folder);
    expect_no_query_leaked(terminal, "");
}

TEST_F(TerminalInMultiplexerTest, ScreenWithItsStatusLine) {
    VtermProgram terminal(m_folder, in_screen("hardstatus alwayslastline\n"));
    ASSERT_TRUE(terminal.wait_for_text("numero de puntos para el calculo [400] ? ", generous))
        << terminal.error_output() << shown_rows(terminal);
    expect_no_query_leaked(terminal, "");
    expect_view_follows(terminal, 23, m_folder);
    expect_no_query_leaked(terminal, "");
}

// F12 saves the screen as a PNG in the current folder, as in the window.
TEST_F(TerminalProgramTest, F12SavesThePicture) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("\x1b[24~");
    std::string picture;
    const bool saved = terminal.wait_for(
        [&] {
            for (const auto& entry : fs::directory_iterator(m_folder)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("numerov-") && name.ends_with(".png") && entry.file_size() > 0) {
                    picture = entry.path().string();
                    return true;
                }
            }
            return false;
        },
        generous);
    ASSERT_TRUE(saved);
    // The window's 4:3 picture, whose blocks sample back to one screen: the
    // banner and the first question.
    testing::PaletteImage image;
    std::string error;
    ASSERT_TRUE(terminal.wait_for([&] { return testing::read_palette_png(picture, image, error); }, generous)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960);
    ScreenModel shown;
    std::string why;
    EXPECT_TRUE(testing::load_screen(image, shown, &why)) << why;
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
}

// F12 twice at once in the terminal keeps both pictures, each a whole PNG.
TEST_F(TerminalProgramTest, TwoF12PressesKeepBothPictures) {
    VtermProgram terminal(m_folder);
    start(terminal);
    terminal.type("\x1b[24~\x1b[24~");
    std::vector<std::string> pictures;
    const bool saved = terminal.wait_for(
        [&] {
            pictures.clear();
            for (const auto& entry : fs::directory_iterator(m_folder)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("numerov-") && name.ends_with(".png")) pictures.push_back(entry.path());
            }
            return pictures.size() == 2;
        },
        generous);
    ASSERT_TRUE(saved) << pictures.size() << " pictures";
    for (const std::string& picture : pictures) {
        testing::PaletteImage image;
        std::string error;
        EXPECT_TRUE(terminal.wait_for([&] { return testing::read_palette_png(picture, image, error); }, generous))
            << picture << ": " << error;
    }
    terminal.type("\x03");
    ASSERT_TRUE(terminal.wait_for_text(acknowledgement, generous));
    EXPECT_EQ(press_keys_until_exit(terminal), exit_status::interrupted);
}

// tmux, which shows no pictures: the typical run's radial plot and density
// plot as tmux itself holds them (capture-pane), every text cell its
// character, every cell the plot draws in (the axis row and column, the
// ticks, the curve) visibly drawn.
class TmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fresh_folder();
        m_socket = "numerov-test-" + std::to_string(getpid());
    }
    void TearDown() override { tmux("kill-server"); }

    int tmux(const std::string& arguments) {
        return std::system(("tmux -L " + m_socket + " -f /dev/null " + arguments + " >/dev/null 2>&1").c_str());
    }
    std::vector<std::string> capture() {
        std::vector<std::string> rows;
        FILE* pipe = popen(("tmux -L " + m_socket + " capture-pane -p -t numerov 2>/dev/null").c_str(), "r");
        if (!pipe) return rows;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string row(line);
            if (!row.empty() && row.back() == '\n') row.pop_back();
            rows.push_back(row);
        }
        pclose(pipe);
        return rows;
    }

    // UTF-8 to code points.
    static std::u32string decoded(const std::string& utf8) {
        std::u32string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
            for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
                c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
            }
            out += c;
            i += static_cast<std::size_t>(length);
        }
        return out;
    }

    // What tmux shows differently from `expected`; empty when nothing does.
    std::string differences(const ScreenModel& expected) {
        const std::vector<std::string> rows = capture();
        if (rows.size() < ScreenModel::text_rows) return "only " + std::to_string(rows.size()) + " rows";
        std::ostringstream report;
        int count = 0;
        for (int row = 1; row <= ScreenModel::text_rows; ++row) {
            std::u32string shown = decoded(rows[static_cast<std::size_t>(row - 1)]);
            shown.resize(ScreenModel::text_columns, U' ');
            std::string text = testing::text_row(expected, row);
            text.resize(ScreenModel::text_columns, ' ');
            for (int column = 1; column <= ScreenModel::text_columns; ++column) {
                const char32_t got = shown[static_cast<std::size_t>(column - 1)];
                const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - 1)]);
                const bool drawn = code == 0 && has_lit_pixel(expected, row, column);
                const bool ok = code != 0 ? got == unicode_of_cp437(code)
                                          : !drawn || (got != U' ' && got != 0x2800);
                if (!ok && ++count <= 8) report << "row " << row << " column " << column << "\n";
            }
        }
        if (count == 0) return {};
        report << count << " cells differ; tmux shows:\n";
        for (const std::string& row : rows) report << row << "\n";
        return report.str();
    }

    bool wait_until_same(const ScreenModel& expected) {
        const auto deadline = std::chrono::steady_clock::now() + generous;
        while (std::chrono::steady_clock::now() < deadline) {
            if (differences(expected).empty()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    fs::path m_folder;
    std::string m_socket;
};

TEST_F(TmuxTest, PlotsAsCharactersWithTheAxesAndTheCurve) {
    InProcessRun expected;
    for (const std::string& answer : answers_to_the_plot) expected.console.answer(answer);
    expected.console.capture("radial").answer("").answer("");
    expected.console.capture("density").type(" ");
    expected.console.answer("").answer("");
    ASSERT_EQ(run_program(expected.screen, expected.console, expected.clock, expected.files), exit_status::normal);

    const std::string command = std::string("cd '") + m_folder.string() + "' && exec env -u DISPLAY " +
                                NUMEROV_BINARY + " --terminal";
    ASSERT_EQ(tmux("new-session -d -s numerov -x 80 -y 25 \"" + command + "\""), 0);
    // Each answer once its question is there.
    const std::string questions[] = {"numero de puntos para el calculo [400] ? ", "3 -> de Green-Sellin-Zachor",
                                     "carga nuclear=", "momento angular=", "energia=", "Radio maximo de calculo="};
    for (std::size_t i = 0; i < answers_to_the_plot.size(); ++i) {
        const auto asked = [&] {
            for (const std::string& row : capture()) {
                if (row.find(questions[i]) != std::string::npos) return true;
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + generous;
        while (!asked() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(asked()) << questions[i];
        for (const char c : answers_to_the_plot[i]) tmux(std::string("send-keys -t numerov -l -- '") + c + "'");
        tmux("send-keys -t numerov Enter");
    }
    const ScreenModel* radial = expected.console.captured("radial");
    ASSERT_NE(radial, nullptr);
    EXPECT_TRUE(wait_until_same(*radial)) << differences(*radial);
    tmux("send-keys -t numerov Enter");
    tmux("send-keys -t numerov Enter");
    const ScreenModel* density = expected.console.captured("density");
    ASSERT_NE(density, nullptr);
    EXPECT_TRUE(wait_until_same(*density)) << differences(*density);
}

}  // namespace
}  // namespace numerov
