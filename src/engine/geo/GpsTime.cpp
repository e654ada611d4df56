/*
 * Turns a calendar date into a count of seconds by adding up whole years, the day in the year and
 * the time of day.
 */
#include "engine/geo/GpsTime.h"

namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DayOfYear(int year, int month, int day) {
    if (month < 1 || month > 12)
        return -1;
    // 2024-03-01 gives 59 + 1 + 1 - 1 = 60.
    const int leapDay = month > 2 && isLeapYear(year) ? 1 : 0;
    return kDaysBeforeMonth[month - 1] + leapDay + day - 1;
}

int64_t DateToGPSSeconds(const DateRecord& date) {
    const int dayOfYear = DayOfYear(date.year, date.month, date.day);
    if (dayOfYear < 0)
        return -1;
    int64_t days = 0;
    for (int year = 1980; year < date.year; ++year)
        days += isLeapYear(year) ? 366 : 365;
    // The GPS epoch is the sixth day of 1980.
    days = days - 5 + dayOfYear;
    // 1980-01-06 has day index 5, so days is 0; no leap seconds are added.
    return days * 86400 + int64_t{date.hour} * 3600 + int64_t{date.minute} * 60 + date.second;
}
