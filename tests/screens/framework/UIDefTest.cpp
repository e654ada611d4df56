/*
 * Checks the process-wide state that UILib_UIDef keeps behind static calls. Some of it is copied
 * in by a save call, and some is edited in place through a returned pointer. The state outlives
 * each test, so tests set what they rely on first, and several put back what they changed. The
 * speed-board and location tests also reach the settings store and the location provider's hooks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/location/LocationProvider.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/UserDataInfo.h"

namespace {

// Field order matters: seen() and the rows of expected numbers below fill this by position. guide
// is one value beside the four flags, and the rows expect 1 with drive, 2 with demo, 3 with bus, 4
// with walk and 0 with none.
struct FlagsSeen {
    int drive, demo, bus, walk, guide;
};

FlagsSeen seen() {
    return {UILib_UIDef::getIsStartGuideState(), UILib_UIDef::getISDSState(), UILib_UIDef::getIsBusState(),
            UILib_UIDef::getIsWalkState(), UILib_UIDef::getGuideState()};
}

TEST(UIDefGuideFlags, EachSequenceLeavesItsFlagsAndState) {
    using Step = std::function<void()>;
    struct Case {
        std::string name;
        std::vector<Step> steps;
        FlagsSeen expected;
    };
    // Each helper returns a step that calls the setter only when the loop runs it, not while the
    // table is being built. v is captured by value because the helper's parameter is gone by then.
    const auto drive = [](uint8_t v) { return [v] { UILib_UIDef::setIsStartGuideState(v); }; };
    const auto demo = [](uint8_t v) { return [v] { UILib_UIDef::setISDSState(v); }; };
    const auto bus = [](uint8_t v) { return [v] { UILib_UIDef::setIsBusState(v); }; };
    const auto walk = [](uint8_t v) { return [v] { UILib_UIDef::setIsWalkState(v); }; };
    // Setting one flag takes over from another, while clearing a flag that is not set disturbs
    // nothing. For example, walk(1) then drive(0) still reads walk 1 and guide 4.
    const Case cases[] = {
        {"nothing set", {}, {0, 0, 0, 0, 0}},
        {"bus then demo", {bus(1), demo(1)}, {0, 1, 0, 0, 2}},
        {"walk 0 leaves drive", {drive(1), walk(0)}, {1, 0, 0, 0, 1}},
        {"drive 0 clears drive only", {walk(1), drive(0)}, {0, 0, 0, 1, 4}},
        {"demo then drive", {demo(1), drive(1)}, {1, 0, 0, 0, 1}},
        {"walk then bus", {walk(1), bus(1)}, {0, 0, 1, 0, 3}},
        {"bus then all none", {bus(1), [] { UILib_UIDef::setAllStateNone(); }}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The flags are shared, so without this a row would start from what the row before it
        // left.
        UILib_UIDef::setAllStateNone();
        for (const Step& s : c.steps) s();
        const FlagsSeen got = seen();
        EXPECT_EQ(got.drive, c.expected.drive) << c.name;
        EXPECT_EQ(got.demo, c.expected.demo) << c.name;
        EXPECT_EQ(got.bus, c.expected.bus) << c.name;
        EXPECT_EQ(got.walk, c.expected.walk) << c.name;
        EXPECT_EQ(got.guide, c.expected.guide) << c.name;
    }
    UILib_UIDef::setAllStateNone();
}

TEST(UIDefGuideFlags, StartChangedFollowsTheSavedStartsName) {
    UserDataInfo start;
    start.setStrName("我的位置");
    UILib_UIDef::saveStartPostion(start);
    // The name alone decides: this one counts as an unchanged start, and the other name below as a
    // changed one.
    EXPECT_FALSE(UILib_UIDef::getIsChangeStart());
    start.setStrName("天安门");
    UILib_UIDef::saveStartPostion(start);
    EXPECT_TRUE(UILib_UIDef::getIsChangeStart());
    // The saved copy is the process's own: editing the caller's record leaves it alone.
    start.setStrName("我的位置");
    EXPECT_EQ(UILib_UIDef::getStartPostion()->strName(), "天安门");
}

TEST(UIDefRoutePoints, WorkingPointsAreOneRecordEach) {
    UserDataInfo* start = UILib_UIDef::changeStartPostion();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(UILib_UIDef::changeStartPostion(), start);
    EXPECT_NE(UILib_UIDef::changeEndPostion(), start);
    // Written through the pointer with no save call, so the next changeStartPostion() must show
    // it.
    start->setStrName("我的位置");
    EXPECT_EQ(UILib_UIDef::changeStartPostion()->strName(), "我的位置");
}

TEST(UIDefSmallValues, ReturnToFollowUpIsReadOnce) {
    UILib_UIDef::setReturnFUState(5);
    // Reading clears the value: the first read gives 5 and the second 0, so the order of these two
    // lines matters.
    EXPECT_EQ(UILib_UIDef::getReturnFUState(), 5);
    EXPECT_EQ(UILib_UIDef::getReturnFUState(), 0);
}

TEST(UIDefSettings, SpeedBoardIsShownOnlyForOne) {
    EDBManger& store = EDBManger::Instance();
    const int before = store.edb_db_get_single_val(EDBSettingSlot::Int::SpeedBoard);
    // The rows -1 and 2 tell a comparison with one from a test for non-zero.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {-1, false}, {2, false}};
    for (const auto& [held, shown] : cases) {
        ASSERT_EQ(store.edb_db_set_single_val_type(held, EDBSettingSlot::Int::SpeedBoard), 0);
        EXPECT_EQ(UILib_UIDef::getIsShowSpeedBoard(), shown) << "slot holds " << held;
    }
    UILib_UIDef::setShowSpeedBoardState(true);
    EXPECT_EQ(store.edb_db_get_single_val(EDBSettingSlot::Int::SpeedBoard), 1);
    UILib_UIDef::setShowSpeedBoardState(false);
    EXPECT_EQ(store.edb_db_get_single_val(EDBSettingSlot::Int::SpeedBoard), 0);
    store.edb_db_set_single_val_type(before, EDBSettingSlot::Int::SpeedBoard);
}

TEST(UIDefLocationWords, TheLocationProviderSharesThemOnceAttached) {
    LocationProviderHooks& hooks = LocationProvider::GetInstance().hooks();
    // A copy of the hooks, since attaching changes the provider's own set through the reference
    // above. The last line assigns the copy back.
    const LocationProviderHooks before = hooks;
    UILib_UIDef::attachLocationProvider();
    UILib_UIDef::setIsCellLoaction(2);
    ASSERT_TRUE(hooks.getLocationFlags);
    EXPECT_EQ(hooks.getLocationFlags(), 2);
    // Goes the opposite way to the check above: a write through the hook must reach the value
    // UILib_UIDef reads.
    hooks.setLocationFlags(4);
    EXPECT_EQ(UILib_UIDef::getIsCellLoaction(), 4);
    UILib_UIDef::setIsInProsceniumState(1);
    EXPECT_EQ(hooks.isInBackground(), 1);
    UILib_UIDef::setIsInProsceniumState(0);
    UILib_UIDef::setIsCellLoaction(0);
    hooks = before;
}

TEST(UIDefRecords, CitiesAndAreaAreEditedInPlace) {
    UICityInfo* city = UILib_UIDef::changeCity();
    EXPECT_EQ(UILib_UIDef::changeCity(), city);
    EXPECT_NE(UILib_UIDef::changePublicCarCity(), city);
    city->code = 110000;
    EXPECT_EQ(UILib_UIDef::changeCity()->code, 110000);
    SrchAreaRect area;
    area.isSet = 1;
    area.maxLongitude = 9;
    UILib_UIDef::saveSrchAreaRect(area);
    // The area was saved by copy, so this later edit must not show and 9 is still read. The city
    // above is instead one record, changed through its pointer.
    area.maxLongitude = 1;
    EXPECT_EQ(UILib_UIDef::getSrchAreaRect()->maxLongitude, 9);
    EXPECT_EQ(UILib_UIDef::getSrchAreaRect()->isSet, 1);
}

}  // namespace
