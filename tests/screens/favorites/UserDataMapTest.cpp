// The user's records on the map: previous and next by the record's place in its list,
// the bubble's middle to the detail and its editor and back without a bubble, the
// overlays gone with the screen, and a stored track drawn only while its screen shows.
#include <gtest/gtest.h>

#include <thread>

#include "UserDataScreenCase.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/userdata/BMKUserDataOverlay.h"
#include "overlay/userdata/UserDataOpenMap.h"
#include "overlay/userdata/UserDataTextureManager.h"
#include "platform/ui/Button.h"
#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace pellox::test {
namespace {

using UserDataMapTest = UserDataScreenCase;

constexpr int32_t kHome = Cell_Set_CollectionMarker::kDefaultGroupType;

// The animation manager holds no data while no bubble is up, so the tests read this instead of
// looking for a view.
bool bubbleOpen() { return BMKAnimateMng::Instance().animateData() != nullptr; }

TEST_F(UserDataMapTest, TheButtonsFollowTheRecordsPlaceAndTheDetailComesBackEdited) {
    std::vector<UserDataCollectInf> stored;
    // dx goes into the mark's time as well, so the three marks differ in place and in time: 0,
    // 2000 and 4000 past the base values.
    for (int i = 0; i < 3; ++i) stored.push_back(storeMark("标记" + std::to_string(i), kHome, 2000 * i));
    // The map steps through the group in the store's order, so front() and back() are taken from
    // this list and not from the order of storing.
    const auto group = UserDataMarkIF::GetUserGroupData(kHome);
    ASSERT_TRUE(group && group->size() == 3u);

    auto map = CellBase::create<Cell_OpenMap_UserData>();
    map->init_MapType_ExternType_Geo(0, Cell_OpenMap_UserData::kMapTypeUserData,
                                     Cell_OpenMap_UserData::externType(3, kHome), group->front().stPos);
    push(map);
    expectNoConflicts();
    picture("favorites-userdata-map");
    struct Step {
        const char* button;
        bool last, next;
    };
    // The null step looks at the map as it opens, on index 0 of 3: no previous, but a next. Next
    // goes to 1, where both work, then to 2, where next is off; previous returns to 1.
    for (const Step& s : {Step{nullptr, false, true}, Step{"NextButton", true, true}, Step{"NextButton", true, false},
                          Step{"LastButtoon", true, true}}) {
        if (s.button) {
            ASSERT_TRUE(h->tap(*h->findByName(s.button)));
        }
        h->settle();
        SCOPED_TRACE(map->m_iCurIndex);
        EXPECT_EQ(map->LastButtoon()->isEnabled(), s.last);
        EXPECT_EQ(map->NextButton()->isEnabled(), s.next);
        EXPECT_TRUE(bubbleOpen());
    }
    ASSERT_EQ(map->m_iCurIndex, 1);

    // The middle of the bubble of another record: its detail, remembered as current.
    const UserDataCollectInf& last = group->back();
    BMKUserDataOverlay bubble;
    bubble.setUlIconKind(kUserOpenedIconKind);
    bubble.setInfoID(last.infoID);
    // The place of last among the three records. The map itself stands on 1, so a remembered 2 can
    // have come only from the bubble.
    bubble.setDataIndex(2);
    UserDataOpenMap::Instance().onPopupOverlayMid(&bubble);
    wait();
    auto* detail = topAs<Cell_Src_UserData_ParticularInfo>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->m_iUserDataType(), Cell_Src_UserData_ParticularInfo::kMark);
    EXPECT_EQ(detail->m_stUserDataInfo().labelInfoName, last.name);
    EXPECT_EQ(detail->m_stUserDataInfo().particularInfoType, kParticularMark);
    EXPECT_FALSE(bubbleOpen()) << "the overlays left with the map";
    expectNoConflicts();
    // The first read hands out the index and puts it back to 0. The map still stands on 2 after
    // the pop further down, so its own m_iCurIndex is kept apart from this value.
    EXPECT_EQ(Cell_OpenMap_UserData::getCurIndex(), 2);
    EXPECT_EQ(Cell_OpenMap_UserData::getCurIndex(), 0) << "read once";

    // keepFromDetail asserts inside a helper, which ends just the helper; the macro ends the test
    // too, before the editor is looked up. Choice 0 opens the marker editor.
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    auto* editor = topAs<Cell_Set_CollectionMarker>();
    ASSERT_NE(editor, nullptr);
    editor->nameTextField()->setText("西门");
    editor->textViewComment()->setText("停车方便");
    ASSERT_TRUE(h->tap(*h->findByName("saveBtn")));
    wait();
    // Saving closes the editor and uncovers the same detail object, so the pointer taken before
    // still holds and the new texts show a refresh in place.
    ASSERT_EQ(top(), detail);
    EXPECT_EQ(detail->m_stUserDataInfo().labelInfoName, "西门");
    EXPECT_EQ(detail->m_stUserDataInfo().labelInfoAppraise, "停车方便");
    EXPECT_NE(h->findByText("西门"), nullptr);

    navi_->popViewControllerAnimated(false);
    wait();
    ASSERT_EQ(top(), map.get());
    EXPECT_FALSE(bubbleOpen()) << "back without a bubble";
    // The bubble's record, not the 1 the map was left on. It is the last of three, so just the
    // previous button works.
    EXPECT_EQ(map->m_iCurIndex, 2);
    EXPECT_TRUE(map->LastButtoon()->isEnabled());
    EXPECT_FALSE(map->NextButton()->isEnabled());

    // A record deleted elsewhere meanwhile: no bubble, nothing to step to past the end.
    ASSERT_TRUE(UserDataMarkIF::DeleteUserData_deleteForever(last, true));
    // Two records are left, at 0 and 1, so the 2 the map stood on is past the end when it looks
    // its record up again.
    map->showCurPoi(false);
    EXPECT_FALSE(map->NextButton()->isEnabled());
}

// While shown, the records on the map and a record's detail follow the stores: a mark the
// sync worker stores in the group is one more to step to, a rename shows in the detail.
TEST_F(UserDataMapTest, TheMapAndTheDetailFollowAChangeOfTheStoresWhileShown) {
    const UserDataCollectInf first = storeMark("标记0", kHome, 0);
    const auto group = UserDataMarkIF::GetUserGroupData(kHome);
    ASSERT_TRUE(group && group->size() == 1u);
    auto map = CellBase::create<Cell_OpenMap_UserData>();
    map->init_MapType_ExternType_Geo(0, Cell_OpenMap_UserData::kMapTypeUserData,
                                     Cell_OpenMap_UserData::externType(3, kHome), group->front().stPos);
    push(map);
    h->settle();
    EXPECT_FALSE(map->NextButton()->isEnabled());
    // The mark goes in from another thread while the map shows. The join makes sure it is stored
    // before settle runs, so the redraw is the one thing left to wait for.
    std::thread worker([] {
        UserDataCollectInf mark;
        mark.iType = kHome;
        mark.name = "服务器上的标记";
        mark.stPos = GeoLocation(1060100000, 360000000);
        mark.time = userstore::secondsText(userstore::nowSeconds());
        mark.state = UserDataSyncState::InStep;
        UserDataMarkManger::Instance().insertUserData(mark);
    });
    worker.join();
    h->settle();
    EXPECT_TRUE(map->NextButton()->isEnabled()) << "drawn again from the store";

    auto detail = CellBase::create<Cell_Src_UserData_ParticularInfo>();
    detail->initCellWithUserDataInfoID_dataType(group->front().infoID, Cell_Src_UserData_ParticularInfo::kMark);
    push(detail);
    ASSERT_EQ(detail->m_stUserDataInfo().labelInfoName, "标记0");
    UserDataCollectInf renamed = group->front();
    renamed.name = "西门";
    std::thread sync([renamed] { UserDataMarkManger::Instance().updateUserData(renamed); });
    sync.join();
    h->settle();
    EXPECT_EQ(detail->m_stUserDataInfo().labelInfoName, "西门");
}

// With one record index 0 is first and last at once, so neither button has a target; kind 9 has no
// list and must come to the same. Each pass pops its map, and the closing part checks that a tap
// on a bubble then pushes nothing.
TEST_F(UserDataMapTest, AListOfOneDisablesBothAnUnknownKindShowsNothingAndTheBubbleDelegateGoesWithTheScreen) {
    storeMark("唯一", kHome, 0);
    struct Case {
        int externType;
        const char* what;
    };
    for (const Case& c : {Case{Cell_OpenMap_UserData::externType(3, kHome), "one mark"},
                          Case{Cell_OpenMap_UserData::externType(9, 0), "unknown kind"}}) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that the pass gives up its own reference after the pop; held
        // outside, the screen would live on and the check below would prove nothing.
        auto map = CellBase::create<Cell_OpenMap_UserData>();
        map->init_MapType_ExternType_Geo(0, 2, c.externType, GeoLocation(kBaseLon, kBaseLat));
        push(map);
        EXPECT_FALSE(map->LastButtoon()->isEnabled());
        EXPECT_FALSE(map->NextButton()->isEnabled());
        navi_->popViewControllerAnimated(false);
        wait();
    }
    // The bubble service no longer answers to a screen that is gone.
    ui::ViewController* bottom = top();
    BMKUserDataOverlay bubble;
    bubble.setUlIconKind(kUserOpenedIconKind);
    UserDataOpenMap::Instance().onPopupOverlayMid(&bubble);
    wait();
    EXPECT_EQ(top(), bottom);
}

TEST_F(UserDataMapTest, AStoredTrackIsDrawnOnlyWhileItsScreenShows) {
    userTrackInfo track;
    track.name = "早上通勤";
    track.points = trackpoints::format({GeoLocation(kBaseLon, kBaseLat), GeoLocation(kBaseLon + 3000, kBaseLat + 2000),
                                        GeoLocation(kBaseLon + 6000, kBaseLat + 2500)});
    track.start_time = "1700000000.000000";
    track.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataTrackIF::InsertUserData(track));
    const auto tracks = UserDataTrackIF::GetUserData();
    ASSERT_TRUE(tracks && tracks->size() == 1u);
    const std::string id = tracks->front().infoID;

    auto screen = CellBase::create<Cell_OpenMap_UserTrack>();
    screen->init_MapType_MapMode(id, Cell_OpenMap_UserTrack::kMapTypeTrack, Cell_OpenMap_UserTrack::kMapModeTrack);
    push(screen);
    // The control names the track it has drawn, and an empty id stands for none; this is how the
    // test sees the drawing come and go.
    EXPECT_EQ(TrackNodeControl::Instance().getM_HasDrawHistoryTrackInfoID(), id);
    expectNoConflicts();
    picture("favorites-track-map");

    // Under a pushed screen the track goes, and comes back with the screen.
    pushMapScreen();
    EXPECT_EQ(TrackNodeControl::Instance().getM_HasDrawHistoryTrackInfoID(), "");
    popScreen();
    EXPECT_EQ(TrackNodeControl::Instance().getM_HasDrawHistoryTrackInfoID(), id);
    // Leaving for good must clear the drawing just as being covered does, or the track would stay
    // on the map without its screen.
    navi_->popViewControllerAnimated(false);
    wait();
    EXPECT_EQ(TrackNodeControl::Instance().getM_HasDrawHistoryTrackInfoID(), "");
}

}  // namespace
}  // namespace pellox::test
