#pragma once
// Files on a POSIX file system. The file is locked for the whole time it is
// open, so that a second writer is refused as a sharing violation. A write
// or close that fails leaves the file as far as it went, and says on standard
// error how many bytes it holds and that it is incomplete.
#include "platform/file_system.h"

namespace numerov {

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) override;
};

// The failure report's message for an errno met while opening a file.
std::string_view open_error_message(int error_number);
// The failure report's message for an errno met while writing or closing one.
std::string_view write_error_message(int error_number);

}  // namespace numerov
