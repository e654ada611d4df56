// The track recorder fed fix by fix: nodes, distance, jumps, what is saved, the live
// line drawn on the main thread, and a stored track drawn and fitted.
#include <gtest/gtest.h>

#include "RecorderSupport.h"
#include "engine/geo/Geodesy.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/store/DBManger.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

class RecorderTest : public RecorderCase {};

TrackNodeControl& recorder() {
    return TrackNodeControl::Instance();
}

// Each row: the steps east, in metres, of the fixes after the first, each from the fix
// before; the nodes and metres of the recording then; what saving it returns; the
// tracks stored in the end.
struct FixRow {
    // Shown in the failure trace, so a failing row can be told from the others.
    const char* what;
    // Kept as unsigned metres because eastOf turns each one into a position whose measured
    // distance is that number.
    std::vector<uint32_t> steps;
    size_t nodes;
    uint32_t metres;
    // Tells only about the final save. A track stored earlier, when a jump cut the recording,
    // shows up in the stored count alone.
    bool saved;
    size_t stored;
};

TEST_F(RecorderTest, FixesBecomeNodesPastThirtyMetres) {
    // A fix becomes a node when it is more than 30 and less than 10000 metres from the last one,
    // and a recording is stored when it is longer than 50 metres. In the sixth row the jump stores
    // the 60 metres and starts again from the new fix, leaving one node and 0 metres, so the final
    // save returns false. In the last row 40 metres are too few to store; the restart then
    // collects 31 + 31 = 62 metres in three nodes.
    const FixRow rows[] = {
        {"30 m dropped", {30}, 1, 0, false, 0},
        {"31 m kept", {31}, 2, 31, false, 0},
        {"9999 m kept", {9999}, 2, 9999, true, 1},
        {"50 m not saved", {50}, 2, 50, false, 0},
        {"51 m saved", {51}, 2, 51, true, 1},
        {"10000 m saves 60 m and restarts", {60, 10000}, 1, 0, false, 1},
        {"a jump after 40 m drops it and restarts", {40, 10000, 31, 31}, 3, 62, true, 1},
    };
    for (const FixRow& row : rows) {
        SCOPED_TRACE(row.what);
        // A folder for each row makes the stored count start from zero.
        edbfixture::TempFolder own;
        DBManger::Instance().useDataFolder(own.slash());
        ASSERT_TRUE(recorder().StartRecordTrackNode());
        GeoLocation at(kBaseLon, kBaseLat);
        recorder().TrackNodeProc(at);
        // The assignment inside the call moves the starting point along, so a step is measured
        // from the previous fix even when that fix was dropped.
        for (const uint32_t step : row.steps) recorder().TrackNodeProc(at = eastOf(at, step));
        EXPECT_EQ(recorder().getM_stFuTrackNodeList().size(), row.nodes);
        EXPECT_EQ(recorder().sumDistance(), row.metres);
        // Saving ends the recording and empties its nodes, so nodes and distance are checked
        // before it.
        EXPECT_EQ(recorder().SaveTrackNodeList(), row.saved);
        EXPECT_EQ(UserDataTrackIF::GetUserData()->size(), row.stored);
        EXPECT_FALSE(recorder().isRecording());
        pellox::foundation::settleMainQueue();
        // The store goes back to the case's folder before the row's own folder is removed at the
        // end of the loop body.
        DBManger::Instance().useDataFolder(folder_.slash());
    }
}

TEST_F(RecorderTest, ASavedRecordingIsOneTrackOfItsNodes) {
    recorder().StartRecordTrackNode();
    // Taken while the recording runs, to be compared with the stored track after saving has reset
    // the recorder.
    const std::string start = recorder().getM_acStartTime();
    std::vector<GeoLocation> fixes{GeoLocation(kBaseLon, kBaseLat)};
    // Four steps of 40 metres make five nodes and the 160 metres expected below.
    for (int i = 0; i < 4; ++i) fixes.push_back(eastOf(fixes.back(), 40));
    for (const GeoLocation& f : fixes) recorder().TrackNodeProc(f);
    ASSERT_TRUE(recorder().SaveTrackNodeList());
    const auto tracks = UserDataTrackIF::GetUserData();
    ASSERT_EQ(tracks->size(), 1u);
    const userTrackInfo& t = tracks->front();
    EXPECT_EQ(t.name, "足迹");
    EXPECT_EQ(t.state, 16);
    EXPECT_EQ(t.distince, 160u);
    EXPECT_EQ(t.start_time, start);
    // Parsing the stored text must return the very fixes that were fed in, first one included, in
    // order and without rounding.
    EXPECT_EQ(trackpoints::parse(t.points), fixes);
    EXPECT_TRUE(recorder().getM_stFuTrackNodeList().empty());
    EXPECT_TRUE(recorder().getM_trackNodeListDay().empty());
}

TEST_F(RecorderTest, TheLiveLineStartsAtTheSecondNodeAndIsDrawnOnTheMainThread) {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    recorder().StartRecordTrackNode();
    GeoLocation at(kBaseLon, kBaseLat);
    recorder().TrackNodeProc(at);
    // A single node makes no line, so the day list is still empty after the first fix.
    EXPECT_TRUE(recorder().getM_trackNodeListDay().empty());
    for (int i = 0; i < 3; ++i) recorder().TrackNodeProc(at = eastOf(at, 35));
    // Four fixes have been kept, but the day list lacks the first, which leaves three.
    EXPECT_EQ(recorder().getM_trackNodeListDay().size(), 3u);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDayTrack), nullptr) << "the fix's thread never draws";
    // The recorder only queues the drawing. Running the main queue here is what makes the line
    // appear, so the checks before and after this call differ.
    pellox::foundation::settleMainQueue();
    const LineOverlayList* lines = manager.getLineGraphicData(kOverlayDayTrack);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front()->iOverlayLineType(), kLineStyleDayTrack);
    EXPECT_EQ(recorder().drawnDayNodeCount(), 3);

    recorder().SaveTrackNodeList();
    // Removing the line is queued as well, so it is gone only once the queue has run.
    pellox::foundation::settleMainQueue();
    EXPECT_EQ(manager.getLineGraphicData(kOverlayDayTrack), nullptr);
}

TEST_F(RecorderTest, AStoredTrackIsDrawnOnceAndMissingTracksAreNot) {
    userTrackInfo t;
    t.name = "足迹";
    t.infoID = "T1";
    t.state = UserDataSyncState::InStep;
    // The three blanks and "12" are an incomplete third point, which must be ignored and must not
    // stretch the fitted rectangle.
    t.points = trackpoints::format({GeoLocation(kBaseLon, kBaseLat), GeoLocation(kBaseLon + 5000, kBaseLat + 3000)}) +
               "   12";
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(t));
    ASSERT_TRUE(recorder().drawHistoryTrackNodeList("T1"));
    const DriveAllRouteResltInfo fit = recorder().getM_allRouteInfo();
    // The second point is larger in both coordinates, so the rectangle's corners are simply the
    // two points.
    EXPECT_EQ(fit.rect.LocationA, GeoLocation(kBaseLon, kBaseLat));
    EXPECT_EQ(fit.rect.LocationB, GeoLocation(kBaseLon + 5000, kBaseLat + 3000));
    EXPECT_EQ(recorder().getM_HasDrawHistoryTrackInfoID(), "T1");
    const LineOverlayList* lines = BMKOverlayMng::Instance().getLineGraphicData(kOverlaySearchOther);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->front()->iOverlayLineType(), kLineStyleHistoryTrack);
    EXPECT_TRUE(recorder().drawHistoryTrackNodeList("T1")) << "already on show";
    // Asking for the track already on show succeeds without adding a second line.
    EXPECT_EQ(BMKOverlayMng::Instance().getLineGraphicData(kOverlaySearchOther)->size(), 1u);

    EXPECT_FALSE(recorder().drawHistoryTrackNodeList("missing"));
    // A failed request still clears what was on show: the earlier line is removed and the
    // remembered id emptied, so the two stay in agreement.
    EXPECT_EQ(BMKOverlayMng::Instance().getLineGraphicData(kOverlaySearchOther), nullptr);
    EXPECT_TRUE(recorder().getM_HasDrawHistoryTrackInfoID().empty());
}

}  // namespace
}  // namespace userdatatest
