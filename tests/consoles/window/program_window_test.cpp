// The real program in its window: started on a pseudo-terminal (so neither
// input nor output is redirected) with a private X server, answered with
// xdotool, its screen read back from the pictures it saves on F12.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/program.h"
#include "support/terminal_program.h"
#include "consoles/window/window_session.h"
#include "consoles/window/x_display.h"

namespace numerov {
namespace {

using namespace std::chrono_literals;

class ProgramWindowTest : public testing::WindowSessionTest {};

// The typical run: hydrogen 1s, nothing zoomed, the function saved.
TEST_F(ProgramWindowTest, TypicalRunSavesTheResultsFile) {
    start();
    answer_up_to_the_plot({"", "1", "1", "0", "-.5", "30"});
    wait_for_text("Ampliar origen un factor escala... [no]? ");
    answer("");
    wait_for_text("nuevo valor de la energia? [no]? ");
    answer("");
    // The plot's axis covers the heading's first cells.
    wait_for_text("^2 (densidad de carga)");
    // Any key; pressed again should the first come before the wait (a blank
    // answers the next question as an empty line would).
    const std::string next_question = "otro c\xA0lculo con el mismo potencial? (s/n) [n]? ";
    bool asked = false;
    for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
        run_xdotool({"key", "space"});
        asked = take_picture() && picture_shows(next_question);
    }
    ASSERT_TRUE(asked) << "no question after the density plot";
    answer("");
    wait_for_text("nombre del fichero para guardar funcion de onda: [ninguno]? ");
    answer("onda.txt");

    EXPECT_EQ(m_program->wait_exit(30s), exit_status::normal) << m_program->error_output();
    std::ifstream results(m_folder / "onda.txt", std::ios::binary);
    ASSERT_TRUE(results) << "no results file";
    int lines = 0;
    for (std::string line; std::getline(results, line);) ++lines;
    EXPECT_EQ(lines, 7 + 401);
    // The terminal shows nothing of the dialogue: it is all in the window.
    EXPECT_EQ(m_program->terminal_output().find("carga nuclear"), std::string::npos);
}

TEST_F(ProgramWindowTest, CtrlCWhileTypingBreaksAfterTheAnswer) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    run_xdotool({"type", "--delay", "20", "12"});
    run_xdotool({"key", "Left", "ctrl+c"});
    const std::vector<std::string> rows = wait_for_text("Hit any key to return to system");
    ASSERT_GE(rows.size(), 2U);
    EXPECT_EQ(rows[0], "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov -paso variable");
    std::size_t answer_row = 0;
    while (answer_row < rows.size() && rows[answer_row].find("[400] ? ") == std::string::npos) ++answer_row;
    ASSERT_LT(answer_row + 1, rows.size());
    EXPECT_EQ(rows[answer_row], "numero de puntos para el calculo [400] ? 12*Break*");
    EXPECT_EQ(rows[answer_row + 1], "Hit any key to return to system");
    EXPECT_EQ(press_keys_until_exit(), exit_status::interrupted);
}

TEST_F(ProgramWindowTest, ClosingTheWindowEndsTheProgram) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    ASSERT_TRUE(testing::ask_window_to_close(m_window));
    EXPECT_EQ(m_program->wait_exit(30s), exit_status::normal);
}

TEST_F(ProgramWindowTest, TerminateSignalEndsTheProgram) {
    start();
    wait_for_text("numero de puntos para el calculo [400] ? ");
    kill(m_program->pid(), SIGTERM);
    // Once the window is closed, by the signal itself, as the parent sees it.
    EXPECT_EQ(m_program->wait_exit(30s), -1);
    EXPECT_EQ(m_program->end_signal(), SIGTERM);
}

TEST_F(ProgramWindowTest, WithoutDisplayTheTerminalGetsTheReport) {
    testing::TerminalLaunch launch;
    launch.arguments = {"--window"};
    testing::TerminalProgram program(m_folder, false, launch);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.wait_exit(30s).has_value());
    EXPECT_NE(program.terminal_output().find("Illegal function call"), std::string::npos)
        << program.terminal_output();
    EXPECT_NE(program.error_output().find("numerov"), std::string::npos) << program.error_output();
}

}  // namespace
}  // namespace numerov
