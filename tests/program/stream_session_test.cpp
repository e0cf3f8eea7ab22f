// The real program as a text stream: answers piped in, the output compared
// with a transcript written by hand.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "support/piped_program.h"
#include "support/program_process.h"

namespace numerov {
namespace {

using testing::run_numerov;

const std::string banner =
    "Solucion ecuación Schrodinger por método de Numerov -paso variable\n"
    "Velloran --  Feb 2004 V2.2\n"
    "\n";
const std::string q1 = "numero de puntos para el calculo [400] ? ";

std::string counter(int from, int to) {
    std::string lines;
    for (int i = from; i >= to; --i) lines += " " + std::to_string(i) + " \n";
    return lines;
}

// The peak of the typical run, 0x3F3C5A30 = 0.735751152 at r = 0x3F7F74F1 =
// 0.997878134 (tools/reference/solver_reference.py), in seven digits.
const std::string typical_transcript =
    banner + q1 + "abc\n\nRedo from start\n" + q1 + "\n" +
    "Elegir potencial central:\n"
    "1 -> Hidrogenoide Z/r\n"
    "2 -> de Orsenda\n"
    "3 -> de Green-Sellin-Zachor\n"
    "? 1\n"
    "carga nuclear=1\n"
    "momento angular=0\n"
    "energia=-0.5\n"
    "Radio maximo de calculo=1e39\n\nOverflow\nRedo from start\n"
    "Radio maximo de calculo=30\n"
    "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n" +
    counter(400, 2) +
    "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO\n"
    "maximo valor de la funcion  .7357512  en r= .9978781 \n"
    "Ampliar origen un factor escala... [no]? 10\n"
    "Ampliar origen un factor escala... [no]? \n"
    "nuevo valor de la energia? [no]? \n"
    "/p(r)/^2 (densidad de carga)\n"
    "otro cálculo con el mismo potencial? (s/n) [n]? n\n"
    "nombre del fichero para guardar funcion de onda: [ninguno]? \n";

TEST(StreamSession, TheTypicalRunGivesItsTranscript) {
    const auto run = run_numerov("abc\n\n1\n1\n0\n-0.5\n1e39\n30\n10\n\n\n\nn\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, typical_transcript);
    EXPECT_EQ(run.errors, "");
}

// --quiet: the same transcript, byte for byte, without the counter's 399 lines.
TEST(StreamSession, QuietLeavesOutTheCounterAlone) {
    const std::string counter_lines = counter(400, 2);
    std::string expected = typical_transcript;
    const std::size_t at = expected.find(counter_lines);
    ASSERT_NE(at, std::string::npos);
    expected.erase(at, counter_lines.size());
    for (const char* option : {"--quiet", "-q"}) {
        const auto run = run_numerov("abc\n\n1\n1\n0\n-0.5\n1e39\n30\n10\n\n\n\nn\n\n", ".", {}, {option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.output, expected) << option;
        EXPECT_EQ(run.errors, "") << option;
    }
    // L = 1000 overflows part way down the counter: its report still follows
    // the header line, with its own blank line, on standard output and error.
    const auto overflow = run_numerov("\n1\n1\n1e3\n-0.5\n30\n", ".", {}, {"--quiet"});
    EXPECT_EQ(overflow.status, 1);
    EXPECT_TRUE(overflow.output.ends_with("Radio maximo de calculo=30\n"
                                          "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n"
                                          "\nOverflow\n"))
        << overflow.output;
    EXPECT_EQ(overflow.errors, "numerov: Overflow at \"Radio maximo de calculo=\"\n");
}

TEST(StreamSession, CarriageReturnsEndLinesToo) {
    const auto run = run_numerov("abc\r\n\r\n1\r\n1\r0\r-0.5\r\n1e39\n30\r\n10\r\n\r\n\r\n\r\nn\r\n\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, typical_transcript);
}

TEST(StreamSession, EditingBytesWorkAsKeys) {
    // The first answer as the stream echoes it, for the bytes typed.
    const std::pair<std::string, std::string> cases[] = {
        {"12\x08" "5", "15"},          // BS deletes the character before the cursor
        {"\x08" "7", "7"},             // at the start of an empty line it does nothing
        {"1\x7f\x7f" "2", "2"},        // DEL is a Backspace too
        {"3\x1b" "4", "4"},            // ESC is the Esc key: it deletes the answer
        {"3\t" "4", "34"},             // other control bytes are refused
        {"\xff" "6", "6"},             // so is a byte that is no UTF-8
        {"5\xc3\xb1", "5\xc3\xb1"},    // UTF-8 in, code page 437 inside, UTF-8 out
        {"8\xe2\x82\xac", "8"},        // a character code page 437 lacks is refused
        {"9\xe2\x99\xa5", "9"},        // and so is one whose code is below 32
    };
    for (const auto& [typed, echoed] : cases) {
        const auto run = run_numerov(typed + "\n");
        const std::string expected = banner + q1 + echoed + "\n";
        EXPECT_EQ(run.output.substr(0, expected.size()), expected) << typed;
    }
}

// Each report ends the output; standard error says it too, with the question
// it ended at, for a run whose output goes nowhere.
TEST(StreamSession, AReportEndsTheRunAndIsSaidOnStandardError) {
    const struct {
        const char* answers;
        int status;
        std::string output_end;
        std::string said;
    } cases[] = {
        {"\n1\n", 1, "? 1\ncarga nuclear=\nInput past end of file\n",
         "numerov: Input past end of file at \"carga nuclear=\"\n"},
        {"12\x03", 130, q1 + "12*Break*", "numerov: *Break* at \"numero de puntos para el calculo [400] ?\"\n"},
        {"\n1\n1\n0\n0.5\n30\n", 1, "Radio maximo de calculo=30\n\nIllegal function call\n",
         "numerov: Illegal function call at \"Radio maximo de calculo=\"\n"},
        {"\n1\n1\n0\n-0.5\n30\n\n\n\nn\n/no-such-folder/psi.txt\n", 1,
         "[ninguno]? /no-such-folder/psi.txt\n\nPath not found\n",
         "numerov: Path not found at \"nombre del fichero para guardar funcion de onda: [ninguno]?\"\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_numerov(c.answers);
        EXPECT_EQ(run.status, c.status) << c.answers;
        EXPECT_TRUE(run.output.ends_with(c.output_end)) << run.output;
        EXPECT_EQ(run.errors, c.said);
    }
}

// The program on pipes, sent `signal` once it asks the first question with
// its input still open; its output and the signal that ended it.
std::pair<std::string, int> signalled_at_first_question(int signal) {
    testing::PipedProgram program;
    if (!program.started()) return {"not started", -1};
    if (program.read_until_it_ends_with(q1)) kill(program.pid(), signal);
    const int status = program.finish();
    return {program.output(), status == -1 ? program.end_signal() : 1000 + status};
}

// Ended by the signal itself once the output is written, as a parent sees it.
TEST(StreamSession, SignalsEndTheProgramAtOnce) {
    const auto [interrupted, interrupt_signal] = signalled_at_first_question(SIGINT);
    EXPECT_EQ(interrupt_signal, SIGINT);
    EXPECT_EQ(interrupted, banner + q1 + "*Break*");

    const auto [terminated, terminate_signal] = signalled_at_first_question(SIGTERM);
    EXPECT_EQ(terminate_signal, SIGTERM);
    EXPECT_EQ(terminated, banner + q1);
}

// A reader that goes away ends the program as a shell expects of a pipe's
// writer: status 141, nothing said.
TEST(StreamSession, AReaderThatLeavesEndsTheProgramQuietly) {
    int answers[2], output[2], errors[2];
    ASSERT_EQ(pipe(answers), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(errors), 0);
    close(output[0]);  // nobody reads the output
    const std::string input = "\n1\n1\n0\n-0.5\n30\n\n\n\nn\n\n";
    ASSERT_EQ(write(answers[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(answers[1]);
    const pid_t child = fork();
    if (child == 0) {
        dup2(answers[0], 0);
        dup2(output[1], 1);
        dup2(errors[1], 2);
        for (int fd : {answers[0], output[1], errors[0], errors[1]}) close(fd);
        execl(NUMEROV_BINARY, "numerov", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(answers[0]);
    close(output[1]);
    close(errors[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 141);
    EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace numerov
