#pragma once
// A fault ends the program through the one failure report. It is raised at the
// operation that meets it and carries the report's message; the driver catches
// it in one place.
#include <stdexcept>
#include <string>
#include <string_view>

namespace numerov {

namespace message {
inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view division_by_zero = "Division by zero";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view subscript_out_of_range = "Subscript out of range";
inline constexpr std::string_view input_past_end = "Input past end of file";
inline constexpr std::string_view bad_file_name = "Bad file name";
inline constexpr std::string_view path_not_found = "Path not found";
inline constexpr std::string_view access_error = "Path/File access error";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view too_many_files = "Too many files";
inline constexpr std::string_view disk_full = "Disk full";
inline constexpr std::string_view device_io_error = "Device I/O error";
}  // namespace message

class Fault : public std::runtime_error {
public:
    explicit Fault(std::string_view report_message)
        : std::runtime_error(std::string(report_message)) {}
    std::string_view report_message() const noexcept { return what(); }
};

}  // namespace numerov
