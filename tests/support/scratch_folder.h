#pragma once
// A new folder of one's own under /tmp for a test, removed with all it holds
// when the test is done.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace numerov::testing {

class ScratchFolder {
public:
    // /tmp/numerov-NAME-XXXXXX, the Xs made unique; made() tells whether it
    // could be made.
    explicit ScratchFolder(std::string_view name) {
        std::string pattern = "/tmp/numerov-" + std::string(name) + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (made()) std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace numerov::testing
