// The date and time texts of a clock reading.
#include "text/date_time_text.h"

#include <gtest/gtest.h>

namespace numerov {
namespace {

ClockReading at(int hour, int minute, int second, int hundredths) {
    ClockReading reading{2004, 3, 2, 0, 0, 0, 0};
    reading.hour = hour;
    reading.minute = minute;
    reading.second = second;
    reading.hundredths = hundredths;
    return reading;
}

TEST(DateText, MonthDayYear) {
    EXPECT_EQ(date_text({2004, 3, 2, 9, 5, 7, 60}), "03-02-2004");
    EXPECT_EQ(date_text({1999, 12, 31, 23, 59, 59, 99}), "12-31-1999");
    EXPECT_EQ(date_text({987, 1, 9, 0, 0, 0, 0}), "01-09-0987");
}

TEST(TimeText, RoundedToTheNearestSecond) {
    const struct {
        ClockReading reading;
        const char* text;
    } cases[] = {
        {at(9, 5, 7, 60), "09:05:08"},
        {at(9, 5, 7, 49), "09:05:07"},
        {at(9, 5, 59, 50), "09:06:00"},   // carries into the minutes
        {at(9, 59, 59, 50), "10:00:00"},  // and into the hours
        {at(0, 0, 0, 0), "00:00:00"},
        {at(12, 30, 5, 0), "12:30:05"},
        {at(23, 59, 59, 49), "23:59:59"},
        {at(23, 59, 58, 50), "23:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(time_text(c.reading), c.text);
}

// The last half second of the day does not round into the next day: the date
// text read just before still names this one.
TEST(TimeText, LastHalfSecondOfTheDayStays) {
    EXPECT_EQ(time_text(at(23, 59, 59, 50)), "23:59:59");
    EXPECT_EQ(time_text(at(23, 59, 59, 99)), "23:59:59");
}

}  // namespace
}  // namespace numerov
