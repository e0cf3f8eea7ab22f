#include "services/file_replacement.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace numerov {

namespace {

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The path a link leads to, so that the file replaced is the one a write
// through the link would reach, and the link stays; the path itself when it
// cannot be resolved.
std::string resolved(const std::string& path) {
    char* const real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string result(real);
    std::free(real);
    return result;
}

// /dev/stdout, /proc/self/fd/1 or any name of the file a standard stream
// writes to: replacing it would leave the stream writing into a file that no
// longer has a name, so it is written in place.
bool is_a_standard_stream(const std::string& path, const struct stat& target) {
    if (path.starts_with("/dev/") || path.starts_with("/proc/")) return true;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == target.st_dev && stream.st_ino == target.st_ino) return true;
    }
    return false;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
    m_fd = open_retrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        ::usleep(5000);
    }
    ::close(m_fd);
    m_fd = -1;
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FileReplacement::FileReplacement(std::string path, NameClaim claim, bool lock)
    : m_path(std::move(path)), m_claim(claim), m_final_path(m_path) {
    if (m_claim == NameClaim::KeepExisting) {
        // A new name: the mode the creation gives (0666 less the umask).
        open_temporary(folder_of(m_path), nullptr);
        return;
    }
    open_target(lock);
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::open_target(bool lock) {
    // O_NONBLOCK: a FIFO without a reader fails with ENXIO instead of
    // holding the open; cleared before anything is written.
    constexpr int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = open_retrying(m_path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        fd = open_retrying(m_path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            // A link that led nowhere a moment ago, or a file made meanwhile.
            fd = open_retrying(m_path.c_str(), flags | O_CREAT, 0666);
        } else if (fd >= 0) {
            m_made_placeholder = true;
        }
    }
    if (fd < 0) {
        m_error = errno;
        return;
    }
    m_target_fd = fd;
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (status_flags == -1 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) == -1) {
        m_error = errno != 0 ? errno : EIO;
        discard();
        return;
    }
    if (lock) {
        int locked = -1;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        // A file system or device without locks is used unlocked.
        if (locked != 0 && errno == EWOULDBLOCK) {
            m_error = EWOULDBLOCK;
            discard();
            return;
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        m_error = errno;
        discard();
        return;
    }
    if (!S_ISREG(info.st_mode) || is_a_standard_stream(m_path, info)) {
        // As before: a regular file behind a standard stream is emptied
        // first, then written.
        if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
            m_error = errno;
            discard();
            return;
        }
        m_in_place = true;
        m_made_placeholder = false;
        m_fd = fd;
        m_target_fd = -1;
        return;
    }
    m_placeholder_device = info.st_dev;
    m_placeholder_inode = info.st_ino;
    m_had_old_file = !m_made_placeholder;
    m_final_path = resolved(m_path);
    // The new file gets the old one's mode and, where allowed, its owner; a
    // new name gets the mode the creation gave it (0666 less the umask).
    open_temporary(folder_of(m_final_path), &info);
    if (m_fd < 0 && (m_error == EACCES || m_error == EPERM) && m_had_old_file) {
        // A file one may write in a folder one may not add to: replaced in
        // place, as it always was, since no other way is open.
        if (::ftruncate(fd, 0) == 0) {
            m_in_place = true;
            m_error = 0;
            m_fd = fd;
            m_target_fd = -1;
            return;
        }
        m_error = errno;
    }
    if (m_fd < 0) {
        const int error_number = m_error;
        discard();
        m_error = error_number;
    }
}

void FileReplacement::open_temporary(const std::string& folder, const struct stat* like) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary_path =
            folder + ".numerov-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
        const int fd =
            open_retrying(m_temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, like ? 0600 : 0666);
        if (fd < 0) {
            m_error = errno;
            if (m_error == EEXIST) continue;
            m_temporary_path.clear();
            return;
        }
        m_error = 0;
        m_fd = fd;
        if (like != nullptr) {
            struct stat made {};
            if (::fstat(fd, &made) == 0 && (made.st_uid != like->st_uid || made.st_gid != like->st_gid)) {
                // Only root may give a file away, and a user a group of
                // their own; what is refused stays the writer's.
                if (::fchown(fd, like->st_uid, like->st_gid) != 0 &&
                    ::fchown(fd, static_cast<uid_t>(-1), like->st_gid) != 0) {
                }
            }
            if (::fchmod(fd, like->st_mode & 07777) != 0) {
                // Kept private (0600) rather than wider than the old file.
            }
        }
        return;
    }
    m_temporary_path.clear();
}

void FileReplacement::close_target() {
    if (m_target_fd >= 0) ::close(m_target_fd);
    m_target_fd = -1;
}

int FileReplacement::complete(const std::string& name) {
    if (m_done) return EBADF;
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        // The descriptor is gone after close() whatever it returns; EINTR
        // leaves the data written.
        if (::close(fd) != 0 && errno != EINTR) {
            const int error_number = errno;
            if (m_in_place) m_done = true;
            return error_number;
        }
    }
    if (m_in_place) {
        m_done = true;
        return 0;
    }
    if (m_temporary_path.empty()) return EBADF;
    const std::string& target = name.empty() ? m_final_path : name;
    if (m_claim == NameClaim::KeepExisting) return claim(target);
    if (::rename(m_temporary_path.c_str(), target.c_str()) != 0) {
        return errno;
    }
    m_temporary_path.clear();
    m_made_placeholder = false;  // the new file stands in its place
    close_target();
    m_done = true;
    return 0;
}

int FileReplacement::claim(const std::string& name) {
    if (m_temporary_path.empty()) return EBADF;
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) return errno;
    }
    // link(2) fails on a name that exists, so two writers never take one
    // name, and the file stays under its own for another name.
    if (::link(m_temporary_path.c_str(), name.c_str()) == 0) return 0;
    const int error_number = errno;
    if (error_number != EPERM && error_number != EOPNOTSUPP && error_number != ENOSYS) return error_number;
    // A file system without hard links (FAT): a rename, after a look, which
    // could replace only a file made in the same instant.
    struct stat taken {};
    if (::lstat(name.c_str(), &taken) == 0) return EEXIST;
    if (::rename(m_temporary_path.c_str(), name.c_str()) != 0) return errno;
    m_renamed_away_from = m_temporary_path;
    m_renamed_to = name;
    m_temporary_path.clear();
    return 0;
}

void FileReplacement::unclaim(const std::string& name) {
    if (!m_renamed_to.empty() && name == m_renamed_to) {
        if (::rename(name.c_str(), m_renamed_away_from.c_str()) == 0) m_temporary_path = m_renamed_away_from;
        m_renamed_to.clear();
        return;
    }
    ::unlink(name.c_str());
}

void FileReplacement::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary_path.empty()) ::unlink(m_temporary_path.c_str());
    m_temporary_path.clear();
    if (m_made_placeholder) {
        // Only the empty file made for the name, if it is still the one there.
        struct stat info {};
        if (::lstat(m_final_path.c_str(), &info) == 0 && info.st_dev == m_placeholder_device &&
            info.st_ino == m_placeholder_inode) {
            ::unlink(m_final_path.c_str());
        }
        m_made_placeholder = false;
    }
    close_target();
    m_done = true;
}

std::string write_whole_file(const std::string& path, const std::string& bytes) {
    FileReplacement file(path, NameClaim::Replace);
    if (file.fd() < 0) {
        if (file.error() == ENXIO) return "Device I/O error (nothing reads from it)";
        return std::strerror(file.error());
    }
    const auto outcome = [&](int error_number, std::size_t written) {
        std::string reason = std::strerror(error_number);
        if (file.in_place()) {
            return reason + " (" + std::to_string(written) + " of " + std::to_string(bytes.size()) +
                   " bytes written: the file is incomplete)";
        }
        return reason + (file.had_old_file() ? " (the former " + path + " is kept)" : " (nothing was written)");
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const std::string said = outcome(got < 0 ? errno : ENOSPC, written);
            file.discard();
            return said;
        }
        written += static_cast<std::size_t>(got);
    }
    if (const int error_number = file.complete(); error_number != 0) {
        const std::string said = outcome(error_number, written);
        file.discard();
        return said;
    }
    return "";
}

}  // namespace numerov
