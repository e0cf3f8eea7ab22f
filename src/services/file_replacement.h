#pragma once
// A file written whole or not at all. The bytes go to a temporary file in the
// target's folder, which takes the target's name only once it is complete:
// a failure (a full disk, a signal, a crash) leaves the old file as it was and
// removes the temporary one. A target that is not a regular file (a FIFO, a
// terminal, /dev/null), that is the file of a standard stream (/dev/stdout
// redirected to a file), or that one may write in a folder one may not add a
// file to, is written in place, as it always was.
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace numerov {

enum class NameClaim : unsigned char {
    Replace,      // the finished file replaces one of that name
    KeepExisting, // a name already taken is left alone: claim() says EEXIST
};

class FileReplacement {
public:
    // Opens `path` for writing. With NameClaim::Replace the target is opened
    // as well (so that a read-only file or one another program locks is
    // refused as before, and a FIFO without a reader fails with ENXIO instead
    // of waiting), locked while the replacement is written when `lock` is set;
    // a missing target stands empty under its name meanwhile, holding the
    // lock, and is removed again unless the replacement takes its place.
    // On failure fd() is -1 and error() the errno; a lock held elsewhere is
    // EWOULDBLOCK.
    FileReplacement(std::string path, NameClaim claim, bool lock = false);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Unless completed: the temporary file is removed, the old one left.
    ~FileReplacement();

    // Where the bytes go: the temporary file, or the target itself in place.
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    bool in_place() const { return m_in_place; }
    // Whether a file of that name stood there before (it is kept on failure).
    bool had_old_file() const { return m_had_old_file; }

    // Closes the written file and gives it its name (`name` instead of the
    // path given when set, for a caller that looks for a free name); 0, or
    // the errno of what failed, the temporary file then still there for
    // another name or the destructor. In place, only closes the target.
    int complete(const std::string& name = {});
    // Removes what was written, leaving the old file; complete() does
    // nothing afterwards.
    void discard();

    // With NameClaim::KeepExisting: closes the written file and gives it
    // `name` as well, unless a file of that name exists (EEXIST): 0 or the
    // errno. The temporary name stays until destruction, so the same file
    // can be given another name after unclaim() or a failure.
    int claim(const std::string& name);
    // Takes back a name that claim() gave.
    void unclaim(const std::string& name);

private:
    void open_target(bool lock);
    // Owner and mode from `like`, or the creation's own for a new name.
    void open_temporary(const std::string& folder, const struct stat* like);
    void close_target();

    std::string m_path;
    NameClaim m_claim;
    std::string m_final_path;
    std::string m_temporary_path;
    int m_fd = -1;
    int m_target_fd = -1;
    int m_error = 0;
    bool m_in_place = false;
    bool m_had_old_file = false;
    bool m_made_placeholder = false;
    dev_t m_placeholder_device = 0;
    ino_t m_placeholder_inode = 0;
    bool m_done = false;
    // Where a claim had to rename, for lack of hard links.
    std::string m_renamed_away_from;
    std::string m_renamed_to;
};

// Holds the lock of a folder for as long as it lives, so that programs that
// number their files there take one number each: waits at most about two
// seconds for another holder (one that is stopped must not stop this one),
// then goes on without it, as on a file system without locks.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    int m_fd = -1;
};

// The folder part of a path, with its slash ("" for a bare name).
std::string folder_of(const std::string& path);

// Writes `bytes` whole to `path` through a FileReplacement; "" when done,
// otherwise the system's reason followed by what became of the file: "(the
// former PATH is kept)" or "(nothing was written)" for a regular file, "(N of
// M bytes written: the file is incomplete)" for one written in place; a
// FIFO without a reader is "Device I/O error (nothing reads from it)".
std::string write_whole_file(const std::string& path, const std::string& bytes);

}  // namespace numerov
