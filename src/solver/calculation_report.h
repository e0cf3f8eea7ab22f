#pragma once
// What a calculation shows while it runs: its header lines and the progress
// counter. The solver does no I/O; the driver prints these.
#include <string_view>

namespace numerov {

class CalculationReport {
public:
    virtual ~CalculationReport() = default;
    // A header line, followed by a line end.
    virtual void header_line(std::string_view text) = 0;
    // The counter at row 20, column 1: the number item of i, then a line end.
    virtual void progress(int i) = 0;
};

}  // namespace numerov
