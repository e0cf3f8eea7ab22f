#pragma once
// The results file as an output channel: no line width, CR LF line ends, and
// a 512-byte buffer between the printed items and the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "output/output_channel.h"
#include "ports/file_system.h"

namespace numerov {

class ResultsFileChannel final : public OutputChannel {
public:
    static constexpr std::size_t buffer_size = 512;

    explicit ResultsFileChannel(std::unique_ptr<OutputFile> file) : m_file(std::move(file)) {}
    // Writes out the buffer and abandons the file if close() was not called
    // (a way out past a fault: a file that replaces an old one only when
    // closed leaves it); a fault met here is dropped, since there is nobody
    // left to report it to.
    ~ResultsFileChannel() override;

    ResultsFileChannel(const ResultsFileChannel&) = delete;
    ResultsFileChannel& operator=(const ResultsFileChannel&) = delete;

    // Characters of code 32 or above since the last carriage return.
    int position() const override { return m_position; }
    std::optional<int> line_width() const override { return std::nullopt; }
    // Buffers the bytes; each time the buffer is full it goes to the file.
    // After a failed write-out or after close() the bytes are dropped (the
    // position still counts them).
    void write(std::string_view cp437) override;
    // CR LF.
    void line_end() override;
    // The file has no width, so nothing ever asks for this; it writes nothing.
    void width_line_end() override {}

    // Writes out the buffer and closes the file. Later calls do nothing.
    // A fault of the last write-out is raised after the file is closed.
    //
    // Once a write-out has failed, the file is dead: the bytes of that buffer
    // and everything written afterwards are dropped, and close() only closes
    // the file, without trying the write again and without raising a second
    // fault (the first one is already on its way to the failure report; the
    // destructor closes the file on that way out).
    void close();

    bool is_closed() const { return m_closed; }

private:
    void write_out();

    std::unique_ptr<OutputFile> m_file;
    std::array<std::uint8_t, buffer_size> m_buffer{};
    std::size_t m_used = 0;
    int m_position = 0;
    bool m_failed = false;
    bool m_closed = false;
};

// Creates (or replaces) the results file under its name, given in code page
// 437 as the user typed it, and opens the channel on it. A name the file
// system refuses raises the fault of the cause.
std::unique_ptr<ResultsFileChannel> open_output_file(FileSystem& files, std::string_view cp437_name);

}  // namespace numerov
