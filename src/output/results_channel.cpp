#include "output/results_channel.h"

#include <exception>
#include <span>

#include "core/fault.h"
#include "text/cp437.h"

namespace numerov {

ResultsFileChannel::~ResultsFileChannel() {
    if (m_closed) return;
    m_closed = true;
    // Destroyed on a way out that skipped close(), past a fault: the file is
    // not whole, so one that replaces an old file only when closed leaves
    // the old one; nothing can report a failure here.
    try {
        write_out();
    } catch (...) {
    }
    m_file->abandon();
}

void ResultsFileChannel::write(std::string_view cp437) {
    for (const char c : cp437) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code == '\r') {
            m_position = 0;
        } else if (code >= 32) {
            ++m_position;
        }
        if (m_failed || m_closed) continue;
        m_buffer[m_used++] = code;
        if (m_used == buffer_size) write_out();
    }
}

void ResultsFileChannel::line_end() { write("\r\n"); }

// The buffer is empty afterwards whether the write succeeded or not: bytes of a
// failed write are never offered to the file again.
void ResultsFileChannel::write_out() {
    if (m_used == 0 || m_failed) return;
    const std::size_t count = m_used;
    m_used = 0;
    try {
        m_file->write(std::span<const std::uint8_t>(m_buffer.data(), count));
    } catch (...) {
        // A fault, or a quit signal that stopped a write to a FIFO: either
        // way the file is not offered more.
        m_failed = true;
        throw;
    }
}

void ResultsFileChannel::close() {
    if (m_closed) return;
    m_closed = true;
    // The file is closed whatever stopped the last write-out (its fault, or
    // a quit signal that ended a write to a FIFO), which is raised after.
    std::exception_ptr write_failure;
    try {
        write_out();
    } catch (...) {
        write_failure = std::current_exception();
    }
    try {
        m_file->close();
    } catch (const Fault&) {
        // After a failed write the file is dead, and the write's fault is
        // the one reported.
        if (!m_failed) throw;
    }
    if (write_failure) std::rethrow_exception(write_failure);
}

std::unique_ptr<ResultsFileChannel> open_output_file(FileSystem& files, std::string_view cp437_name) {
    return std::make_unique<ResultsFileChannel>(files.create_or_replace(utf8_of_cp437(cp437_name)));
}

}  // namespace numerov
