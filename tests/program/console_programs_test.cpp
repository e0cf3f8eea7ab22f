// One program per console: numerov runs the stream itself, mapping no SDL,
// X11, sound or terminal library and no shared C++ runtime, and runs where
// numerov-window or SDL is missing; a run that wants a window then says why
// it has none and which package brings it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/piped_program.h"
#include "support/program_process.h"
#include "support/terminal_program.h"
#include "support/scratch_folder.h"
#include "support/typical_session.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

const std::string typical_answers = testing::typical_answers("psi.txt");
const std::string first_question = "numero de puntos para el calculo [400] ? ";

// The memory map of the program while it waits for its first answer on a
// pipe, then the input is closed.
std::string maps_of_a_stream_run() {
    testing::PipedProgram program;
    if (!program.started() || !program.read_until_it_ends_with(first_question)) return "not started";
    std::ifstream maps("/proc/" + std::to_string(program.pid()) + "/maps");
    return {std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
}

// The C++ runtime is linked into the program, but for the sanitizers' build,
// whose runtime wants the shared one.
const char* static_runtime_or(const char* library) {
#ifdef NUMEROV_STATIC_RUNTIME
    return library;
#else
    (void)library;
    return "libSDL2";
#endif
}

TEST(ConsolePrograms, AStreamRunMapsNoWindowLibrary) {
    const std::string maps = maps_of_a_stream_run();
    ASSERT_NE(maps.find("numerov"), std::string::npos) << maps;  // it is the program's map
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
    for (const char* library : {"libSDL2", "libX11", "libxcb", "libasound", "libpulse", "libwayland", "libdbus",
                                "libsystemd", "libchafa", "libglib", static_runtime_or("libstdc++")}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped:\n" << maps;
    }
}

TEST(ConsolePrograms, TheProgramLinksNoWindowLibrary) {
    const std::string command = std::string("ldd ") + NUMEROV_BINARY + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    ASSERT_EQ(pclose(pipe), 0) << listing;
    ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
    for (const char* library :
         {"libSDL2", "libX11", "libasound", "libpulse", "libwayland", "libchafa", "libglib",
          static_runtime_or("libstdc++")}) {
        EXPECT_EQ(listing.find(library), std::string::npos) << library << " is linked:\n" << listing;
    }
}

#ifdef NUMEROV_WINDOW_BINARY

// A copy of the program in a scratch folder, with or without the window's.
class ProgramCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scratch.made());
        m_root = m_scratch.path();
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "work");
        fs::copy_file(NUMEROV_BINARY, binary());
    }
    fs::path binary() const { return m_root / "bin" / "numerov"; }
    void install_window() { fs::copy_file(NUMEROV_WINDOW_BINARY, m_root / "bin" / "numerov-window"); }
    // The program on a terminal, asked for its window, with a display named.
    std::pair<std::optional<int>, std::string> windowed_run(const std::vector<std::pair<std::string, std::string>>& env) {
        testing::TerminalLaunch launch;
        launch.binary = binary();
        launch.arguments = {"--window"};
        launch.environment = env;
        launch.environment.emplace_back("DISPLAY", ":97");
        testing::TerminalProgram program(m_root / "work", true, launch);
        if (!program.started()) return {std::nullopt, "not started"};
        const auto status = program.wait_exit(std::chrono::seconds(30));
        return {status, program.error_output()};
    }
    testing::ScratchFolder m_scratch{"programs"};
    fs::path m_root;
};

TEST_F(ProgramCopy, WithoutTheWindowsProgramTheStreamRunsAndTheWindowSaysWhy) {
    const auto run = run_numerov(typical_answers, m_root / "work", {}, {}, binary());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("maximo valor de la funcion  .7357512  en r= .9978781"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(m_root / "work" / "psi.txt"));

    const auto [status, said] = windowed_run({});
    EXPECT_EQ(status, 1);
    const std::string window_path = (m_root / "bin" / "numerov-window").string();
    // A missing window is not a missing display: the line says which, and
    // which package brings it.
    EXPECT_NE(said.find("no window (the numerov-window program " + window_path +
                        " is missing: the package numerov-window brings it)"),
              std::string::npos)
        << said;
}

// SDL replaced by a file that is no library, as a broken or missing SDL is
// found by the dynamic loader: the stream does not need it; the window's
// program cannot start, and the loader names the library it lacks.
TEST_F(ProgramCopy, WithoutSdlTheStreamRunsAndTheWindowSaysWhy) {
    install_window();
    fs::create_directories(m_root / "broken");
    std::ofstream(m_root / "broken" / "libSDL2-2.0.so.0") << "not a library\n";
    const std::vector<std::pair<std::string, std::string>> env = {{"LD_LIBRARY_PATH", (m_root / "broken").string()}};

    const std::string command = "cd " + (m_root / "work").string() + " && LD_LIBRARY_PATH=" +
                                (m_root / "broken").string() + " " + binary().string() +
                                " > out.txt 2> err.txt << 'EOF'\n" + typical_answers + "EOF\n";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(m_root / "work" / "psi.txt"));
    EXPECT_EQ(fs::file_size(m_root / "work" / "err.txt"), 0u);

    const auto [window_status, said] = windowed_run(env);
    EXPECT_EQ(window_status, 127);  // the dynamic loader's status for a program it cannot start
    EXPECT_NE(said.find("numerov-window: error while loading shared libraries: "), std::string::npos) << said;
    EXPECT_NE(said.find("libSDL2-2.0.so.0"), std::string::npos) << said;
}

// With the window's program beside it the copy hands over to it, which gets
// as far as looking for a display.
TEST_F(ProgramCopy, AnInstalledTreeFindsTheWindowsProgram) {
    install_window();
    const auto [status, said] = windowed_run({});
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("no graphics display ("), std::string::npos) << said;
    EXPECT_EQ(said.find("missing"), std::string::npos) << said;
}

#endif

}  // namespace
}  // namespace numerov
