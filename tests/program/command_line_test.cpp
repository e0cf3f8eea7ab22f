// The real program's command line: help and version on standard output,
// a wrong command line refused in one line with the usage and status 2,
// before anything of the dialogue happens, and --stream on a terminal.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/program_process.h"
#include "support/terminal_program.h"
#include "support/scratch_folder.h"
#include "support/typical_session.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

const std::string usage = "Usage: numerov [--window | --terminal | --stream] [--quiet] [--screens DIR] [--lang es|en]\n";
const std::string try_help = "Try 'numerov --help' for more information.\n";
const std::string typical_answers = testing::typical_answers("");

TEST(CommandLineProgram, HelpTellsTheConsolesKeysStatusesAndDocuments) {
    for (const std::string option : {"--help", "-h", "--stream --help"}) {
        std::vector<std::string> words;
        for (std::size_t at = 0, next; at < option.size(); at = next + 1) {
            next = option.find(' ', at);
            if (next == std::string::npos) next = option.size();
            words.push_back(option.substr(at, next - at));
        }
        const auto run = run_numerov(typical_answers, ".", {}, words);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.errors, "") << option;
        EXPECT_TRUE(run.output.starts_with(usage)) << run.output;
        EXPECT_TRUE(run.output.ends_with("\n"));
        for (const char* part : {"--window", "--stream", "--screens DIR", "--lang LANG", "--quiet", "NUMEROV_LANG", "--version", "Ctrl+C", "F12", "Esc",
                                 "Exit status", "129", "130", "141", "143", "man numerov", "README.md", "reading-results.md"}) {
            EXPECT_NE(run.output.find(part), std::string::npos) << option << " does not mention " << part;
        }
        // Help only: the dialogue does not start.
        EXPECT_EQ(run.output.find("Numerov -paso variable"), std::string::npos);
    }
}

TEST(CommandLineProgram, VersionNamesTheReleaseTheCopyrightAndTheLicence) {
    for (const char* option : {"--version", "-V"}) {
        const auto run = run_numerov("", ".", {}, {option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output,
                  "numerov 2.2\n"
                  "Copyright (c) 2026 the numerov developers\n"
                  "License MIT: <https://opensource.org/licenses/MIT>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n");
        EXPECT_EQ(run.errors, "");
    }
}

// As ls does: a help or version text that cannot be written is said, and
// the status is not 0.
TEST(CommandLineProgram, HelpOrVersionThatCannotBeWrittenIsSaid) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        const std::string errors = std::string(NUMEROV_TEST_OUTPUT_DIR) + "/numerov-full.err";
        const std::string command = std::string(NUMEROV_BINARY) + " " + option + " > /dev/full 2> " + errors;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << option;
        std::FILE* file = std::fopen(errors.c_str(), "r");
        ASSERT_NE(file, nullptr);
        char line[200] = {};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        EXPECT_TRUE(read);
        EXPECT_STREQ(line, "numerov: write error: No space left on device\n") << option;
    }
}

TEST(CommandLineProgram, AWrongCommandLineIsRefusedBeforeAnythingElse) {
    const testing::ScratchFolder scratch("command-line");
    ASSERT_TRUE(scratch.made());
    const fs::path& folder = scratch.path();
    const fs::path plain_file = folder / "plain";
    { std::FILE* file = std::fopen(plain_file.c_str(), "w"); ASSERT_NE(file, nullptr); std::fclose(file); }
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--nonsense"}, "unknown option '--nonsense'"},
        {{"-Q"}, "unknown option '-Q'"},
        {{"--quiet", "--window"}, "option '--quiet' is for the text stream: it cannot go with '--window'"},
        {{"--stream", "--screens"}, "option '--screens' needs an argument"},
        {{"answers.txt"}, "unexpected argument 'answers.txt'"},
        {{"--help", "extra"}, "unexpected argument 'extra'"},
        {{"--screens", "missing"}, "cannot save pictures in 'missing': No such file or directory"},
        {{"--screens", "plain"}, "cannot save pictures in 'plain': not a folder"},
        {{"--window", "--terminal"}, "options '--window' and '--terminal' cannot go together: choose one console"},
        {{"-s", "-w"}, "options '--stream' and '--window' cannot go together: choose one console"},
    };
    for (const auto& [words, line] : cases) {
        // A whole typical session is offered: none of it may be used.
        const auto run = run_numerov(typical_answers + "psi.txt\n", folder, {}, words);
        const std::string shown = ::testing::PrintToString(words);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.errors, "numerov: " + line + "\n" + try_help) << shown;
        EXPECT_EQ(run.output, "") << shown;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"plain"});
}

// --terminal with the output sent to a file while the input is still the
// terminal: the line says that it is the output, and what runs without
// --terminal; the file gets the failure report.
TEST(CommandLineProgram, TerminalWithTheOutputRedirectedSaysItIsTheOutput) {
    char pattern[] = "/tmp/numerov-terminal-redirected-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    testing::TerminalLaunch launch;
    launch.binary = "/bin/sh";
    launch.arguments = {"-c", std::string("exec ") + NUMEROV_BINARY + " --terminal > shown.txt"};
    testing::TerminalProgram program(folder, false, launch);
    ASSERT_TRUE(program.started());
    const std::optional<int> status = program.wait_exit(std::chrono::seconds(20));
    const std::string said = program.error_output();
    std::string shown;
    if (std::FILE* file = std::fopen((folder / "shown.txt").c_str(), "r")) {
        char buffer[256];
        shown.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    fs::remove_all(folder);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(said,
              "numerov: cannot show the screen in the terminal: standard output is not a terminal (it is "
              "redirected); without --terminal a redirected output runs the text stream, the answers typed here\n");
    EXPECT_EQ(shown, "\nIllegal function call\n");
}

// On a terminal the program would open its window; --stream keeps it on
// the terminal, with the same dialogue the pipes get.
TEST(CommandLineProgram, StreamOnATerminal) {
    const testing::ScratchFolder scratch("stream-terminal");
    ASSERT_TRUE(scratch.made());
    testing::TerminalLaunch launch;
    launch.arguments = {"--stream"};
    testing::TerminalProgram program(scratch.path(), true, launch);
    ASSERT_TRUE(program.started());
    const std::string question = "numero de puntos para el calculo [400] ? ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (program.terminal_output().find(question) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    program.type("\x03");  // the terminal makes its Ctrl+C byte SIGINT
    const std::optional<int> status = program.wait_exit(std::chrono::seconds(20));
    const std::string shown = program.terminal_output();
    const std::string said = program.error_output();

    EXPECT_NE(shown.find("Solucion ecuaci\xC3\xB3n Schrodinger por m\xC3\xA9todo de Numerov -paso variable"),
              std::string::npos) << shown;
    EXPECT_NE(shown.find(question), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Illegal function call"), std::string::npos) << shown;
    EXPECT_EQ(said, "");
    // The break, then the end by the signal itself ($? is 130 in the shell).
    EXPECT_NE(shown.find("*Break*"), std::string::npos) << shown;
    EXPECT_EQ(status, -1);
    EXPECT_EQ(program.end_signal(), SIGINT);
}

}  // namespace
}  // namespace numerov
