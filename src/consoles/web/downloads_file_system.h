#pragma once
// The results file on a web page: written to Emscripten's memory file system
// through the POSIX calls, as anywhere else, and offered to the page for
// download once it is closed complete.
#include <string>

#include "ports/file_system.h"
#include "services/posix_file_system.h"

namespace numerov {

class DownloadsFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) override;

private:
    PosixFileSystem m_files;
};

}  // namespace numerov
