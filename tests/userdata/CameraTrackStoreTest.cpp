// User cameras and error reports; stored tracks and their points text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "UserStoreCase.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

class CameraStoreTest : public UserStoreCase {};
class TrackStoreTest : public UserStoreCase {};

// Builds an unsaved camera with no infoID, so that inserting it has to find or make one. The
// latitude is fixed, so lon alone decides the place. Only code 4 gets a speed.
userEeyeInfo cameraAt(int32_t code, int32_t lon, const char* category = "eeye", const char* time = "1700000000.0") {
    userEeyeInfo e;
    e.code = code;
    e.speed = code == 4 ? 60 : 0;
    e.dir = -1.0f;
    e.name = "cam";
    e.stPos = GeoLocation(lon, 360000000);
    e.category = category;
    e.time = time;
    e.state = UserDataSyncState::New;
    return e;
}

// A missing list reads as an empty one here, so a test that must tell them apart checks the
// optional itself.
std::vector<int32_t> codesOf(const std::optional<std::vector<userEeyeInfo>>& list) {
    std::vector<int32_t> codes;
    for (const userEeyeInfo& e : list.value_or(std::vector<userEeyeInfo>{})) codes.push_back(e.code);
    return codes;
}

TEST_F(CameraStoreTest, ListsShowUserCamerasByCodeAndNeverErrorReports) {
    EXPECT_EQ(UserDataEeyeIF::GetEyeCnt().value_or(std::vector<int32_t>{}), (std::vector<int32_t>(5, 0)));
    int32_t lon = 1060000000;
    int32_t t = 100;
    // Longitude and time both grow with each insert. No camera lands on another's place, where it
    // would rewrite it, and the newest-first order is exactly this list reversed.
    for (const int32_t code : {0, 1, 4, 8, 11, 4, 3}) {
        userEeyeInfo e = cameraAt(code, lon += 1000, "eeye", std::to_string(1700000000 + ++t).c_str());
        ASSERT_TRUE(UserDataEeyeIF::InsertUserData(e));
        EXPECT_EQ(e.infoID.size(), 32u) << "the new id is readable at once";
        EXPECT_EQ(UserDataEeyeIF::getUserDataWithInfoID(e.infoID)->code, code);
    }
    // A report differs from a user camera by its category alone; it has a place of its own, so it
    // cannot replace the last camera.
    userEeyeInfo report = cameraAt(4, lon += 1000, "eeye_bug");
    ASSERT_TRUE(UserDataEeyeIF::InsertUserData(report));

    EXPECT_EQ(codesOf(UserDataEeyeIF::GetUserData(kAllEeyeCodes)), (std::vector<int32_t>{3, 4, 11, 8, 4, 1, 0}))
        << "newest first";
    EXPECT_EQ(codesOf(UserDataEeyeIF::GetUserData(4)), (std::vector<int32_t>{4, 4}));
    // The five counts add up to the seven cameras, without the report. Code 3 is counted together
    // with code 0 in the first, as GetEyeData(0) shows next, and the third holds the two cameras
    // of code 4.
    EXPECT_EQ(UserDataEeyeIF::GetEyeCnt().value_or(std::vector<int32_t>{}), (std::vector<int32_t>{2, 1, 2, 1, 1}));
    EXPECT_EQ(codesOf(UserDataEeyeIF::GetEyeData(0)), (std::vector<int32_t>{3, 0}));
    // Groups run from 0 to 4; an index past them gives no list at all rather than an empty one.
    EXPECT_FALSE(UserDataEeyeIF::GetEyeData(5));
    // Unlike the lists, the totals include the report: seven cameras and one report make 8, all of
    // them still unsent.
    EXPECT_EQ(UserDataEeyeIF::GetUserDataCnt(), 8);
    EXPECT_EQ(UserDataEeyeIF::getNoSendEyeDataCnt(), 8);
    EXPECT_EQ(UserDataEeyeCache::Instance().getNoSendEyeDataCnt("eeye_bug"), 1);
    const auto reports = UserDataEeyeCache::Instance().getUserData_operationType("eeye_bug", 0);
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->size(), 1u);
    EXPECT_FALSE(UserDataEeyeCache::Instance().getUserData_operationType("eeye", 3));
}

// Insertion looks for a live camera at the same position when the record has no id. It then
// overwrites that row and writes the row's id back into the caller's struct, which is how again
// ends up with the id of first.
TEST_F(CameraStoreTest, ACameraWithoutIdAtALiveCamerasPlaceRewritesIt) {
    userEeyeInfo first = cameraAt(1, 1060000000);
    ASSERT_TRUE(UserDataEeyeIF::InsertUserData(first));
    userEeyeInfo again = cameraAt(4, 1060000000);
    again.speed = 80;
    ASSERT_TRUE(UserDataEeyeIF::InsertUserData(again));
    EXPECT_EQ(again.infoID, first.infoID);
    const auto all = UserDataEeyeIF::GetUserData(kAllEeyeCodes);
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().code, 4);
    EXPECT_EQ(all->front().speed, 80);
    EXPECT_FLOAT_EQ(all->front().dir, -1.0f);
    // Deleted, the place is free for a new camera.
    ASSERT_TRUE(UserDataEeyeIF::DeleteUserData_deleteForever(all->front(), false));
    // Same position as the deleted camera: a new id proves that the deleted row is not brought
    // back.
    userEeyeInfo third = cameraAt(8, 1060000000);
    ASSERT_TRUE(UserDataEeyeIF::InsertUserData(third));
    EXPECT_NE(third.infoID, first.infoID);
}

// Builds an unsaved track without an id. Both totals are above INT32_MAX (2147483647), so a store
// that passed them through a signed 32-bit value would not give them back.
userTrackInfo trackOf(const std::vector<GeoLocation>& points, const std::string& start) {
    userTrackInfo t;
    t.name = "足迹";
    t.start_time = start;
    t.travel_time = 4000000000u;
    t.distince = 3000000000u;
    t.points = trackpoints::format(points);
    t.state = UserDataSyncState::New;
    return t;
}

TEST_F(TrackStoreTest, ATrackFromTheServerWithoutPointsWaitsOutOfEveryList) {
    // The clock is fixed a few seconds after both start times, 10 s for the recorded track and 5 s
    // for the server's, so both fall in the first group of the counts, today's.
    fixClock(1700000000.0);
    userTrackInfo recorded = trackOf({GeoLocation(1, 2), GeoLocation(3, 4)}, "1699999990.000000");
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(recorded));
    userTrackInfo server;
    server.infoID = "server-track";
    server.state = UserDataSyncState::InStep;
    server.start_time = "1699999995.000000";
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(server));
    // Inserted as in step, the track is stored under state 128 instead, because its points are
    // still to come. That state keeps it out of the counts and lists and makes the lookup by id
    // fail.
    EXPECT_EQ(UserDataTrackManger::Instance().getUserDataState("server-track"), 128);
    EXPECT_EQ(UserDataTrackIF::GetTrackCnt().value_or(std::vector<int32_t>{}), (std::vector<int32_t>{1, 0, 0, 0}));
    ASSERT_EQ(UserDataTrackIF::GetUserData()->size(), 1u);
    EXPECT_EQ(UserDataTrackManger::Instance().getUserData(3)->size(), 1u);
    userTrackInfo filled;
    EXPECT_FALSE(UserDataTrackIF::GetUserDataByUUID_uuid(filled, "server-track"));

    server.points = trackpoints::format({GeoLocation(5, 6)});
    server.state = UserDataSyncState::InStep;
    // Supplying the points ends the wait: from here the lookup by id and today's list both find
    // the track.
    ASSERT_TRUE(UserDataTrackManger::Instance().updateUserDataGeom(server));
    ASSERT_TRUE(UserDataTrackIF::GetUserDataByUUID_uuid(filled, "server-track"));
    EXPECT_EQ(filled.points, server.points);
    const auto today = UserDataTrackIF::GetTrackData(0);
    ASSERT_EQ(today->size(), 2u);
    EXPECT_EQ(today->front().infoID, "server-track") << "newest start first";
    for (const userTrackInfo& t : *today) EXPECT_TRUE(t.points.empty()) << "lists carry no points";
    EXPECT_EQ(today->back().travel_time, 4000000000u);
    EXPECT_EQ(today->back().distince, 3000000000u);
}

// The two tracks agree in points and start time and differ only in name, so a single row with the
// new name shows a rewrite and not a second insert.
TEST_F(TrackStoreTest, ATrackWithoutIdWithStoredPointsRewritesThatTrack) {
    userTrackInfo first = trackOf({GeoLocation(1, 2), GeoLocation(3, 4)}, "1.000000");
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(first));
    userTrackInfo again = trackOf({GeoLocation(1, 2), GeoLocation(3, 4)}, "1.000000");
    again.name = "renamed";
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(again));
    const auto all = UserDataTrackIF::GetUserData();
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().name, "renamed");
}

TEST(TrackPointsTest, PointsAreReadInWholeTwentyCharacterSlices) {
    struct Case {
        std::string text;
        std::vector<GeoLocation> points;
    };
    // The sample needs padding in both halves: -1234567 has 8 characters and gets two spaces,
    // 987654321 has 9 and gets one.
    const std::string one = trackpoints::format({GeoLocation(-1234567, 987654321)});
    // A point is 20 characters, ten of longitude and then ten of latitude, with no separator, so
    // 1234567890-123456789 is one full point. A bad slice costs only its own point: reading
    // resumes at the next multiple of 20. In the out-of-range case each slice is 9999999999, above
    // INT32_MAX.
    const Case cases[] = {
        {"", {}},
        {std::string(19, ' ') + "1", {}},  // both slices must hold a number
        {one, {GeoLocation(-1234567, 987654321)}},
        {one + std::string(19, '7'), {GeoLocation(-1234567, 987654321)}},  // 39 characters: one point
        {"       abc         1" + one, {GeoLocation(-1234567, 987654321)}},  // a slice not a number drops its point
        {"        12       3x4" + one, {GeoLocation(-1234567, 987654321)}},
        {"99999999999999999999", {}},  // out of range
        {"1234567890-123456789", {GeoLocation(1234567890, -123456789)}},
    };
    for (const Case& c : cases) EXPECT_EQ(trackpoints::parse(c.text), c.points) << '"' << c.text << '"';
    EXPECT_EQ(one.size(), 20u);
    EXPECT_EQ(one, "  -1234567 987654321");
}

// Each point is written as "%10d%10d" writes it, the widest values included.
TEST(TrackPointsTest, PointsAreWrittenAsTenCharacterSlices) {
    // Ten is a minimum width in printf: INT32_MAX just fills it, while INT32_MIN needs eleven
    // characters, which makes that point 21 long.
    const std::vector<GeoLocation> points = {
        {0, -1}, {7, 1234567890}, {-123456789, 99999}, {INT32_MAX, INT32_MIN}, {1071543168, 367566336}};
    std::string expected;
    // Two numbers of at most eleven characters and the terminator need 23 bytes.
    char slice[32];
    for (const GeoLocation& p : points) {
        std::snprintf(slice, sizeof slice, "%10d%10d", p.longitude, p.latitude);
        expected += slice;
    }
    EXPECT_EQ(trackpoints::format(points), expected);
    EXPECT_EQ(trackpoints::format({{0, -1}}), "         0        -1");
}

}  // namespace
}  // namespace userdatatest
