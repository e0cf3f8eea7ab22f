#pragma once
#include <string>

#include "core/clock_reading.h"

namespace numerov {

// MM-DD-YYYY.
std::string date_text(const ClockReading& reading);
// HH:MM:SS, rounded to the nearest second (50 hundredths or more round up,
// carrying into the minutes and hours; the last half second of the day stays
// at 23:59:59, so the time never names the day after the date).
std::string time_text(const ClockReading& reading);

}  // namespace numerov
