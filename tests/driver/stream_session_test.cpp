// The real program as a text stream: answers piped in, the output compared
// with a transcript written by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/program_process.h"

namespace numerov {
namespace {

using testing::run_numerov;

// Must stay above typical_transcript, as must q1: strings at namespace scope in one file are
// initialised in order, and the transcript is joined from them.
const std::string banner =
    "Solucion ecuación Schrodinger por método de Numerov -paso variable\n"
    "Velloran --  Feb 2004 V2.2\n"
    "\n";
const std::string q1 = "numero de puntos para el calculo [400] ? ";

// Both ends are included: counter(400, 2) gives 399 lines, and a start below the end gives an
// empty string.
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
    // Fourteen answers: the empty second one takes the default 400, and the third empty line after
    // 10 is read at the density heading, which shows no question.
    const auto run = run_numerov("abc\n\n1\n1\n0\n-0.5\n1e39\n30\n10\n\n\n\nn\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, typical_transcript);
    EXPECT_EQ(run.errors, "");
}

TEST(StreamSession, CarriageReturnsEndLinesToo) {
    // Mixes CR LF, lone CR and lone LF. A CR LF pair must end one line, not two, or its LF would
    // answer the next question with an empty line.
    const auto run = run_numerov("abc\r\n\r\n1\r\n1\r0\r-0.5\r\n1e39\n30\r\n10\r\n\r\n\r\n\r\nn\r\n\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, typical_transcript);
}

TEST(StreamSession, EditingBytesWorkAsKeys) {
    // Backspace (BS or DEL) edits the answer before it is echoed.
    const auto run = run_numerov("12\x08\x7f" "5\n");
    // BS and DEL remove the 2 and the 1, leaving 5. The + 2 covers "5" and its line feed; what
    // follows is not compared.
    EXPECT_EQ(run.output.substr(0, banner.size() + q1.size() + 2), banner + q1 + "5\n");
}

TEST(StreamSession, TheEndOfInputStopsTheProgram) {
    const auto run = run_numerov("\n1\n");
    EXPECT_EQ(run.status, 1);
    // The empty line and the 1 answer two questions, so the input ends at the charge.
    EXPECT_TRUE(run.output.ends_with("? 1\ncarga nuclear=\nInput past end of file\n")) << run.output;
}

TEST(StreamSession, CtrlCIsTheBreak) {
    const auto run = run_numerov("12\x03");
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.output, banner + q1 + "12*Break*");
}

TEST(StreamSession, AFaultIsReportedWithoutAKeyWait) {
    const auto run = run_numerov("\n1\n1\n0\n0.5\n30\n");
    EXPECT_EQ(run.status, 1);
    // The radius uses up the input. Running out of input also gives status 1, so only this ending
    // tells the fault apart.
    EXPECT_TRUE(run.output.ends_with("Radio maximo de calculo=30\n\nIllegal function call\n")) << run.output;
}

}  // namespace
}  // namespace numerov
