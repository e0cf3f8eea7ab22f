#pragma once
// The one named text file the program may write. Failures are raised as a
// Fault carrying the failure report's message for their cause.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace numerov {

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Writes every byte or raises the fault of the failure.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // Closes the file, which takes its name now if it is written under
    // another until whole; later calls do nothing.
    virtual void close() = 0;
    // Ends a file that was not finished (a way out past a fault): one written
    // under another name until whole is dropped and the old file kept; by
    // default it is closed as it stands. Never raises.
    virtual void abandon() noexcept {
        try {
            close();
        } catch (...) {
            // Nobody is left to report it to.
        }
    }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates the file, or replaces an existing one, under this path (UTF-8).
    virtual std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) = 0;
};

}  // namespace numerov
