/*
 * Mounts a tmpfs of limited size on a folder, so that a test can run out of disk space at will.
 * After a failed mount the reason is kept and the destructor only tries to remove the folder.
 */
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace numerov::testing {

SmallFileSystem::SmallFileSystem(const std::string& folder, std::size_t size_bytes) : m_folder(folder) {
    std::error_code ignored;
    // A mount left here by an earlier run would make remove_all fail on a busy mount point.
    umount2(folder.c_str(), MNT_DETACH);
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0777";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_why_not = std::string("cannot mount a tmpfs on ") + folder + ": " + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove(m_folder, ignored);
}

bool SmallFileSystem::fill_leaving(std::size_t room_bytes) {
    struct statvfs space {};
    if (statvfs(m_folder.c_str(), &space) != 0) return false;
    const std::size_t free_bytes = static_cast<std::size_t>(space.f_bavail) * space.f_frsize;
    if (free_bytes < room_bytes) return false;
    const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // With 65536 bytes free in 4096-byte pages and 5000 to leave, the filler gets 60536 bytes,
    // which take 15 pages, so 4096 stay free.
    std::vector<char> block(free_bytes - room_bytes, 'f');
    std::size_t done = 0;
    while (done < block.size()) {
        const ssize_t put = write(fd, block.data() + done, block.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    close(fd);
    return done == block.size();
}

}  // namespace numerov::testing
