#pragma once
// A fault ends the program through the one failure report. It is raised at the
// operation that meets it and carries the report's message and its code; the
// driver catches it in one place, and the library sorts it into its
// exceptions by the code.
#include <stdexcept>
#include <string>
#include <string_view>

namespace numerov {

enum class FaultCode {
    IllegalFunctionCall,
    DivisionByZero,
    Overflow,
    SubscriptOutOfRange,
    InputPastEnd,
    BadFileName,
    PathNotFound,
    AccessError,
    PermissionDenied,
    TooManyFiles,
    DiskFull,
    DeviceIoError,
};

// A failure report's message with its code; it reads as its text.
struct FaultMessage {
    FaultCode code;
    std::string_view text;
    constexpr operator std::string_view() const noexcept { return text; }
    friend constexpr bool operator==(const FaultMessage& m, std::string_view text) noexcept { return m.text == text; }
};

namespace message {
inline constexpr FaultMessage illegal_function_call{FaultCode::IllegalFunctionCall, "Illegal function call"};
inline constexpr FaultMessage division_by_zero{FaultCode::DivisionByZero, "Division by zero"};
inline constexpr FaultMessage overflow{FaultCode::Overflow, "Overflow"};
inline constexpr FaultMessage subscript_out_of_range{FaultCode::SubscriptOutOfRange, "Subscript out of range"};
inline constexpr FaultMessage input_past_end{FaultCode::InputPastEnd, "Input past end of file"};
inline constexpr FaultMessage bad_file_name{FaultCode::BadFileName, "Bad file name"};
inline constexpr FaultMessage path_not_found{FaultCode::PathNotFound, "Path not found"};
inline constexpr FaultMessage access_error{FaultCode::AccessError, "Path/File access error"};
inline constexpr FaultMessage permission_denied{FaultCode::PermissionDenied, "Permission denied"};
inline constexpr FaultMessage too_many_files{FaultCode::TooManyFiles, "Too many files"};
inline constexpr FaultMessage disk_full{FaultCode::DiskFull, "Disk full"};
inline constexpr FaultMessage device_io_error{FaultCode::DeviceIoError, "Device I/O error"};
}  // namespace message

class Fault : public std::runtime_error {
public:
    // A fault may be raised when no descriptor is free (an open refused for
    // that reason), and UndefinedBehaviorSanitizer's type check of the member
    // set here opens a pipe: the constructor is left out of that check.
#if defined(__clang__) || defined(__GNUC__)
    __attribute__((no_sanitize("vptr")))
#endif
    explicit Fault(FaultMessage report) : std::runtime_error(std::string(report.text)), m_code(report.code) {}
    std::string_view report_message() const noexcept { return what(); }
    FaultCode code() const noexcept { return m_code; }

private:
    FaultCode m_code;
};

}  // namespace numerov
