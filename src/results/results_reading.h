#pragma once
// The results file read back: the calculation's parameters by potential
// kind and the table's P(i), from the bytes write_results_file writes (CR LF
// line ends, or LF alone as a file copied through a Unix tool has them).
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/arithmetic.h"
#include "solver/calculation_input.h"

namespace numerov {

// A file that is not a results file, or one whose line cannot be read:
// the message names the line ("line 4 is not the charge line").
class UnreadableResults : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ResultsRead {
    CalculationInput input;  // point_count is the file's N
    std::vector<Stored> p;   // P(0 ... N), P(0) = 0; each the single nearest its text
};

// Every number is read as the dialogue reads an answer (the nearest double,
// then the nearest single) and must be finite; the table must hold N lines
// of two numbers, N the odd count 3 ... 32767 of the file's point line.
ResultsRead read_results_file(std::string_view bytes);

}  // namespace numerov
