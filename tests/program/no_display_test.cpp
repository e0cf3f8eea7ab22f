// Asked for the window on a terminal without a graphics display, the program
// can open no screen: it reports that on the terminal, says on standard error
// what to do, and fails. (Without --window it shows the screen in the
// terminal instead.)
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/terminal_program.h"
#include "support/scratch_folder.h"

namespace numerov {
namespace {

TEST(NoDisplay, TheReportGoesToTheTerminal) {
    const testing::ScratchFolder scratch("no-display");
    ASSERT_TRUE(scratch.made());
    testing::TerminalLaunch launch;
    launch.arguments = {"--window"};
    testing::TerminalProgram program(scratch.path(), false, launch);
    ASSERT_TRUE(program.started());
    const std::optional<int> status = program.wait_exit(std::chrono::seconds(30));
    const std::string shown = program.terminal_output();
    const std::string said = program.error_output();

    EXPECT_EQ(status, 1);
    EXPECT_EQ(shown, "\r\nIllegal function call\r\n");  // the terminal turns line feeds into CR LF
#ifdef NUMEROV_WINDOW_BINARY
    EXPECT_NE(said.find("no graphics display"), std::string::npos) << said;
#else
    // A build without the window says so.
    EXPECT_NE(said.find("the numerov-window program "), std::string::npos) << said;
    EXPECT_NE(said.find(" is missing"), std::string::npos) << said;
#endif
    EXPECT_NE(said.find("text stream"), std::string::npos) << said;
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), '\n');
}

}  // namespace
}  // namespace numerov
