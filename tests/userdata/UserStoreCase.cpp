/*
 * Gives each case its own data folder and the system clock before it runs, and puts back the
 * folder, the clock and a changed time zone afterwards.
 */
#include "UserStoreCase.h"

#include <cstdlib>
#include <ctime>

namespace userdatatest {

void UserStoreCase::SetUp() {
    DBManger::Instance().useDataFolder(folder_.slash());
    userstore::setClockForTest(nullptr);
}

void UserStoreCase::TearDown() {
    userstore::setClockForTest(nullptr);
    DBManger::Instance().useDataFolder("");
    if (zoneSet_) {
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            // TZ was not set before the case; an empty value would not mean the same, so it is
            // removed.
            unsetenv("TZ");
        }
        tzset();
    }
}

void UserStoreCase::useTimeZone(const char* zone) {
    // Only the first change saves TZ; a later one would save the case's own zone.
    if (!zoneSet_) {
        const char* old = std::getenv("TZ");
        if (old) savedZone_ = old;
        zoneSet_ = true;
    }
    setenv("TZ", zone, 1);
    tzset();
}

double UserStoreCase::localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return static_cast<double>(mktime(&t));
}

void UserStoreCase::fixClock(double seconds) {
    userstore::setClockForTest([seconds] { return seconds; });
}

}  // namespace userdatatest
