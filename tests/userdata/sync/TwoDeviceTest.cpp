// Two devices on one account: what A changes reaches B through the server.
#include <gtest/gtest.h>

#include "SyncCase.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/sync/UserDataShareService.h"

namespace synctest {
namespace {

// The number sets the id and moves the mark along both axes, so marks with different numbers never
// share a place: 2 gives MARK2 at 1072747520, 367723520.
UserDataCollectInf mark(const std::string& name, int n) {
    UserDataCollectInf m;
    m.name = name;
    m.groupName = std::string("公司");
    m.stPos = GeoLocation(1072742400 + n * 2560, 367718400 + n * 2560);
    m.Address = "东城区" + std::to_string(n);
    m.time = "1765000800.000000";
    m.state = UserDataSyncState::New;
    m.infoID = "MARK" + std::to_string(n);
    return m;
}

// The live records of a store as comparable texts, in id order.
std::vector<std::string> liveMarks() {
    std::vector<std::string> out;
    const auto all = UserDataMarkManger::Instance().getUserData(UserDataOperation::Live);
    // value() throws when the store yields no list at all, which keeps that case apart from an
    // empty list. The state is part of the text, so two devices compare equal only if their
    // records are also in the same sync state.
    for (const auto& m : all.value())
        out.push_back(m.infoID + " " + m.name + " " + m.groupName.value_or("-") + " " + std::to_string(m.stPos.longitude) +
                      " " + std::to_string(m.stPos.latitude) + " " + m.Address + " " + m.time + " " +
                      std::to_string(m.state));
    std::sort(out.begin(), out.end());
    return out;
}

// Compares id, name, longitude and state; a difference in latitude, address or time does not show
// here.
std::vector<std::string> liveDests() {
    std::vector<std::string> out;
    const auto all = UserDataHistoryDestManger::Instance().getUserData(UserDataOperation::Live);
    for (const auto& d : all.value())
        out.push_back(d.infoID + " " + d.name + " " + std::to_string(d.stPos.longitude) + " " + std::to_string(d.state));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> liveEyes(const char* category) {
    std::vector<std::string> out;
    const auto all = UserDataEeyeCache::Instance().getUserData_operationType(category, UserDataOperation::Live);
    // The direction is cut to its whole part before comparing: 90.5 becomes 90.
    for (const auto& e : all.value())
        out.push_back(e.infoID + " " + e.name + " " + std::to_string(e.code) + " " + std::to_string(e.speed) + " " +
                      std::to_string(static_cast<int>(e.dir)) + " " + std::to_string(e.stPos.latitude) + " " +
                      std::to_string(e.state));
    std::sort(out.begin(), out.end());
    return out;
}

// The categories are in a fixed order, so two results compare entry by entry, and exactly.
std::vector<double> stamps() {
    std::vector<double> out;
    for (const char* c : {"marker", "dest", "eeye", "eeye_bug", "track"})
        out.push_back(UserDataCache::Instance().getDataTimeStampWithCategory(c));
    return out;
}

// Only starts the pass; the caller must settle before it reads a store or the requests.
void fullPass() {
    UserDataSend::Instance().addRequest(kAllCategory);
    UserDataSend::Instance().sendUserData();
}

// A seed account of its own, so that what other cases keep on the server stays apart.
class TwoDeviceTest : public SyncCase {
  protected:
    // Hides the base version, so cases here choose just the state and share one account on both
    // devices.
    void signIn(int32_t state) { SyncCase::signIn(state, "20140003", "qing he 3"); }
};

// Device A makes every kind of change and syncs, its contents are noted, and then device B,
// starting empty, must arrive at the same contents through one full pass.
TEST_F(TwoDeviceTest, WhatADoesBHoldsAfterAFullPass) {
    signIn(UserLoginState::Online);
    // Marks: one added and kept, one added then edited, one added then deleted.
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    UserDataCollectInf kept = mark("公司楼下", 1), edited = mark("南湖", 2), gone = mark("旧址", 3);
    for (auto* m : {&kept, &edited, &gone}) ASSERT_TRUE(marks.insertUserData(*m));
    // The insertions start the sync themselves. Waiting here means the edit and the deletion below
    // act on marks that have already been through a pass, not on new ones.
    ASSERT_TRUE(settle());
    EXPECT_EQ(512, marks.getUserDataState(kept.infoID));
    // The copy built above is older than the pass, so the mark is read back and the edit is made
    // on what the store holds now.
    edited = marks.getUserDataWithInfoID(edited.infoID).value();
    edited.name = "南湖公园";
    edited.state = UserDataSyncState::Changed;
    ASSERT_TRUE(marks.updateUserData(edited));
    ASSERT_TRUE(marks.deleteUserData(gone, false));

    UserDataHistoryDestInfo dest;
    dest.iType = kHistoryDestType;
    dest.name = "北京站";
    dest.stPos = GeoLocation(1073000000, 367800000);
    dest.time = "1765000900.000000";
    dest.state = UserDataSyncState::New;
    dest.infoID = "DEST1";
    ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(dest));
    for (const char* category : {"eeye", "eeye_bug"}) {
        userEeyeInfo eye;
        eye.name = std::string("摄像头") + category;
        eye.category = category;
        eye.code = 4;
        eye.speed = 60;
        eye.dir = 90.5f;
        // The fifth character tells the two categories apart: in "eeye" it is the terminating
        // zero, giving 367910000, and in "eeye_bug" it is the underscore, giving 367900000.
        eye.stPos = GeoLocation(1073100000, category[4] ? 367900000 : 367910000);
        eye.time = "1765001000.000000";
        eye.state = UserDataSyncState::New;
        eye.infoID = std::string("EYE-") + category;
        ASSERT_TRUE(UserDataEeyeCache::Instance().insertUserData(eye));
    }
    userTrackInfo track;
    track.name = "上班";
    track.infoID = "TRACK1";
    track.start_time = "1765000000.000000";
    // Deliberately not a whole thousand: B is expected to read 61000, as the remainder of 999 does
    // not survive the trip.
    track.travel_time = 61999;
    track.distince = 1200;
    // Four numbers in columns ten wide, longitude before latitude. A nine-digit latitude gets a
    // leading space and a ten-digit longitude gets none, which is why the second and third numbers
    // touch.
    track.points = "1072742400 3677184001072745000 367720000";
    track.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataTrackManger::Instance().insertUserData(track));
    ASSERT_TRUE(settle());
    fullPass();
    ASSERT_TRUE(settle());
    // Taken before the move to B, because afterwards the same singletons answer from B's folder.
    const auto aMarks = liveMarks(), aDests = liveDests(), aEyes = liveEyes("eeye"), aBugs = liveEyes("eeye_bug");
    const auto aStamps = stamps();
    EXPECT_EQ(2u, aMarks.size());
    EXPECT_EQ(0, marks.getUserDataState(gone.infoID));  // the tombstone went with the delete

    useDevice(1);
    signIn(UserLoginState::Online);
    // Nothing is there before the pass, so what B holds afterwards came from the server.
    EXPECT_TRUE(liveMarks().empty());
    fullPass();
    ASSERT_TRUE(settle());
    EXPECT_EQ(aMarks, liveMarks());
    EXPECT_EQ(aDests, liveDests());
    EXPECT_EQ(aEyes, liveEyes("eeye"));
    EXPECT_EQ(aBugs, liveEyes("eeye_bug"));
    EXPECT_EQ(aStamps, stamps());
    userTrackInfo read;
    // The list comparisons above leave tracks out, so the track is read by its id and checked
    // field by field.
    ASSERT_TRUE(UserDataTrackManger::Instance().getUserDataByUUID_uuid(read, track.infoID));
    EXPECT_EQ(512, read.state);
    EXPECT_EQ(track.points, read.points);
    EXPECT_EQ(61000u, read.travel_time);
    EXPECT_EQ("上班", read.name);
}

// A track's record and its points arrive by separate requests. The case fails the second one,
// checks the state the track is left in, then lets the points through.
TEST_F(TwoDeviceTest, ATrackWaitsIn128UntilItsPointsCome) {
    signIn(UserLoginState::Online);
    userTrackInfo track;
    track.name = "回家";
    track.infoID = "TRACK2";
    track.points = "1072742400 367718400";
    track.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataTrackManger::Instance().insertUserData(track));
    ASSERT_TRUE(settle());

    useDevice(1);
    signIn(UserLoginState::Online);
    // Only the request for points fails, so the pass on B still brings the track's record.
    ASSERT_TRUE(knob("favorites/receive_id.json", {{"fault", "status"}, {"status", 503}, {"count", 10}}));
    UserDataSend::Instance().addRequest("track");
    UserDataSend::Instance().sendUserData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(128, UserDataTrackManger::Instance().getUserDataState(track.infoID));
    // Lifts the fault and also empties the list of received requests, so the count taken further
    // down starts from here.
    ASSERT_TRUE(server_.clear());
    UserDataSend::Instance().addRequest("track");
    UserDataSend::Instance().addRequest("track_point");
    UserDataSend::Instance().sendUserData();
    ASSERT_TRUE(settle());
    userTrackInfo read;
    ASSERT_TRUE(UserDataTrackManger::Instance().getUserDataByUUID_uuid(read, track.infoID));
    EXPECT_EQ(512, read.state);
    EXPECT_EQ(track.points, read.points);
    // Nothing waits: no request.
    const size_t asked = receivedOn("/favorites/receive_id.json").size();
    UserDataSend::Instance().addRequest("track_point");
    UserDataSend::Instance().sendUserData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked, receivedOn("/favorites/receive_id.json").size());
}

// A's addition reached the server but its answer was lost, so A still holds the camera as
// new; B deletes it; A's next pass sends it as new again. The deletion stays: the camera
// is back neither on the server nor on either device.
TEST_F(TwoDeviceTest, ADeletionStaysWhenAnAdditionWhoseAnswerWasLostGoesAgain) {
    signIn(UserLoginState::Online);
    UserDataEeyeCache& eyes = UserDataEeyeCache::Instance();
    userEeyeInfo eye;
    eye.name = "路口摄像头";
    eye.category = "eeye";
    eye.code = 4;
    eye.speed = 60;
    eye.stPos = GeoLocation(1073100000, 367900000);
    eye.time = "1765001000.000000";
    eye.state = UserDataSyncState::New;
    eye.infoID = "EYE-LOST-ANSWER";
    // The pass ends before its download brings the camera back as the server holds it, as
    // a stop of the app right after the addition leaves it.
    ASSERT_TRUE(knob("favorites/add_batch.json", {{"fault", "drop"}}));
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "status"}, {"status", 503}, {"count", 5}}));
    ASSERT_TRUE(eyes.insertUserData(eye));
    ASSERT_TRUE(settle());
    // Exactly one request shows that the addition did reach the server and was not repeated within
    // the pass; the state below shows that A never learned of it.
    ASSERT_EQ(1u, receivedOn("/favorites/add_batch.json").size());
    ASSERT_EQ(UserDataSyncState::New, eyes.getUserDataState(eye.infoID));
    ASSERT_TRUE(server_.clear());  // the knobs and what the server got; it keeps the camera

    useDevice(1);
    signIn(UserLoginState::Online);
    fullPass();
    ASSERT_TRUE(settle());
    // B can only have the camera from the server, which proves that the server kept it although
    // the answer was dropped.
    ASSERT_EQ(1u, liveEyes("eeye").size());
    // The reference taken on A still serves: the cache is one object, now reading B's folder.
    ASSERT_TRUE(eyes.deleteUserData(eye, false));
    fullPass();
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, receivedOn("/favorites/delete_batch.json").size());

    useDevice(0);
    signIn(UserLoginState::Online);
    fullPass();
    ASSERT_TRUE(settle());
    // The list was cleared before the move to B, and B added nothing, so this one request is A
    // sending the camera again. Without it the empty store below would not prove that the deletion
    // withstood a repeated addition.
    EXPECT_EQ(1u, receivedOn("/favorites/add_batch.json").size());
    EXPECT_TRUE(liveEyes("eeye").empty());
    // B is asked once more because a camera revived on the server by A's repeat would come back to
    // it in this pass.
    useDevice(1);
    signIn(UserLoginState::Online);
    fullPass();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(liveEyes("eeye").empty());
}

}  // namespace
}  // namespace synctest
