// The window's libraries only for the window: a text-stream run maps no SDL,
// X11 or sound library, and runs where the window module or SDL is missing;
// a run that wants a window then says why it has none.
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

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

const std::string typical_answers = "\n1\n1\n0\n-0.5\n30\n\n\n\nn\npsi.txt\n";
const std::string first_question = "numero de puntos para el calculo [400] ? ";

// The memory map of the program while it waits for its first answer on a
// pipe, then the input is closed.
std::string maps_of_a_stream_run() {
    testing::PipedProgram program;
    if (!program.started() || !program.read_until_it_ends_with(first_question)) return "not started";
    std::ifstream maps("/proc/" + std::to_string(program.pid()) + "/maps");
    return {std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
}

TEST(WindowModule, AStreamRunMapsNoWindowLibrary) {
    const std::string maps = maps_of_a_stream_run();
    ASSERT_NE(maps.find("numerov"), std::string::npos) << maps;  // it is the program's map
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
    for (const char* library : {"libSDL2", "libX11", "libxcb", "libasound", "libpulse", "libwayland", "libdbus",
                                "libsystemd", "numerov-window.so", "libchafa", "libglib", "numerov-terminal.so"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped:\n" << maps;
    }
}

TEST(WindowModule, TheProgramLinksNoWindowLibrary) {
    const std::string command = std::string("ldd ") + NUMEROV_BINARY + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    ASSERT_EQ(pclose(pipe), 0) << listing;
    ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
    for (const char* library : {"libSDL2", "libX11", "libasound", "libpulse", "libwayland", "libchafa", "libglib"}) {
        EXPECT_EQ(listing.find(library), std::string::npos) << library << " is linked:\n" << listing;
    }
}

#ifdef NUMEROV_WINDOW_MODULE

// A copy of the program in a scratch folder, with or without the module.
class ProgramCopy : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/numerov-module-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "work");
        fs::copy_file(NUMEROV_BINARY, binary());
    }
    void TearDown() override { fs::remove_all(m_root); }
    fs::path binary() const { return m_root / "bin" / "numerov"; }
    void install_module() {
        fs::create_directories(m_root / "lib" / "numerov");
        fs::copy_file(NUMEROV_WINDOW_MODULE, m_root / "lib" / "numerov" / "numerov-window.so");
    }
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
    fs::path m_root;
};

TEST_F(ProgramCopy, WithoutTheModuleTheStreamRunsAndTheWindowSaysWhy) {
    const auto run = run_numerov(typical_answers, m_root / "work", {}, {}, binary());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("maximo valor de la funcion  .7357512  en r= .9978781"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(m_root / "work" / "psi.txt"));

    const auto [status, said] = windowed_run({});
    EXPECT_EQ(status, 1);
    const std::string module_path = (m_root / "lib" / "numerov" / "numerov-window.so").string();
    // A missing window is not a missing display: the line says which, and
    // which package brings it.
    EXPECT_NE(said.find("no window (the window module " + module_path +
                        " is missing: the package numerov-window brings it)"),
              std::string::npos)
        << said;
}

// SDL replaced by a file that is no library, as a broken or missing SDL is
// found by the dynamic loader.
TEST_F(ProgramCopy, WithoutSdlTheStreamRunsAndTheWindowSaysWhy) {
    install_module();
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
    EXPECT_EQ(window_status, 1);
    EXPECT_NE(said.find("no graphics display (cannot load the window module: "), std::string::npos) << said;
    EXPECT_NE(said.find("libSDL2-2.0.so.0"), std::string::npos) << said;
}

// With the module in place the copy gets as far as looking for a display.
TEST_F(ProgramCopy, AnInstalledTreeFindsItsModule) {
    install_module();
    const auto [status, said] = windowed_run({});
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("no graphics display ("), std::string::npos) << said;
    EXPECT_EQ(said.find("module"), std::string::npos) << said;
}

#endif

}  // namespace
}  // namespace numerov
