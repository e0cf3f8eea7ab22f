#pragma once
// The results file on a web page: written to Emscripten's memory file system
// through the POSIX calls, as anywhere else, and offered to the page for
// download once it is closed complete.
#include <string>

#include "ports/file_system.h"
#include "services/no_quit_watch.h"
#include "services/posix_file_system.h"

namespace numerov {

class DownloadsFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) override;

private:
    // A page gets no signals: its memory file system never makes a write wait.
    NoQuitWatch m_no_quit;
    PosixFileSystem m_files{m_no_quit};
};

}  // namespace numerov
