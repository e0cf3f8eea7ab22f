#pragma once
// A small tmpfs mounted for one test, to fill up: a real full disk. Mounting
// needs the right to (root, or CAP_SYS_ADMIN); without it the test is skipped
// with the reason.
#include <cstddef>
#include <string>

namespace numerov::testing {

class SmallFileSystem {
public:
    // Mounts a tmpfs of `size_bytes` (a whole number of pages) on `folder`,
    // which is created.
    SmallFileSystem(const std::string& folder, std::size_t size_bytes);
    // Unmounts it, whatever is still in it.
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    // Why it could not be mounted.
    const std::string& why_not() const { return m_why_not; }
    const std::string& folder() const { return m_folder; }

    // Fills it with a file until only `room_bytes` are left (rounded down to
    // pages): false if it could not.
    bool fill_leaving(std::size_t room_bytes);

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_why_not;
};

}  // namespace numerov::testing
