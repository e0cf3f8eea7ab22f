/*
 * Checks how a Dialogue puts a single question and what it leaves on the screen. Each test queues
 * its answers first, then asks, and compares the returned value with the rows shown. A refused
 * answer keeps its row and the question is put again further down, so a bad answer is always
 * followed by a good one in the queue.
 */
#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::ScriptedConsole;
using testing::text_row;

struct DialogueFixture {
    DialogueFixture() {
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
    }
    ScreenModel screen;
    ScriptedConsole console;
    // Members are built in the order they are declared, so screen and console must stand before
    // channel, and channel before dialogue.
    ScreenChannel channel{screen, console};
    Dialogue dialogue{channel, spanish_texts()};
};

TEST(Dialogue, QuestionFormsShowTheirPrompts) {
    DialogueFixture f;
    f.console.answer("12").answer("7").answer("");
    EXPECT_EQ(f.dialogue.ask_number("numero de puntos para el calculo [400] ", QuestionForm::QuestionMark), 12.0f);
    EXPECT_EQ(f.dialogue.ask_number("", QuestionForm::QuestionMark), 7.0f);
    // An empty answer to a number question counts as 0 and still ends its row, which is why the
    // cursor is on row 4 afterwards.
    EXPECT_EQ(f.dialogue.ask_number("carga nuclear=", QuestionForm::Plain), 0.0f);
    EXPECT_EQ(text_row(f.screen, 1), "numero de puntos para el calculo [400] ? 12");
    EXPECT_EQ(text_row(f.screen, 2), "? 7");
    EXPECT_EQ(text_row(f.screen, 3), "carga nuclear=");
    EXPECT_EQ(f.screen.text_cursor(), (TextCursor{4, 1}));
}

TEST(Dialogue, AnUnreadableAnswerLeavesFourRows) {
    DialogueFixture f;
    f.console.answer("abc").answer("5");
    EXPECT_EQ(f.dialogue.ask_number("numero de puntos para el calculo [400] ", QuestionForm::QuestionMark), 5.0f);
    EXPECT_EQ(text_row(f.screen, 1), "numero de puntos para el calculo [400] ? abc");
    EXPECT_EQ(text_row(f.screen, 2), "");
    EXPECT_EQ(text_row(f.screen, 3), "Redo from start");
    EXPECT_EQ(text_row(f.screen, 4), "numero de puntos para el calculo [400] ? 5");
}

TEST(Dialogue, OverflowIsWrittenBeforeRedoFromStart) {
    // Both lie beyond the largest single precision number, about 3.4e38. The extra message moves
    // the repeated question from row 4 to row 5.
    for (const char* answer : {"1e39", "-1e39"}) {
        DialogueFixture f;
        f.console.answer(answer).answer("-2");
        EXPECT_EQ(f.dialogue.ask_number("energia=", QuestionForm::Plain), -2.0f);
        EXPECT_EQ(text_row(f.screen, 1), std::string("energia=") + answer);
        EXPECT_EQ(text_row(f.screen, 2), "");
        EXPECT_EQ(text_row(f.screen, 3), "Overflow");
        EXPECT_EQ(text_row(f.screen, 4), "Redo from start");
        EXPECT_EQ(text_row(f.screen, 5), "energia=-2");
    }
}

TEST(Dialogue, TextAnswersAreRefusedAndAskedAgain) {
    DialogueFixture f;
    f.console.answer("a, b").answer("  s  ");
    // The returned text loses its outer blanks, while the row keeps the leading ones as typed.
    EXPECT_EQ(f.dialogue.ask_text("otro c\xA0lculo con el mismo potencial? (s/n) [n]", QuestionForm::QuestionMark),
              "s");
    EXPECT_EQ(text_row(f.screen, 1), "otro c\xA0lculo con el mismo potencial? (s/n) [n]? a, b");
    EXPECT_EQ(text_row(f.screen, 3), "Redo from start");
    EXPECT_EQ(text_row(f.screen, 4), "otro c\xA0lculo con el mismo potencial? (s/n) [n]?   s");
}

TEST(Dialogue, AStreamEchoesEachAnswer) {
    DialogueFixture f;
    // Only the fixture's screen is used here; the console, channel and dialogue are replaced by
    // ones working as a stream.
    ScriptedConsole stream(true);
    ScreenChannel channel(f.screen, stream);
    Dialogue dialogue(channel, spanish_texts());
    stream.answer("x1").answer("3");
    EXPECT_EQ(dialogue.ask_number("energia=", QuestionForm::Plain), 3.0f);
    EXPECT_EQ(stream.output(), "energia=x1\n\nRedo from start\nenergia=3\n");
}

}  // namespace
}  // namespace numerov
