#pragma once

#include <map>
#include <memory>
#include <string>

#include "support/memory_output_file.h"
#include "ports/file_system.h"

namespace numerov::testing {

// Files kept in memory by name; a name can be made to fail with a message.
class MemoryFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view utf8_path) override {
        const std::string name(utf8_path);
        if (auto refusal = m_refusals.find(name); refusal != m_refusals.end()) {
            throw Fault(refusal->second);
        }
        auto record = std::make_shared<MemoryFileRecord>();
        m_files[name] = record;
        return std::make_unique<MemoryOutputFile>(record);
    }

    void refuse(const std::string& name, FaultMessage message) { m_refusals.insert_or_assign(name, message); }
    // The file of that name, or null when none was created.
    const MemoryFileRecord* file(const std::string& name) const {
        const auto found = m_files.find(name);
        return found == m_files.end() ? nullptr : found->second.get();
    }
    std::size_t file_count() const { return m_files.size(); }

private:
    std::map<std::string, std::shared_ptr<MemoryFileRecord>> m_files;
    std::map<std::string, FaultMessage> m_refusals;
};

}  // namespace numerov::testing
