#pragma once
// An output file in memory that records every write call, and can be told to
// fail one of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fault.h"
#include "ports/file_system.h"

namespace numerov::testing {

// What the file received; outlives the file object the channel owns.
struct MemoryFileRecord {
    std::string bytes;
    std::vector<std::size_t> write_sizes;  // one entry per write call, failed ones included
    int close_calls = 0;
    // The write call (1 for the first) that raises fail_message instead of
    // writing anything.
    std::optional<int> failing_write;
    FaultMessage fail_message = message::device_io_error;
};

class MemoryOutputFile final : public OutputFile {
public:
    explicit MemoryOutputFile(std::shared_ptr<MemoryFileRecord> record) : m_record(std::move(record)) {}

    void write(std::span<const std::uint8_t> bytes) override {
        m_record->write_sizes.push_back(bytes.size());
        if (m_record->failing_write == static_cast<int>(m_record->write_sizes.size())) {
            throw Fault(m_record->fail_message);
        }
        m_record->bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void close() override { ++m_record->close_calls; }

private:
    std::shared_ptr<MemoryFileRecord> m_record;
};

}  // namespace numerov::testing
