// Calendar dates to seconds of GPS time (since 1980-01-06 00:00).
#pragma once

#include <cstdint>

struct DateRecord {
    uint16_t year = 0;
    uint8_t month = 1;  // 1-12
    uint8_t day = 1;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint16_t second = 0;
};

// Index of the day in its year from 0; -1 for a month outside 1..12.
int DayOfYear(int year, int month, int day);
// Seconds since the GPS epoch; -1 for a month outside 1..12.
int64_t DateToGPSSeconds(const DateRecord& date);
