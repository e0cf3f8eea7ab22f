// Claiming a picture's name: never over a file that has it, nothing left
// under a temporary name; the names F12 tries, in the order they sort.
#include "services/file_replacement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/png_file.h"
#include "support/scratch_folder.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileReplacement, AClaimNeverTakesAnExistingNameAndLeavesNoTemporaryFile) {
    testing::ScratchFolder scratch("claims");
    ASSERT_TRUE(scratch.made());
    const fs::path folder = scratch.path();
    std::ofstream(folder / "a.png") << "someone else's";
    {
        FileReplacement file((folder / "a.png").string(), NameClaim::KeepExisting);
        ASSERT_GE(file.fd(), 0);
        ASSERT_EQ(write(file.fd(), "mine", 4), 4);
        EXPECT_EQ(file.claim((folder / "a.png").string()), EEXIST);
        EXPECT_EQ(file.claim((folder / "b.png").string()), 0);
        EXPECT_EQ(file.claim((folder / "c.png").string()), 0);
        file.unclaim((folder / "c.png").string());
    }
    EXPECT_EQ(contents_of(folder / "a.png"), "someone else's");
    EXPECT_EQ(contents_of(folder / "b.png"), "mine");
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"a.png", "b.png"}));
}

// The names sort in the order taken: "_" comes after "." in byte order, and
// the two digits keep _02 ... _99 in order; none is left after the 99th.
TEST(ScreenshotNames, TheNamesOfOneSecondSortInTheOrderTaken) {
    const std::string stem = "numerov-20261225-104500";
    std::vector<std::string> names;
    for (int attempt = 0; !screenshot_name(stem, attempt).empty(); ++attempt) {
        names.push_back(screenshot_name(stem, attempt));
    }
    ASSERT_EQ(names.size(), 99U);
    EXPECT_EQ(names[0], "numerov-20261225-104500.png");
    EXPECT_EQ(names[1], "numerov-20261225-104500_02.png");
    EXPECT_EQ(names[98], "numerov-20261225-104500_99.png");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_LT(names.back(), "numerov-20261225-104501.png");
}

}  // namespace
}  // namespace numerov
