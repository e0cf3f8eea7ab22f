#pragma once
// Files on a POSIX file system. A regular file is written under a temporary
// name beside it and replaces the old one only when closed whole: on any
// failure the old file stays as it was (file_replacement.h). The file is
// locked for the whole time it is open, so that a second writer is refused
// as a sharing violation. A FIFO or a device is written in place; a write
// to it waits as long as its watch reports no quit; one that a quit stops
// leaves it short, and a line on standard error says how many bytes it took.
#include <string>

#include "core/fault.h"
#include "ports/file_system.h"
#include "services/descriptor_quit_watch.h"

namespace numerov {

class PosixFileSystem final : public FileSystem {
public:
    // The failure of a write or a close is only raised, for the caller to
    // report.
    explicit PosixFileSystem(const DescriptorQuitWatch& quit) : m_quit(quit) {}
    // Each failed write or close is also told on standard error, in a line
    // that `program` begins, with the system's reason and what became of the
    // file (not saved and the former one kept, or the bytes a device took),
    // beside the failure report.
    PosixFileSystem(const DescriptorQuitWatch& quit, std::string program) : m_quit(quit), m_program(std::move(program)) {}

    std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) override;

private:
    const DescriptorQuitWatch& m_quit;
    std::string m_program;
};

// The failure report's message for an errno met while opening a file.
FaultMessage open_error_message(int error_number);
// The failure report's message for an errno met while writing or closing one.
FaultMessage write_error_message(int error_number);

}  // namespace numerov
