// Saving the function through the whole program, on the real file system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/program_process.h"
#include "support/scratch_folder.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

// The typical run, saved under `name`.
std::string answers_saving(const std::string& name) { return "\n1\n1\n0\n-0.5\n30\n\n\n\nn\n" + name + "\n"; }

// Binary mode keeps each CR LF as written, so sizes and line ends can be compared exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SavedFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an unset
    // folder.
    void SetUp() override {
        ASSERT_TRUE(scratch.made());
        folder = scratch.path();
    }
    // The scratch folder goes after this, once its file can be removed.
    void TearDown() override {
        // Runs after every test, though only one makes locked.txt; elsewhere chattr fails, and
        // both its message and its status are dropped.
        std::system(("chattr -i " + (folder / "locked.txt").string() + " 2>/dev/null").c_str());
    }
    testing::ScratchFolder scratch{"saved"};
    fs::path folder;
};

TEST_F(SavedFile, HoldsTheHeaderAndTheTable) {
    const auto run = run_numerov(answers_saving("psi.txt"), folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string file = contents(folder / "psi.txt");

    std::vector<std::string> lines;
    std::size_t at = 0;
    // After each pass `at` stands just past a CR LF, so it equals the file size only if the last
    // line is ended too.
    for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(file.substr(at, end - at));
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last line end";
    // Seven header lines, then one line per point from r(1): lines[7] is r(1) and the last line is
    // r(401). The origin has no line.
    ASSERT_EQ(lines.size(), 7u + 401u);
    // The program reads the real clock here, so only the shape of the date and time can be
    // checked.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d-\d\d-\d{4}    \d\d:\d\d:\d\d      version programa:  Feb 2004 V2\.2)")))
        << lines[0];
    EXPECT_EQ(lines[1], "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov-paso variable");
    EXPECT_EQ(lines[2], "Potencial Hidrogenoide Z/r");
    EXPECT_EQ(lines[3], "Carga nuclear Z= 1          Momento angular L= 0  (todos valores en u.a.)");
    EXPECT_EQ(lines[4], "Energia E=-.5               Radio m\xA0ximo de c\xA0lculo= 30 ");
    EXPECT_EQ(lines[5], "Valores de la funci\xA2n de onda radial P(r) en 401  puntos");
    // a = 0x3F0DD622 = 0.554048657 (tools/reference/solver_reference.py).
    EXPECT_EQ(lines[6], "Formato: r(i),P(i) con r(i)= .5540487 (exp(i/ 100 )-1)");
    // r(1) = 0.0055683, P(1) = 0.01106; r(401) = 30.
    EXPECT_EQ(lines[7], "  55.68E-04  11.06E-03");
    // Only the radius field, 11 characters wide, is compared; P at the last point is left out.
    EXPECT_EQ(lines.back().substr(0, 11), "  30.00E+00");

    const std::string check = "bash " NUMEROV_SOURCE_DIR "/tests/results/readback_check.sh " +
                              (folder / "psi.txt").string();
    EXPECT_EQ(std::system(check.c_str()), 0) << "the README's way of reading the file back fails";
}

TEST_F(SavedFile, ReplacesAnExistingFile) {
    // Far longer than the new file, whose table takes 401 * 24 = 9624 bytes, so a file overwritten
    // without being cut short would keep a tail of x.
    std::ofstream(folder / "psi.txt") << std::string(100000, 'x');
    ASSERT_EQ(run_numerov(answers_saving("psi.txt"), folder).status, 0);
    ASSERT_EQ(run_numerov(answers_saving("fresh.txt"), folder).status, 0);
    const std::string file = contents(folder / "psi.txt");
    // Sizes, not bytes: the two runs may fall in different seconds, but the date and time have a
    // fixed width.
    EXPECT_EQ(file.size(), contents(folder / "fresh.txt").size());
    // A pair of x, because the header itself has single ones, as in "exp(".
    EXPECT_EQ(file.find("xx"), std::string::npos);  // nothing of the old contents
}

TEST_F(SavedFile, AnEmptyNameSavesNothing) {
    ASSERT_EQ(run_numerov(answers_saving(""), folder).status, 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

struct FailingName {
    const char* name;
    const char* message;
};

TEST_F(SavedFile, NamesThatCannotBeWrittenEndInTheReport) {
    fs::create_directory(folder / "folder.txt");
    // Relative names resolve in the scratch folder, the program's working folder. /dev/full can be
    // opened but refuses the data written, so that case fails at writing, not at opening.
    const FailingName cases[] = {
        {"missing/psi.txt", "Path not found"},
        {"folder.txt", "Path/File access error"},
        {"/dev/full", "Disk full"},
    };
    for (const auto& c : cases) {
        const auto run = run_numerov(answers_saving(c.name), folder);
        EXPECT_EQ(run.status, 1) << c.name;
        // The "? " closes the question and the echoed name follows it; a blank line then parts the
        // name from the message.
        EXPECT_TRUE(run.output.ends_with(std::string("? ") + c.name + "\n\n" + c.message + "\n"))
            << c.name << "\n" << run.output.substr(run.output.size() - 200);
    }
    // The failed runs must leave no trace: no parent folder created, and the existing folder
    // neither replaced nor filled.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_directory(folder / "folder.txt"));
    EXPECT_TRUE(fs::is_empty(folder / "folder.txt"));
}

TEST_F(SavedFile, AnImmutableFileIsLeftAlone) {
    std::ofstream(folder / "locked.txt") << "old";
    // The immutable flag stops even root, which permission bits would not. Setting it needs
    // privilege and a file system that supports it, hence the skip.
    if (std::system(("chattr +i " + (folder / "locked.txt").string() + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this file system keeps no immutable flag";
    }
    const auto run = run_numerov(answers_saving("locked.txt"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("locked.txt\n\nPath/File access error\n"));
    EXPECT_EQ(contents(folder / "locked.txt"), "old");
}

TEST_F(SavedFile, AReadOnlyFileOfAnotherUserIsLeftAlone) {
    std::ofstream(folder / "theirs.txt") << "old";
    chmod((folder / "theirs.txt").c_str(), 0444);
    // Anyone may create or delete entries in the folder, so the refusal can come only from the
    // file's own mode. Deleting and recreating the file would succeed here, and the check of its
    // contents would show it.
    chmod(folder.c_str(), 0777);
    // The program runs under another user id because root could write to the file despite mode
    // 0444.
    const auto run = run_numerov(answers_saving("theirs.txt"), folder,
                                 {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_TRUE(run.output.ends_with("theirs.txt\n\nPath/File access error\n")) << run.output.size();
    EXPECT_EQ(contents(folder / "theirs.txt"), "old");
}

}  // namespace
}  // namespace numerov
