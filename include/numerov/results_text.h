#pragma once
// The results file the dialogue saves: the date, the time and the version,
// the parameters, then one line r(i) P(i) per grid point, in code page 437
// with CR LF line ends.
#include <string>
#include <string_view>
#include <vector>

#include "numerov/calculation.h"

namespace numerov::api {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The file's bytes, dated now or at `when` (a real date and time of day,
// years 0 ... 9999; another raises std::invalid_argument).
std::string results_text(const Calculation& calculation);
std::string results_text(const Calculation& calculation, const DateTime& when);

// Writes the file as the dialogue does (created or replaced); a failure
// raises FileError with the program's message.
void save_results(const Calculation& calculation, const std::string& path);

// The table's template " ###.##^^^^" applied to one value: the text each
// r(i) and P(i) of the file shows. A value that is not a finite number
// raises std::invalid_argument.
std::string table_number_text(float value);

// The calculation a results file holds, read back from its bytes: the
// request from its header; r, the grid, computed from N and Rmax as the
// calculation computes it (equal to the calculation's r exactly, where the
// file shows it to 4 digits); P the singles nearest the table's texts,
// which keep 4 significant digits; the peak, the nodes and 2 P(1) - P(2) of
// those values (norm_sum is 0). A text that is not a results file, or a
// line that cannot be read, raises std::invalid_argument naming the line,
// after `source: ` when a source is given.
Calculation read_results_text(std::string_view bytes, std::string_view source = {});
// The same for the file at path (FileError when it cannot be read).
Calculation read_results(const std::string& path);

}  // namespace numerov::api
