#include "services/posix_file_system.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fault.h"
#include "services/file_replacement.h"
#include "services/interruptible_write.h"
#include "text/printable_text.h"

namespace numerov {

FaultMessage open_error_message(int error_number) {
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

FaultMessage write_error_message(int error_number) {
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
    PosixOutputFile(const DescriptorQuitWatch& quit, std::unique_ptr<FileReplacement> file, std::string path,
                    std::string program)
        : m_quit(quit), m_file(std::move(file)), m_path(std::move(path)), m_program(std::move(program)) {}
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    // Unless closed: a regular file's replacement is removed, the old file
    // kept; a device or FIFO is closed as far as it was written.
    ~PosixOutputFile() override = default;

    void write(std::span<const std::uint8_t> bytes) override {
        if (m_closed || m_failed) {
            throw Fault(message::access_error);
        }
        if (!m_file->in_place()) {
            write_regular(bytes);
            return;
        }
        // A FIFO or a device may block for as long as its other end wants:
        // a quit ends the wait, and the file stays short.
        const WriteOutcome outcome =
            write_interruptibly(m_quit, m_file->fd(), bytes.data(), bytes.size(), WriteWait::UntilQuit);
        m_written += outcome.written;
        if (outcome.quit) {
            m_failed = true;
            const std::string line = (m_program.empty() ? "numerov" : m_program) + ": " + printable_text(m_path) +
                                     ": writing stopped by a signal after " +
                                     std::to_string(m_written) + " bytes: the results file is incomplete\n";
            write_interruptibly(m_quit, 2, line.data(), line.size(), WriteWait::NoWait);
            throw QuitRequest{m_quit.pending().value_or(QuitReason::Terminate)};
        }
        if (outcome.error != 0) failed(outcome.error, "");
    }

    // A regular file takes its name here, once whole; after a failed write
    // it is only removed (that fault is the one reported).
    void close() override {
        if (m_closed) {
            return;
        }
        m_closed = true;
        if (m_failed) {
            m_file->discard();
            return;
        }
        if (const int error_number = m_file->complete(); error_number != 0) failed(error_number, " on closing");
    }

    void abandon() noexcept override {
        m_closed = true;
        m_file->discard();
    }

private:
    // A regular file takes its bytes in a moment: a quit waits until
    // the file is whole and closed.
    void write_regular(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_file->fd(), bytes.data() + done, bytes.size() - done);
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

    // Standard error says what became of the file, beside the failure
    // report: a regular file is not saved (an old one is kept as it was);
    // a device or FIFO keeps what it took.
    [[noreturn]] void failed(int error_number, std::string_view when) {
        m_failed = true;
        const bool in_place = m_file->in_place();
        const bool had_old_file = m_file->had_old_file();
        m_file->discard();
        if (!m_program.empty()) {
            const std::string name = printable_text(m_path);
            std::string line = m_program + ": " + name + ": " + std::strerror(error_number) + std::string(when);
            if (in_place) {
                line += " after " + std::to_string(m_written) + " bytes: the results file is incomplete\n";
            } else if (had_old_file) {
                line += ": not saved; the former " + name + " is kept\n";
            } else {
                line += ": not saved\n";
            }
            write_interruptibly(m_quit, 2, line.data(), line.size(), WriteWait::NoWait);
        }
        throw Fault(write_error_message(error_number));
    }

    const DescriptorQuitWatch& m_quit;
    std::unique_ptr<FileReplacement> m_file;
    std::string m_path;
    std::string m_program;
    std::size_t m_written = 0;
    bool m_failed = false;
    bool m_closed = false;
};

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::create_or_replace(std::string_view utf8_path) {
    const std::string path(utf8_path);
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw Fault(message::bad_file_name);
    }
    // The file is locked while it is written, so that a second writer is
    // refused: a lock held elsewhere is a sharing violation, and the old
    // file is left as it is.
    auto file = std::make_unique<FileReplacement>(path, NameClaim::Replace, true);
    if (file->fd() < 0) {
        throw Fault(file->error() == EWOULDBLOCK ? message::permission_denied : open_error_message(file->error()));
    }
    return std::make_unique<PosixOutputFile>(m_quit, std::move(file), path, m_program);
}

}  // namespace numerov
