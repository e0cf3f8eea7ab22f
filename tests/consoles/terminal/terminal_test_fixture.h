#pragma once
// What the tests of the real program in a terminal share: how long to wait
// for it, the line its failure report ends with, and a fresh output folder
// per test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace numerov::testing {

// Far beyond what any step takes, so that a slow machine is no failure.
inline constexpr std::chrono::seconds generous{30};

inline const std::string acknowledgement = "Hit any key to return to system";

// NUMEROV_TEST_OUTPUT_DIR/group/suite/test, emptied.
inline std::filesystem::path fresh_test_folder(const char* group) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(NUMEROV_TEST_OUTPUT_DIR) / group / info->test_suite_name() / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace numerov::testing
