// The destination history's periods (today, earlier this week, last week, older) on a
// fixed clock, in two time zones; a destination used again.
#include <gtest/gtest.h>

#include "UserStoreCase.h"
#include "userdata/store/RouteDestinationHistory.h"
#include "userdata/store/UserDataHistoryDestManger.h"

namespace userdatatest {
namespace {

// The parameter is the name of the time zone that the case runs in.
class PeriodTest : public UserStoreCase, public ::testing::WithParamInterface<const char*> {};

// The id is left unset, so the store has to supply one. Calls with the same name and the default
// longitude describe the same destination, which the cases on reuse depend on.
UserDataHistoryDestInfo destAt(const std::string& name, double time, int32_t lon = 1060000000) {
    UserDataHistoryDestInfo d;
    d.name = name;
    d.stPos = GeoLocation(lon, 360000000);
    d.time = userstore::secondsText(time);
    d.state = UserDataSyncState::New;
    return d;
}

// Names keep the order the store returns, so comparing them checks sorting as well as membership.
// A missing result reads as an empty list here, which is why invalid periods are tested on
// GetHisDesData directly.
std::vector<std::string> namesOf(int32_t period) {
    std::vector<std::string> names;
    for (const auto& d : UserDataHistoryDestIF::GetHisDesData(period).value_or(std::vector<UserDataHistoryDestInfo>{}))
        names.push_back(d.name);
    return names;
}

TEST_P(PeriodTest, RecordsFallInMondayWeeks) {
    // The zone has to be set before localTime is called, since the same calendar time gives
    // different seconds in each zone.
    useTimeZone(GetParam());
    // Now: Wednesday 16 December 2026, noon.
    const double now = localTime(2026, 12, 16, 12);
    fixClock(now);
    struct Row {
        const char* name;
        double time;
        int period;  // -1: in none
    };
    // The rows run from newest to oldest, so the expected names, collected in row order, also
    // state the order wanted from the store. Both edges of a period are exclusive: a record at
    // exactly 00:00 today, this Monday or last Monday belongs to no period.
    const Row rows[] = {
        {"future", now + 3600, 0},
        {"this morning", localTime(2026, 12, 16, 8), 0},
        {"midnight today", localTime(2026, 12, 16, 0), -1},
        {"monday", localTime(2026, 12, 14, 9), 1},
        {"week start", localTime(2026, 12, 14, 0), -1},
        {"last sunday", localTime(2026, 12, 13, 20), 2},
        {"last monday", localTime(2026, 12, 7, 9), 2},
        {"last week start", localTime(2026, 12, 7, 0), -1},
        {"sunday before", localTime(2026, 12, 6, 20), 3},
        // Fewer digits than today's times: a text comparison would call it newest.
        {"1990", 631152000.0, 3},
    };
    // The longitude grows by 1000 before each use, so the rows lie at different places and none is
    // taken for another row's destination used again.
    int32_t lon = 1060000000;
    for (const Row& r : rows) {
        UserDataHistoryDestInfo d = destAt(r.name, r.time, lon += 1000);
        ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d)) << r.name;
    }
    // The rows give 2, 1, 2 and 2 for periods 0 to 3. The three midnight records are stored too
    // but counted nowhere, so the counts add up to 7 of 10.
    std::vector<int32_t> expectedCounts(4, 0);
    for (int period = 0; period < 4; ++period) {
        std::vector<std::string> expected;
        for (const Row& r : rows)
            if (r.period == period) expected.push_back(r.name);
        expectedCounts[period] = static_cast<int32_t>(expected.size());
        EXPECT_EQ(namesOf(period), expected) << "period " << period << " in " << GetParam();
    }
    EXPECT_EQ(UserDataHistoryDestIF::GetHisDesCnt().value_or(std::vector<int32_t>{}), expectedCounts);
    // A period outside 0 to 3 gives no value at all, which differs from an empty period.
    EXPECT_FALSE(UserDataHistoryDestIF::GetHisDesData(4));
    EXPECT_FALSE(UserDataHistoryDestIF::GetHisDesData(-1));
    const auto all = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(all);
    // The full list is sorted by the time's numeric value: the nine-digit 1990 time comes last,
    // although as text its leading 6 would sort above the 1 of the others.
    EXPECT_EQ(all->front().name, "future");
    EXPECT_EQ(all->back().name, "1990");
}

// Now is Monday 10:00 and the record is from 23:00 the evening before, only eleven hours earlier.
// The week turned in between, so it counts under last week (index 2), not under earlier this week.
TEST_P(PeriodTest, OnAMondayThisWeekIsEmptyAndSundayIsLastWeek) {
    useTimeZone(GetParam());
    fixClock(localTime(2026, 12, 14, 10));
    UserDataHistoryDestInfo sunday = destAt("sunday", localTime(2026, 12, 13, 23));
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(sunday));
    EXPECT_EQ(UserDataHistoryDestIF::GetHisDesCnt().value_or(std::vector<int32_t>{}),
              (std::vector<int32_t>{0, 0, 1, 0}));
}

// Monday 00:00 in Shanghai is Sunday 16:00 in UTC, so day or week limits worked out in the wrong
// zone would fail in one of the two runs.
INSTANTIATE_TEST_SUITE_P(Zones, PeriodTest, ::testing::Values("Asia/Shanghai", "UTC"));

class DestinationTest : public UserStoreCase {};

TEST_F(DestinationTest, ADestinationUsedAgainIsRewrittenAsNew) {
    UserDataHistoryDestInfo first = destAt("国贸", 1700000000.0);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(first));
    const std::string id = UserDataHistoryDestIF::GetUserData()->front().infoID;
    // Marking the record as in step first makes the later check mean something: state 16 can then
    // only come from the second insert.
    UserDataHistoryDestManger::Instance().updateUserDataState(UserDataSyncState::InStep, id);

    UserDataHistoryDestInfo again = destAt("国贸", 1700000500.0);
    // Same name and position, 500 seconds later: the store must rewrite the row it has and not add
    // a second.
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(again));
    auto all = UserDataHistoryDestIF::GetUserData();
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().time, "1700000500.000000");
    EXPECT_EQ(all->front().state, 16);
    EXPECT_EQ(all->front().iType, kHistoryDestType);

    // After this the list is empty, yet inserting the destination again must bring back one live
    // record under the id it had at first.
    UserDataHistoryDestIF::DeleteUserData_deleteForever(all->front(), false);
    EXPECT_TRUE(UserDataHistoryDestIF::GetUserData()->empty());
    UserDataHistoryDestInfo back = destAt("国贸", 1700000900.0);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(back));
    all = UserDataHistoryDestIF::GetUserData();
    ASSERT_EQ(all->size(), 1u) << "the deleted destination comes back live";
    EXPECT_EQ(all->front().state, 16);
    EXPECT_EQ(all->front().infoID, id);
}

TEST_F(DestinationTest, TheOlderStoreWritesTheCalendarYear) {
    useTimeZone("UTC");
    // Monday 29 December 2025: its week-based year is already 2026.
    fixClock(localTime(2025, 12, 29, 9, 30, 5));
    RouteDestinationHistory& old = RouteDestinationHistory::Instance();
    // The quote marks are part of the name and must survive storing and reading unchanged.
    ASSERT_TRUE(old.insertRouteDestinationHistoryData("'站'", "地址", GeoLocation(7, 8)));
    ASSERT_EQ(old.getRouteDestinationHistoryDataCnt(), 1);
    const auto rows = old.getRouteDestinationHistoryData();
    EXPECT_EQ(rows.front().strTime, "2025-12-29  09:30:05");
    EXPECT_EQ(rows.front().strName, "'站'");
    EXPECT_EQ(rows.front().destPos, GeoLocation(7, 8));
}

}  // namespace
}  // namespace userdatatest
