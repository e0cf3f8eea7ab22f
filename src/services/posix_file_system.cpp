#include "services/posix_file_system.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fault.h"
#include "services/interruptible_write.h"

namespace numerov {

std::string_view open_error_message(int error_number) {
    switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:  // a chain of links that leads nowhere
        return message::path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return message::access_error;
    case ENAMETOOLONG:
    case EINVAL:  // a name the file system cannot store
    case EILSEQ:
        return message::bad_file_name;
    case EMFILE:
    case ENFILE:
        return message::too_many_files;
    case ENOSPC:
    case EDQUOT:
        return message::disk_full;
    default:  // EIO, ENXIO, ENODEV and whatever a device answers
        return message::device_io_error;
    }
}

std::string_view write_error_message(int error_number) {
    switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return message::disk_full;
    case EACCES:
    case EPERM:
    case EBADF:
        return message::access_error;
    default:
        return message::device_io_error;
    }
}

namespace {

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(const QuitWatch& quit, int fd, bool regular, std::string path, std::string program)
        : m_quit(quit), m_fd(fd), m_regular(regular), m_path(std::move(path)), m_program(std::move(program)) {}
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    ~PosixOutputFile() override {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    void write(std::span<const std::uint8_t> bytes) override {
        if (m_fd < 0) {
            throw Fault(message::access_error);
        }
        if (m_regular) {
            write_regular(bytes);
            return;
        }
        // A FIFO or a device may block for as long as its other end wants:
        // a quit ends the wait, and the file stays short.
        const WriteOutcome outcome = write_interruptibly(m_quit, m_fd, bytes.data(), bytes.size(), WriteWait::UntilQuit);
        m_written += outcome.written;
        if (outcome.quit) {
            const std::string line = (m_program.empty() ? "numerov" : m_program) + ": " + m_path +
                                     ": writing stopped by a signal after " +
                                     std::to_string(m_written) + " bytes: the results file is incomplete\n";
            write_interruptibly(m_quit, 2, line.data(), line.size(), WriteWait::NoWait);
            throw QuitRequest{m_quit.pending().value_or(QuitReason::Terminate)};
        }
        if (outcome.error != 0) failed(outcome.error, "");
    }

    void close() override {
        if (m_fd < 0) {
            return;
        }
        const int fd = m_fd;
        m_fd = -1;
        // The descriptor is gone after close() whatever it returns, so a
        // failure is reported but never retried. EINTR leaves the data written.
        if (::close(fd) != 0 && errno != EINTR) failed(errno, " on closing");
    }

private:
    // A regular file takes its bytes in a moment: a quit waits until
    // the file is whole and closed.
    void write_regular(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failed(errno, "");
            }
            if (written == 0) {
                // No progress without an error: the device takes no more.
                failed(ENOSPC, "");
            }
            done += static_cast<std::size_t>(written);
            m_written += static_cast<std::size_t>(written);
        }
    }

    // The file stays as far as it was written, under its name, for whoever
    // opens it: standard error says so, beside the failure report.
    [[noreturn]] void failed(int error_number, std::string_view when) {
        if (!m_program.empty()) {
            const std::string line = m_program + ": " + m_path + ": " + std::strerror(error_number) +
                                     std::string(when) + " after " + std::to_string(m_written) +
                                     " bytes: the results file is incomplete\n";
            write_interruptibly(m_quit, 2, line.data(), line.size(), WriteWait::NoWait);
        }
        throw Fault(write_error_message(error_number));
    }

    const QuitWatch& m_quit;
    int m_fd = -1;
    bool m_regular = false;
    std::string m_path;
    std::string m_program;
    std::size_t m_written = 0;
};

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::create_or_replace(std::string_view utf8_path) {
    const std::string path(utf8_path);
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw Fault(message::bad_file_name);
    }
    // Not O_TRUNC: a file locked by another program must be left as it is,
    // so it is emptied only once the lock is held. O_NONBLOCK keeps a FIFO
    // without a reader from hanging the open (it fails with ENXIO instead);
    // writes block as usual once it is cleared.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw Fault(open_error_message(errno));
    }
    const int status_flags = fcntl(fd, F_GETFL);
    if (status_flags == -1 || fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) == -1) {
        ::close(fd);
        throw Fault(message::device_io_error);
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // Another holder of the lock is a sharing violation; a file system or
    // device without locks is used unlocked.
    if (locked != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throw Fault(message::permission_denied);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        ::close(fd);
        throw Fault(message::device_io_error);
    }
    if (S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        const int error_number = errno;
        ::close(fd);
        throw Fault(open_error_message(error_number));
    }
    return std::make_unique<PosixOutputFile>(m_quit, fd, S_ISREG(info.st_mode), path, m_program);
}

}  // namespace numerov
