// What the four user-data stores share: positions quantised through six-decimal
// degrees, time texts, the period starts of the lists, the state queries that differ
// only by table, and the place where a change is queued for the sync worker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/db/DataBaseTemplate.h"

// Creates every store table that is missing (and, with a new group table, its two groups);
// false when any table is still missing after.
bool createUserStoreTables(DataBaseTemplate& db);

namespace userstore {

// A coordinate (1/2560 arc-second) as stored: through degrees with six fraction
// digits, back, truncated toward zero.
int32_t quantize(int32_t value);
// Seconds since 1970 as the stores write them: six fraction digits.
std::string secondsText(double seconds);
// Now, in seconds since 1970 (the clock set for tests, else the system's).
double nowSeconds();
// Tests fix the clock; an empty function returns to the system's.
void setClockForTest(std::function<double()> clock);

// Starts, in seconds since 1970, of today, this week (Monday) and the week that holds
// the moment seven days ago, in the local calendar; none when the calendar fails.
struct PeriodStarts {
    double today = 0;
    double week = 0;
    double lastWeek = 0;
};
std::optional<PeriodStarts> periodStarts(double now);
// The condition (with its bound values) selecting period 0 to 3 on a time column read
// as a number; none for another period.
std::optional<std::pair<std::string, DBParams>> periodCondition(int32_t period, const PeriodStarts& starts,
                                                                const char* column);

// The row states that a query of the operation selects ("state in (...)"); none for an
// operation the stores do not know.
std::optional<std::string> operationCondition(int32_t operation);
inline constexpr const char* kLive = "state not in (32, 288)";
inline constexpr const char* kPending = "state in (16, 272, 1040, 64, 320, 32, 288)";
// The state a rewrite of a record writes ("state = " this, the record's state bound
// twice): an edit (64) of a record the server has never acknowledged (new, new and on its
// way, or refused as new) keeps it new, so that it still goes up as an addition; any
// other state is written as it is. One statement, so that no sync step falls between
// the state read and the state written.
inline constexpr const char* kRewrittenState = "case when ? = 64 and state in (16, 272, 1040) then 16 else ? end";

// A change of the category waits for the sync worker.
void queueCategory(const char* category);

// Makes the stores' connection and the four stores, when not yet made. The owner of a
// thread that uses them calls it as it is made: made after them, it is destroyed before
// them at the end of the process, and its destructor ends the thread first.
void makeStores();

// The state queries every store shares, on a fixed table name.
bool updateState(DataBaseTemplate& db, const char* table, int32_t state, const std::string& infoID);
int32_t getState(DataBaseTemplate& db, const char* table, const std::string& infoID);
bool deleteRow(DataBaseTemplate& db, const char* table, const std::string& infoID);
bool hasRow(DataBaseTemplate& db, const char* table, const std::string& infoID);
int32_t countWhere(DataBaseTemplate& db, const char* table, const char* condition);

// A new record id: 32 hexadecimal digits.
std::string newInfoID();

}  // namespace userstore
