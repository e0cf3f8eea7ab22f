/*
 * Finds the program's folder through the link to its own executable and derives the documentation
 * folder from it.
 */
#include "services/install_layout.h"

#include <filesystem>
#include <system_error>

#ifndef NUMEROV_DOC_FROM_BIN
#define NUMEROV_DOC_FROM_BIN "../share/doc/numerov"
#endif

namespace numerov {

namespace fs = std::filesystem;

std::string executable_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string installed_doc_folder() {
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    // Normalising works on the text alone: /opt/x/bin with the default path gives
    // /opt/x/share/doc/numerov.
    const fs::path docs = (fs::path(folder) / NUMEROV_DOC_FROM_BIN).lexically_normal();
    std::error_code error;
    return fs::is_directory(docs, error) ? docs.string() : std::string();
}

}  // namespace numerov
