#include "consoles/web/downloads_file_system.h"

#include <emscripten.h>

namespace numerov {

namespace {

// The page reads the file from the memory file system and offers it under
// the name typed (web/page.js).
EM_JS(void, page_file_written, (const char* path), {
    const name = UTF8ToString(path);
    Module.page.fileWritten(name, FS.readFile(name));
});

class OfferedFile final : public OutputFile {
public:
    OfferedFile(std::unique_ptr<OutputFile> file, std::string_view path) : m_file(std::move(file)), m_path(path) {}

    void write(std::span<const std::uint8_t> bytes) override { m_file->write(bytes); }

    // Offered once, after a close that succeeded: a file whose writing
    // failed is not offered.
    void close() override {
        if (m_closed) return;
        m_file->close();
        m_closed = true;
        page_file_written(m_path.c_str());
    }

private:
    std::unique_ptr<OutputFile> m_file;
    std::string m_path;
    bool m_closed = false;
};

}  // namespace

std::unique_ptr<OutputFile> DownloadsFileSystem::create_or_replace(std::string_view utf8_path) {
    return std::make_unique<OfferedFile>(m_files.create_or_replace(utf8_path), utf8_path);
}

}  // namespace numerov
