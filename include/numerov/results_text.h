#pragma once
// The results file the dialogue saves: the date, the time and the version,
// the parameters, then one line r(i) P(i) per grid point, in code page 437
// with CR LF line ends.
#include <string>
#include <vector>

#include "numerov/calculation.h"

namespace numerov::api {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The file's bytes, dated now or at `when`.
std::string results_text(const Calculation& calculation);
std::string results_text(const Calculation& calculation, const DateTime& when);

// Writes the file as the dialogue does (created or replaced); a failure
// raises FileError with the program's message.
void save_results(const Calculation& calculation, const std::string& path);

// The table's template " ###.##^^^^" applied to one value: the text each
// r(i) and P(i) of the file shows.
std::string table_number_text(float value);

}  // namespace numerov::api
