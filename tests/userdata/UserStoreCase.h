// Every case on a user-data folder of its own, the clock of the system unless a case
// fixes it, and the time zone restored after a case that sets one.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "edbfixture/TempFolder.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

namespace userdatatest {

class UserStoreCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The local time zone for the rest of the case.
    void useTimeZone(const char* zone);
    // Seconds since 1970 of a local time in the current zone.
    static double localTime(int year, int month, int day, int hour, int minute = 0, int second = 0);
    void fixClock(double seconds);

    edbfixture::TempFolder folder_;

  private:
    std::optional<std::string> savedZone_;
    bool zoneSet_ = false;
};

}  // namespace userdatatest
