#include "text/date_time_text.h"

namespace numerov {

namespace {

// Appends `value` (0 <= value < 10^width) in `width` digits with leading zeros.
void append_digits(std::string& text, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, static_cast<std::size_t>(width));
}

constexpr int seconds_per_day = 24 * 60 * 60;

}  // namespace

std::string date_text(const ClockReading& reading) {
    std::string text;
    append_digits(text, reading.month, 2);
    text += '-';
    append_digits(text, reading.day, 2);
    text += '-';
    append_digits(text, reading.year, 4);
    return text;
}

std::string time_text(const ClockReading& reading) {
    int seconds = (reading.hour * 60 + reading.minute) * 60 + reading.second;
    if (reading.hundredths >= 50) ++seconds;
    // The last half second of a day would round to the next day's 00:00:00
    // while the date text, read just before, still names this day; it stays
    // at 23:59:59 so that the two texts agree.
    if (seconds >= seconds_per_day) seconds = seconds_per_day - 1;
    std::string text;
    append_digits(text, seconds / 3600, 2);
    text += ':';
    append_digits(text, seconds / 60 % 60, 2);
    text += ':';
    append_digits(text, seconds % 60, 2);
    return text;
}

}  // namespace numerov
