#include "consoles/stream/stream_console.h"

#include <csignal>
#include <optional>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "services/quit_signals.h"
#include "support/pipe.h"
#include "support/quit_reason.h"
#include "support/scripted_quit_watch.h"

namespace numerov {

static void PrintTo(const Key& key, std::ostream* out) {
    *out << "Key{kind " << static_cast<int>(key.kind) << ", code " << static_cast<int>(key.code) << "}";
}

namespace {


using testing::Pipe;

constexpr Key enter{KeyKind::Enter, 0};
constexpr Key backspace{KeyKind::Backspace, 0};
constexpr Key ctrl_c{KeyKind::CtrlC, 0};
constexpr Key escape{KeyKind::Escape, 0};
constexpr Key unmappable{KeyKind::Unmappable, 0};
constexpr Key end_of_input{KeyKind::EndOfInput, 0};
constexpr Key character(std::uint8_t code) { return Key{KeyKind::Character, code}; }

// Every key of a complete input, up to and including its end.
std::vector<Key> keys_of(std::string_view input) {
    Pipe in;
    Pipe out;
    in.send(input);
    in.close_write();
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    std::vector<Key> keys;
    for (int guard = 0; guard < 64; ++guard) {
        keys.push_back(console.wait_key());
        if (keys.back() == end_of_input) {
            break;
        }
    }
    return keys;
}

struct KeyCase {
    const char* what;
    std::string_view input;
    std::vector<Key> keys;  // before the end of input
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class StreamConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StreamConsoleKeys, DecodesTheInput) {
    const KeyCase& c = GetParam();
    std::vector<Key> expected = c.keys;
    // A last line without its line end still ends with one.
    if (!expected.empty() && expected.back() != enter) expected.push_back(enter);
    expected.push_back(end_of_input);
    EXPECT_EQ(keys_of(c.input), expected) << c.what;
}

// UTF-8 sequences and code page 437 codes from the Unicode mapping table of
// code page 437 (e.g. U+00F1 'ñ' is C3 B1 and code A4).
INSTANTIATE_TEST_SUITE_P(
    LineEnds, StreamConsoleKeys,
    ::testing::Values(KeyCase{"CR", "\r", {enter}}, KeyCase{"LF", "\n", {enter}},
                      KeyCase{"CR LF is one line end", "\r\n", {enter}},
                      KeyCase{"LF LF is two", "\n\n", {enter, enter}},
                      KeyCase{"CR CR is two", "\r\r", {enter, enter}},
                      KeyCase{"LF CR is two", "\n\r", {enter, enter}},
                      KeyCase{"CR LF LF is two", "\r\n\n", {enter, enter}},
                      KeyCase{"a LF only right after CR is swallowed", "1\r\n2\r3\n",
                              {character('1'), enter, character('2'), enter, character('3'), enter}}));

INSTANTIATE_TEST_SUITE_P(
    ControlBytes, StreamConsoleKeys,
    ::testing::Values(KeyCase{"BS", "\x08", {backspace}}, KeyCase{"DEL", "\x7F", {backspace}},
                      KeyCase{"ETX", "\x03", {ctrl_c}},
                      KeyCase{"ESC is the Esc key", "\x1B", {escape}},
                      KeyCase{"NUL, SOH, TAB, US", std::string_view("\0\x01\t\x1F", 4),
                              {unmappable, unmappable, unmappable, unmappable}},
                      KeyCase{"a control byte between characters", "a\x02z",
                              {character('a'), unmappable, character('z')}}));

INSTANTIATE_TEST_SUITE_P(
    Characters, StreamConsoleKeys,
    ::testing::Values(KeyCase{"printable ASCII", " A~", {character(0x20), character('A'), character('~')}},
                      KeyCase{"n with tilde", "\xC3\xB1", {character(0xA4)}},
                      KeyCase{"o with acute", "\xC3\xB3", {character(0xA2)}},
                      KeyCase{"no-break space", "\xC2\xA0", {character(0xFF)}},
                      KeyCase{"light shade", "\xE2\x96\x91", {character(0xB0)}},
                      KeyCase{"smiling face, the picture of code 1, types nothing", "\xE2\x98\xBA", {unmappable}},
                      KeyCase{"nor does the note of code 13", "\xE2\x99\xAA", {unmappable}},
                      KeyCase{"euro sign has no code", "\xE2\x82\xAC", {unmappable}},
                      KeyCase{"a C1 control has no code", "\xC2\x85", {unmappable}},
                      KeyCase{"four-byte emoji has no code", "\xF0\x9F\x98\x80", {unmappable}},
                      KeyCase{"characters around one without a code", "a\xE2\x82\xAC" "b",
                              {character('a'), unmappable, character('b')}}));

// A broken sequence is refused as one key, and the byte that broke it starts
// the next one.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, StreamConsoleKeys,
    ::testing::Values(KeyCase{"stray continuation byte", "\x80", {unmappable}},
                      KeyCase{"byte FF", "\xFF", {unmappable}},
                      KeyCase{"overlong slash", "\xC0\xAF", {unmappable, unmappable}},
                      KeyCase{"overlong three-byte form", "\xE0\x80\x80", {unmappable, unmappable, unmappable}},
                      KeyCase{"surrogate", "\xED\xA0\x80", {unmappable, unmappable, unmappable}},
                      KeyCase{"past U+10FFFF", "\xF4\x90\x80\x80",
                              {unmappable, unmappable, unmappable, unmappable}},
                      KeyCase{"lead byte then ASCII", "\xC3" "A", {unmappable, character('A')}},
                      KeyCase{"lead byte then CR", "\xE2\x82\r", {unmappable, enter}},
                      KeyCase{"cut off by the end of input", "\xE2\x82", {unmappable}}));

TEST(StreamConsole, EndOfInputIsReportedAgainAndAgain) {
    Pipe in;
    Pipe out;
    in.send("x");
    in.close_write();
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    EXPECT_EQ(console.wait_key(), character('x'));
    EXPECT_EQ(console.wait_key(), enter);  // the last line's end, which the input lacks
    EXPECT_EQ(console.wait_key(), end_of_input);
    EXPECT_EQ(console.wait_key(), end_of_input);
    EXPECT_EQ(console.wait_key(), end_of_input);
}

TEST(StreamConsole, KeysSplitAcrossReadsAreWhole) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    // Half a character is held until the rest comes.
    in.send("\xC3");
    in.send("\xB1");
    EXPECT_EQ(console.wait_key(), character(0xA4));

    // The LF of a CR LF sent apart is still part of the one line end.
    in.send("\r");
    EXPECT_EQ(console.wait_key(), enter);
    in.send("\n");
    in.send("y");
    EXPECT_EQ(console.wait_key(), character('y'));

    in.close_write();
    EXPECT_EQ(console.wait_key(), enter);
    EXPECT_EQ(console.wait_key(), end_of_input);
}

TEST(StreamConsole, PrintedTextLeavesAsUtf8) {
    Pipe in;
    Pipe out;
    {
        testing::ScriptedQuitWatch quit;
        StreamConsole console(quit, in.read_end, out.write_end);
        console.text_printed("ecuaci\xA2n");
        console.line_end_printed();
        console.text_printed("\x01 \xB0\xE3");
        console.line_end_printed();
        console.flush();
        EXPECT_EQ(out.received(), "ecuaci\xC3\xB3n\n\xE2\x98\xBA \xE2\x96\x91\xCF\x80\n");
    }
    EXPECT_EQ(out.received(), "");
}

TEST(StreamConsole, OutputIsBufferedUntilAFlush) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    console.text_printed("Z=");
    EXPECT_EQ(out.received(), "");
    console.flush();
    EXPECT_EQ(out.received(), "Z=");
}

TEST(StreamConsole, DestructionWritesOutTheBuffer) {
    Pipe in;
    Pipe out;
    {
        testing::ScriptedQuitWatch quit;
        StreamConsole console(quit, in.read_end, out.write_end);
        console.text_printed("Fin");
        console.line_end_printed();
    }
    EXPECT_EQ(out.received(), "Fin\n");
}

TEST(StreamConsole, WaitWritesOutThePromptBeforeItBlocks) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    console.text_printed("Energia E? ");
    Key key;
    std::thread reader([&] { key = console.wait_key(); });
    // The prompt must arrive while the reader is still waiting for a key.
    const bool prompt_arrived = out.wait_readable();
    const std::string prompt = out.received();
    in.send("7");
    reader.join();
    EXPECT_TRUE(prompt_arrived);
    EXPECT_EQ(prompt, "Energia E? ");
    EXPECT_EQ(key, character('7'));
}

// A reader that left ends the run quietly, as a pipe's writer does; the
// later output has nowhere to go and raises nothing more.
TEST(StreamConsole, ClosedOutputEndsTheRunQuietly) {
    Pipe in;
    Pipe out;
    Pipe errors;
    out.close_read();
    // As the program does at its start: without it the test process would
    // end at the write below.
    std::signal(SIGPIPE, SIG_IGN);
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end, errors.write_end);
    EXPECT_EQ(testing::quit_reason_of([&] { console.text_printed(std::string(10'000, 'x')); }),
              QuitReason::BrokenPipe);
    EXPECT_NO_THROW({
        console.text_printed(std::string(10'000, 'y'));
        console.flush();
    });
    EXPECT_EQ(console.finish(), QuitReason::BrokenPipe);
    EXPECT_EQ(errors.received(), "");
}

TEST(StreamConsole, AFullDeviceIsToldOnceOnTheErrorDescriptor) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Pipe in;
    Pipe errors;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, full, errors.write_end);
    console.text_printed("Z=");
    EXPECT_EQ(testing::quit_reason_of([&] { console.flush(); }), QuitReason::OutputFailed);
    console.text_printed("more");
    EXPECT_EQ(console.finish(), QuitReason::OutputFailed);
    EXPECT_EQ(errors.received(), "numerov: standard output: No space left on device\n");
    close(full);
}

TEST(StreamConsole, IsAStreamThatNeitherBeepsNorPauses) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    bool asked = false;
    console.failure_report_shown([&] { asked = true; });
    EXPECT_FALSE(asked) << "nobody is there to acknowledge the report";
    in.send("ab");
    console.beep();
    console.pause_briefly();
    console.discard_typed_ahead();  // the typed-ahead keys are the input itself
    console.let_events_run();
    console.flush();
    EXPECT_EQ(out.received(), "");
    EXPECT_EQ(console.wait_key(), character('a'));
}

TEST(StreamConsole, AnswersGoOutWithTheirLineEnd) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    console.text_printed("L? ");
    console.answer_entered("-0.5");
    console.text_printed("Z=");
    console.answer_broken_off("12");
    console.text_printed("*Break*");
    console.flush();
    EXPECT_EQ(out.received(), "L? -0.5\nZ=12*Break*");
}

TEST(StreamConsole, GoingOnTakesTheWholeLine) {
    Pipe in;
    Pipe out;
    testing::ScriptedQuitWatch quit;
    StreamConsole console(quit, in.read_end, out.write_end);
    in.send("xy\x01\nn\n\x03z\n\x03");
    in.close_write();
    EXPECT_EQ(console.wait_to_go_on(), enter);
    EXPECT_EQ(console.wait_key(), character('n'));
    EXPECT_EQ(console.wait_key(), enter);
    // ETX is no break here: it goes on as any key does, and so does a last
    // line without its line end.
    EXPECT_EQ(console.wait_to_go_on(), enter);
    EXPECT_EQ(console.wait_to_go_on(), enter);
    EXPECT_EQ(console.wait_to_go_on(), end_of_input);
}

// Child exit codes of the signal tests.
constexpr int caught_interrupt = 10;
constexpr int caught_terminate = 11;
constexpr int returned_a_key = 12;

int exit_code_of(const QuitRequest& request) {
    return request.reason == QuitReason::Interrupt ? caught_interrupt : caught_terminate;
}

// A child blocked in wait_key on an open, empty pipe gets `signal_number`
// from the parent once it says it is about to wait.
int signal_child_waiting_for_a_key(int signal_number) {
    Pipe in;
    Pipe ready;
    const pid_t child = fork();
    if (child == 0) {
        QuitSignals quit_signals;
        StreamConsole console(quit_signals, in.read_end, STDOUT_FILENO);
        if (write(ready.write_end, "r", 1) != 1) {
            _exit(98);
        }
        try {
            console.wait_key();
        } catch (const QuitRequest& request) {
            _exit(exit_code_of(request));
        }
        _exit(returned_a_key);
    }
    ready.close_write();
    char byte = 0;
    if (read(ready.read_end, &byte, 1) != 1) {
        return -2;
    }
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StreamConsoleSignals, TerminateEndsTheWaitForAKey) {
    EXPECT_EQ(signal_child_waiting_for_a_key(SIGTERM), caught_terminate);
}

TEST(StreamConsoleSignals, InterruptEndsTheWaitForAKey) {
    EXPECT_EQ(signal_child_waiting_for_a_key(SIGINT), caught_interrupt);
}

// A quit asked before a call is thrown by the next one that may end the run.
TEST(StreamConsole, APendingQuitIsThrownByTheNextCall) {
    const auto quit_from = [](auto call) -> std::optional<QuitReason> {
        testing::ScriptedQuitWatch quit;
        Pipe in;
        Pipe out;
        in.send("k");
        StreamConsole console(quit, in.read_end, out.write_end);
        quit.ask(QuitReason::Hangup);
        return testing::quit_reason_of([&] { call(console); });
    };
    EXPECT_EQ(quit_from([](StreamConsole& console) { console.let_events_run(); }), QuitReason::Hangup);
    EXPECT_EQ(quit_from([](StreamConsole& console) { console.wait_key(); }), QuitReason::Hangup);
    EXPECT_EQ(quit_from([](StreamConsole& console) { console.flush(); }), QuitReason::Hangup);
}

// A reader that stops reading holds the output only until a quit: the flush
// ends with it, and the end of the run then writes what the output takes at
// once and waits no more.
TEST(StreamConsole, AQuitEndsTheWaitForAReaderThatStoppedReading) {
    testing::ScriptedQuitWatch quit;
    Pipe in;
    Pipe out;
    Pipe errors;
    const int capacity = fcntl(out.write_end, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    StreamConsole console(quit, in.read_end, out.write_end, errors.write_end);
    quit.ask_when_blocked(QuitReason::Terminate);
    const std::string more_than_the_pipe_holds(static_cast<std::size_t>(capacity) + 4096, 'x');
    EXPECT_EQ(testing::quit_reason_of([&] { console.text_printed(more_than_the_pipe_holds); }),
              QuitReason::Terminate);
    EXPECT_EQ(quit.blocked_waits(), 1);
    const int waits_before_the_end = quit.waits();
    EXPECT_EQ(console.finish(), std::nullopt) << "a quit is not a failed output";
    EXPECT_EQ(quit.waits(), waits_before_the_end) << "the end of the run waited for the reader";
    EXPECT_EQ(out.received().size(), static_cast<std::size_t>(capacity));
    EXPECT_EQ(errors.received(), "");
}

// A quit that comes while the program waits for the next line of answers.
TEST(StreamConsole, AQuitEndsTheWaitForInput) {
    testing::ScriptedQuitWatch quit;
    Pipe in;
    Pipe out;
    in.send("1\n");
    StreamConsole console(quit, in.read_end, out.write_end);
    quit.ask_when_blocked(QuitReason::Interrupt);
    EXPECT_EQ(console.wait_key(), character('1'));
    EXPECT_EQ(console.wait_key(), enter);
    EXPECT_EQ(testing::quit_reason_of([&] { console.wait_key(); }), QuitReason::Interrupt);
}

}  // namespace
}  // namespace numerov
