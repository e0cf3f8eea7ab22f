/*
 * Runs LineEditor on scripted keys and compares the line it returns, the cells and cursor of a
 * screen model, and what the console was told. The fixture owns screen and console, and its read
 * call builds the editor on both. A test places the cursor if the column matters, queues its keys
 * first and reads last, because the read uses up the queue until Enter, a break or the end of
 * input. A table covers the editing keys; the other tests cover the length limit, wrapping,
 * scrolling, stream output, breaks and refused keys.
 */
#include "dialogue/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/break_request.h"
#include "core/fault.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::ScriptedConsole;
using testing::text_row;

// One step of a key script: either characters to type or one key.
struct Step {
    std::string text;
    // The default makes a step of text; play looks at the kind first and ignores the text for
    // other kinds.
    KeyKind kind = KeyKind::Character;
};
Step chars(std::string text) { return {std::move(text)}; }
Step key(KeyKind kind) { return {"", kind}; }

struct EditorCase {
    const char* name;
    std::vector<Step> steps;  // Enter is added at the end
    std::string line;
    int beeps = 0;
};

class EditorFixture {
public:
    // With stream false the console acts as a window. The graphics screen is opened here because
    // the tests move its cursor before they read.
    explicit EditorFixture(bool stream = false) : console(stream) {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.kind == KeyKind::Character) {
                console.type(step.text);
            } else {
                console.press(step.kind);
            }
        }
    }
    // A new editor for each call, so no editing state passes from one read to the next.
    // BreakRequest and Fault go through to the test.
    std::string read() { return LineEditor(screen, console).read_line(); }

    ScreenModel screen;
    ScriptedConsole console;
};

class LineEditorKeys : public ::testing::TestWithParam<EditorCase> {};

TEST_P(LineEditorKeys, GiveTheLine) {
    const EditorCase& c = GetParam();
    EditorFixture f;
    // Column 10 leaves nine blank cells in front, the nine spaces in the expected row, so an
    // answer drawn from the wrong column is noticed.
    f.screen.move_text_cursor(5, 10);
    f.play(c.steps);
    f.console.press(KeyKind::Enter);
    EXPECT_EQ(f.read(), c.line);
    EXPECT_EQ(f.console.beeps(), c.beeps);
    // Nothing may be left over: the read has to take the keys up to and including Enter.
    EXPECT_EQ(f.console.keys_left(), 0u);
    // What stands on the screen is the line itself.
    std::string shown = c.line;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    // The row comes back without its trailing blanks, so "s " is expected as "s", and an empty
    // line as an empty row without the nine spaces.
    EXPECT_EQ(text_row(f.screen, 5), shown.empty() ? "" : std::string(9, ' ') + shown);
}

using K = KeyKind;
// Positions count from 0. In the last case "abcd" leaves the cursor at 4, two Lefts bring it to 2,
// Backspace removes b and gives "acd" with the cursor at 1, and X and Y go in before c: "aXYcd".
// The names become test names, so they must be unique and hold letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorKeys,
    ::testing::Values(
        EditorCase{"typed", {chars("abc")}, "abc"},
        EditorCase{"empty", {}, ""},
        EditorCase{"replace_under_cursor", {chars("abc"), key(K::Left), key(K::Left), chars("X")}, "aXc"},
        EditorCase{"insert_before_cursor",
                   {chars("abc"), key(K::Left), key(K::Left), key(K::Insert), chars("X")}, "aXbc"},
        EditorCase{"insert_twice_is_off", {chars("abc"), key(K::Home), key(K::Insert), key(K::Insert), chars("X")},
                   "Xbc"},
        EditorCase{"left_switches_insert_off",
                   {chars("abc"), key(K::Left), key(K::Insert), key(K::Left), chars("X")}, "aXc"},
        EditorCase{"backspace", {chars("abc"), key(K::Backspace)}, "ab"},
        EditorCase{"backspace_at_start_deletes_under_cursor", {chars("abc"), key(K::Home), key(K::Backspace)}, "bc"},
        EditorCase{"backspace_on_empty_line", {key(K::Backspace), chars("a")}, "a"},
        EditorCase{"delete_under_cursor", {chars("abc"), key(K::Home), key(K::Right), key(K::Delete)}, "ac"},
        EditorCase{"delete_at_end_does_nothing", {chars("abc"), key(K::Delete)}, "abc"},
        EditorCase{"escape_clears", {chars("abc"), key(K::Escape), chars("d")}, "d"},
        EditorCase{"right_at_end_types_blank", {chars("s"), key(K::Right)}, "s "},
        EditorCase{"right_inside_moves", {chars("abc"), key(K::Home), key(K::Right), chars("X")}, "aXc"},
        EditorCase{"home_end", {chars("abc"), key(K::Home), key(K::End), chars("d")}, "abcd"},
        EditorCase{"enter_anywhere_takes_whole_line", {chars("abc"), key(K::Home)}, "abc"},
        EditorCase{"refused_keys_beep", {chars("a"), key(K::Function), key(K::Unmappable), chars("b")}, "ab", 2},
        EditorCase{"insert_into_middle_after_delete",
                   {chars("abcd"), key(K::Left), key(K::Left), key(K::Backspace), key(K::Insert), chars("XY")},
                   "aXYcd"}),
    [](const auto& info) { return std::string(info.param.name); });

// Right at the end types a blank, so it meets the same limit as the y. The cursor stands at the
// end, where both modes would lengthen the line.
TEST(LineEditor, RefusesThe256thCharacterWithABeep) {
    for (bool insert : {false, true}) {
        EditorFixture f;
        f.console.type(std::string(255, 'x'));
        if (insert) f.console.press(KeyKind::Insert);
        f.console.type("y").press(KeyKind::Right).press(KeyKind::Enter);
        EXPECT_EQ(f.read(), std::string(255, 'x'));
        EXPECT_EQ(f.console.beeps(), 2) << "insert " << insert;  // the y and the blank of Right
    }
}

// Home puts the cursor on the first x, so the y replaces it and the length stays 255. The limit
// concerns growth, not typing as such.
TEST(LineEditor, ReplacingAtTheLimitIsAllowed) {
    EditorFixture f;
    f.console.type(std::string(255, 'x')).press(KeyKind::Home).type("y").press(KeyKind::Enter);
    EXPECT_EQ(f.read(), "y" + std::string(254, 'x'));
    EXPECT_EQ(f.console.beeps(), 0);
}

TEST(LineEditor, EnterGoesBelowTheRowOfTheCursor) {
    // An answer from column 79 wraps onto the next row.
    EditorFixture f;
    // Columns 79 and 80 take a and b, and c and d go to row 6. Enter then leaves from row 6 to row
    // 7.
    f.screen.move_text_cursor(5, 79);
    f.console.type("abcd").press(KeyKind::Enter);
    EXPECT_EQ(f.read(), "abcd");
    EXPECT_EQ(text_row(f.screen, 5), std::string(78, ' ') + "ab");
    EXPECT_EQ(text_row(f.screen, 6), "cd");
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{7, 1}));

    EditorFixture g;
    g.screen.move_text_cursor(5, 79);
    // Home takes the cursor back to row 5, so Enter lands on row 6 although "cd" stands there.
    g.console.type("abcd").press(KeyKind::Home).press(KeyKind::Enter);
    g.read();
    EXPECT_EQ(g.screen.text_cursor(), (TextCursor{6, 1}));
}

TEST(LineEditor, ALineThatPassesTheLastRowScrollsTheArea) {
    EditorFixture f;
    // The line starts on the last row that scrolls: "ab" moves from 24 to 23 when c is typed, and
    // to 22 at Enter.
    f.screen.move_text_cursor(24, 79);
    f.console.type("abcd").press(KeyKind::Enter);
    f.read();
    // Typing c scrolled once, and Enter on the last row scrolls again.
    EXPECT_EQ(text_row(f.screen, 22), std::string(78, ' ') + "ab");
    EXPECT_EQ(text_row(f.screen, 23), "cd");
    EXPECT_EQ(text_row(f.screen, 24), "");
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{24, 1}));
}

TEST(LineEditor, DeletingBlanksTheCellsThatAreLeft) {
    EditorFixture f;
    // Delete shifts "bc" left and must blank the third cell; Escape must blank the other two. A
    // cell missed by either would show after the z.
    f.console.type("abc").press(KeyKind::Home).press(KeyKind::Delete).press(KeyKind::Escape).type("z");
    f.console.press(KeyKind::Enter);
    EXPECT_EQ(f.read(), "z");
    EXPECT_EQ(text_row(f.screen, 1), "z");
}

TEST(LineEditor, TheStreamGetsTheFinishedLineOnly) {
    EditorFixture stream(true);
    // The b that was typed and removed must not reach the output, since a stream cannot take
    // characters back.
    stream.console.type("ab").press(KeyKind::Backspace).type("c").press(KeyKind::Enter);
    EXPECT_EQ(stream.read(), "ac");
    EXPECT_EQ(stream.console.output(), "ac\n");

    EditorFixture window;
    window.console.type("ab").press(KeyKind::Enter);
    window.read();
    EXPECT_EQ(window.console.output(), "");
}

TEST(LineEditor, CtrlCPutsTheCursorAfterTheAnswer) {
    EditorFixture f;
    f.screen.move_text_cursor(3, 5);
    // "abc" fills columns 5 to 7. Home moves the cursor to 5, and Ctrl+C must bring it to 8 so
    // that later text does not overwrite the answer.
    f.console.type("abc").press(KeyKind::Home).press(KeyKind::CtrlC);
    EXPECT_THROW(f.read(), BreakRequest);
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{3, 8}));
    EXPECT_EQ(text_row(f.screen, 3), "    abc");  // the cursor mark is gone
}

TEST(LineEditor, CtrlBreakLeavesTheCursorWhereItIs) {
    EditorFixture f;
    f.screen.move_text_cursor(3, 5);
    // Left moves the cursor from column 8 to 7, and there it stays, unlike with Ctrl+C.
    f.console.type("abc").press(KeyKind::Left).press(KeyKind::CtrlBreak);
    EXPECT_THROW(f.read(), BreakRequest);
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{3, 7}));
}

// Keys typed ahead of a Ctrl+Break are dropped with it: the break stands
// where the answer would have begun.
TEST(LineEditor, ABreakTypedAheadDropsTheKeysBeforeIt) {
    EditorFixture f;
    f.screen.move_text_cursor(3, 5);
    f.console.typed_ahead_of_a_break().type("12").press(KeyKind::CtrlBreak);
    EXPECT_THROW(f.read(), BreakRequest);
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{3, 5}));
    EXPECT_EQ(text_row(f.screen, 3), "");
    EXPECT_EQ(f.console.keys_left(), 0U);
}

// Keys typed while the question reads are typed; a later Ctrl+Break then
// leaves the cursor after them.
TEST(LineEditor, KeysTypedBeforeABreakTypedAheadStay) {
    EditorFixture f;
    f.screen.move_text_cursor(3, 5);
    // The mark applies to what is queued after it: "ab" fills columns 5 and 6, while "12" is
    // dropped.
    f.console.type("ab").typed_ahead_of_a_break().type("12").press(KeyKind::CtrlBreak);
    EXPECT_THROW(f.read(), BreakRequest);
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{3, 7}));
    EXPECT_EQ(text_row(f.screen, 3), "    ab");
}

// The console hears of each refused key: the window beeps, the stream tells.
TEST(LineEditor, RefusedKeysGoToTheConsole) {
    EditorFixture f;
    // The first 255 x's fit and the 256th is refused, so one x stands between the two special keys
    // in the list.
    f.console.press(KeyKind::Unmappable).type(std::string(256, 'x')).press(KeyKind::Function).press(KeyKind::Enter);
    EXPECT_EQ(f.read(), std::string(255, 'x'));
    const std::vector<Key> refused{{KeyKind::Unmappable, 0}, {KeyKind::Character, 'x'}, {KeyKind::Function, 0}};
    EXPECT_EQ(f.console.refused(), refused);
}

TEST(LineEditor, TheEndOfInputIsAFault) {
    EditorFixture f(true);
    // No Enter follows, so the input runs out in mid-line; the two characters are not returned as
    // an answer.
    f.console.type("ab");
    try {
        f.read();
        // Without this a read that returned normally would pass the test.
        FAIL() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.report_message(), "Input past end of file");
    }
}

}  // namespace
}  // namespace numerov
