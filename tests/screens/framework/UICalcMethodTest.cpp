/*
 * Tests the step between choosing a start and a destination and sending a route request. The
 * setters fill editable points, getPostionInfo makes the working copies from them, and
 * checkPosition judges those copies, sending the reason for a refusal to the attached screen as a
 * toast. Later tests cover the temporary destination, the exchange, the history entry written from
 * a reply, and the request itself, caught by a calculator put in place of the drive one. Most of
 * this state lives in singletons, so the points have to be set and refreshed in that order, and
 * the fixtures detach what they attach.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/geo/Geodesy.h"
#include "guide/records/RouteRecords.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "guide/server/RouteModeCalculator.h"
#include "matching/service/RoadMatching.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "RecordingCell.h"
#include "screens/framework/Cell.h"
#include "VehicleFixes.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"
#include "support/locale/CommaLocale.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataInfo.h"
#include "wait/WaitFor.h"

namespace {

using pellox::test::RecordingCell;
using pellox::test::UiHarness;

// A screen that hears the toasts the route check sends it, then shows them as any screen does.
class ToastCell : public Cell {
  public:
    void showToast(const std::string& text) override {
        // Recorded before the real toast is shown, so a test can compare the exact list of texts,
        // including that there were none.
        heard.push_back(text);
        Cell::showToast(text);
    }
    std::vector<std::string> heard;
};

// Reads the matching engine's state. The tests set running mode 0 first, which makes this false,
// so a later true can only come from the call under test.
bool automaticMatching() { return RoadMatchingService::Instance()->engine().isAutoMatchType(); }

const GeoLocation kStart(1072000000, 367777468);

// The point due north of the start at exactly that many metres as the system measures them.
GeoLocation northOf(const GeoLocation& from, uint32_t meters) {
    // Offsets are latitude units added to the start. The upper end begins at 1000 and doubles: for
    // 100 m, 8000 units fall just short, so it stops at 16000. A failing measurement ends the
    // doubling as well.
    int32_t lo = 0, hi = 1000;  // doubled until it reaches past the distance
    uint32_t d = 0;
    while (CalcDistanceMeters(&d, from, GeoLocation(from.longitude, from.latitude + hi)) == 0 && d < meters) hi *= 2;
    // Finds the smallest offset whose distance is not below the target. The answer stays within lo
    // and hi: mid is ruled out when too near and kept as a candidate otherwise. One unit is about
    // a centimetre, so each whole metre can be hit exactly.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        CalcDistanceMeters(&d, from, GeoLocation(from.longitude, from.latitude + mid));
        if (d < meters) lo = mid + 1;
        else hi = mid;
    }
    return GeoLocation(from.longitude, from.latitude + lo);
}

class UICalcMethodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = CellBase::create<ToastCell>();
        h.start(std::make_shared<UINavi>(screen));
        // The calculation singleton sends its refusals to this screen, so it must be attached
        // before checkPosition is called.
        calc().setViewController(screen.get());
    }
    void TearDown() override {
        if (Toast* t = Toast::getToastObject()) t->removeToast();
        // Detaches the screen, which ends with this fixture while the singleton lives on.
        calc().setViewController(nullptr);
    }
    static UICalcMethod& calc() { return UICalcMethod::Instance(); }
    // The start is named "起点" and not "我的位置" on purpose: getPostionInfo moves a start with the
    // latter name to the vehicle, which would spoil the measured distance.
    void setPoints(const GeoLocation& start, const GeoLocation& end, const std::string& endName = "终点") {
        calc().setStartOff_strName(start, "起点");
        calc().setDestination_strName(end, endName);
        // checkPosition reads the working copies, so the points just set count only after this
        // call.
        calc().getPostionInfo();
    }

    UiHarness h;
    std::shared_ptr<ToastCell> screen;
};

TEST_F(UICalcMethodTest, CheckPositionAcceptsEachModelsDistanceBand) {
    struct Case {
        int model;
        uint32_t meters;
        const char* toast;  // nullptr: passes
    };
    // The limits belong to the accepted band: walking takes 10 to 100000 m, the bus 100 to 100000
    // m. Driving starts at 100 m and still passes at 900000 m. Model 3 is refused without a word,
    // even at a distance that suits the others.
    const Case cases[] = {
        {UICalcMethod::kModelWalk, 9, "距离太近"},       {UICalcMethod::kModelWalk, 10, nullptr},
        {UICalcMethod::kModelWalk, 100000, nullptr},     {UICalcMethod::kModelWalk, 100001, "距离太远"},
        {UICalcMethod::kModelBus, 99, "距离太近"},        {UICalcMethod::kModelBus, 100, nullptr},
        {UICalcMethod::kModelBus, 100000, nullptr},      {UICalcMethod::kModelBus, 100001, "距离太远"},
        {UICalcMethod::kModelDrive, 99, "距离太近"},      {UICalcMethod::kModelDrive, 100, nullptr},
        {UICalcMethod::kModelDrive, 100001, nullptr},    {UICalcMethod::kModelDrive, 900000, nullptr},
        {3, 1000, nullptr},
    };
    for (const Case& c : cases) {
        const GeoLocation end = northOf(kStart, c.meters);
        // One metre decides between 100000 and 100001, so the built point must measure exactly as
        // intended by the library's own function.
        ASSERT_EQ(UILib_Library_If::Instance().Lib_calcDistancePointToPoint_geoLocationB(kStart, end), c.meters);
        setPoints(kStart, end);
        screen->heard.clear();
        // Switches automatic matching off before each case, so that finding it on afterwards
        // proves the check did it.
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(0);
        const bool passes = calc().checkPosition(c.model);
        const std::string label = "model " + std::to_string(c.model) + " at " + std::to_string(c.meters) + " m";
        // The unknown model has no toast to expect but must be refused all the same.
        const bool refused = c.toast != nullptr || c.model == 3;
        EXPECT_EQ(passes, !refused) << label;
        EXPECT_EQ(screen->heard, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{}) << label;
        // Only a distance refusal hands matching back to its automatic mode.
        EXPECT_EQ(automaticMatching(), c.toast != nullptr) << label;
    }
    // The box still shows the last refusal, driving at 99 m: the later cases send no toast and no
    // time has passed to remove it.
    Toast* toast = Toast::getToastObject();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isOnScreen());
    EXPECT_EQ(toast->text(), "距离太近");
}

TEST_F(UICalcMethodTest, TheSamePlaceAtBothEndsIsRefusedWithItsWord) {
    struct Case {
        const char* startName;
        GeoLocation start;
        const char* endName;
        GeoLocation end;
        bool refused;
    };
    // 5000 m lies within the band of each model, so a refusal below can only come from the two
    // ends being the same.
    const GeoLocation far = northOf(kStart, 5000);
    // Two rules meet here. The own-position name at both ends is refused even with 5000 m between
    // the stored points, and equal coordinates are refused even under different names. The own
    // position at one end only is allowed.
    const Case cases[] = {
        // The own position at both ends, wherever each was taken.
        {"我的位置", kStart, "我的位置", far, true},
        {"起点", kStart, "终点", kStart, true},
        {"我的位置", kStart, "公园", far, false},
        {"公园", far, "我的位置", kStart, false},
    };
    for (const Case& c : cases) {
        calc().setStartOff_strName(c.start, c.startName);
        calc().setDestination_strName(c.end, c.endName);
        calc().getPostionInfo();
        // getPostionInfo moves the own position to the vehicle; put the tested one back.
        calc().getStartPointInfo()->setStLocation(c.start);
        const std::string label = std::string(c.startName) + " > " + c.endName;
        for (const int model : {UICalcMethod::kModelBus, UICalcMethod::kModelDrive, UICalcMethod::kModelWalk}) {
            screen->heard.clear();
            EXPECT_EQ(calc().checkPosition(model), !c.refused) << label << ", model " << model;
            EXPECT_EQ(screen->heard, c.refused ? std::vector<std::string>{"起点和终点相同"} : std::vector<std::string>{})
                << label << ", model " << model;
        }
        // A destination offered on its own has to get the same verdict as the finished pair.
        EXPECT_EQ(calc().refuseAsDestination(screen.get(), c.end, c.endName), c.refused) << label;
    }
}

TEST_F(UICalcMethodTest, CheckPositionRefusesUnsetPointsBeforeMeasuring) {
    struct Case {
        GeoLocation start, end;
        const char* toast;
    };
    // A point counts as set only with both coordinates positive: the second row fails on latitude
    // -5, the third on latitude 0 despite a good longitude. The first row has both ends unset and
    // expects only the start's word.
    const Case cases[] = {
        // A start without longitude is refused before the destination is looked at.
        {GeoLocation(0, 367777468), GeoLocation(0, 0), "请设置起点"},
        {GeoLocation(1072000000, -5), northOf(kStart, 500), "请设置起点"},
        {kStart, GeoLocation(1072000000, 0), "请设置终点"},
    };
    for (const Case& c : cases) {
        calc().setStartOff_strName(c.start, "起点");
        calc().setDestination_strName(c.end, "终点");
        calc().getPostionInfo();
        // getPostionInfo replaces an unset start by the vehicle; put the tested one back.
        calc().getStartPointInfo()->setStLocation(c.start);
        screen->heard.clear();
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(0);
        EXPECT_FALSE(calc().checkPosition(UICalcMethod::kModelDrive)) << c.toast;
        EXPECT_EQ(screen->heard, std::vector<std::string>{c.toast});
        // Unlike a refusal for distance, one for an unset point leaves matching as it was.
        EXPECT_FALSE(automaticMatching()) << c.toast;
    }
}

TEST_F(UICalcMethodTest, AnEmptyDestinationIsNamedAndRefused) {
    // Clears the editable destination itself, since the points are shared and may still hold
    // another test's place.
    UILib_UIDef::changeEndPostion()->clear();
    calc().setStartOff_strName(kStart, "起点");
    calc().getPostionInfo();
    ASSERT_NE(calc().getEndPointInfo(), nullptr);
    // The working copy gets a placeholder name, but its position stays at zero, and the position
    // is what checkPosition refuses.
    EXPECT_EQ(calc().getEndPointInfo()->strName(), "目的地");
    EXPECT_EQ(calc().getEndPointInfo()->stLocation(), GeoLocation(0, 0));
    screen->heard.clear();
    EXPECT_FALSE(calc().checkPosition(UICalcMethod::kModelWalk));
    EXPECT_EQ(screen->heard, std::vector<std::string>{"请设置终点"});
}

TEST_F(UICalcMethodTest, NoWorkingPointsOrAGoneScreenShowNothing) {
    // Without working copies there is nothing to judge: the check returns false and sends no
    // toast.
    calc().releaseStartPointInfo();
    calc().releaseEndPointInfo();
    screen->heard.clear();
    EXPECT_FALSE(calc().checkPosition(UICalcMethod::kModelDrive));
    EXPECT_TRUE(screen->heard.empty());
    // Releasing again, without working copies, leaves the editable points alone.
    calc().setDestination_strName(northOf(kStart, 500), "终点");
    // getPostionInfo has not run since the last release, so there is no copy to drop here.
    calc().releaseEndPointInfo();
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "终点");

    auto gone = CellBase::create<ToastCell>();
    calc().setViewController(gone.get());
    // Drops the screen without telling the singleton, which must then report null instead of a
    // dangling pointer.
    gone.reset();
    EXPECT_EQ(calc().viewController(), nullptr);
    setPoints(kStart, northOf(kStart, 5));
    // 5 m is too near for walking, so the refusal has to get by without a screen to show it on.
    EXPECT_FALSE(calc().checkPosition(UICalcMethod::kModelWalk));
}

TEST_F(UICalcMethodTest, TemporaryDestinationIsUsedOnlyWithAName) {
    calc().setDestination_strName(northOf(kStart, 500), "终点");
    // A position without a name is not a usable temporary destination, so adopting it must keep
    // the old one.
    calc().setTempDestination_strName(northOf(kStart, 900), std::nullopt);
    calc().setDestinationByTempDestination();
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "终点");
    calc().setTempDestination_strName(northOf(kStart, 900), std::string("西单"));
    calc().setDestinationByTempDestination();
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "西单");
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), northOf(kStart, 900));
    // The adopted place has to be visible through both accessors, not just the editable point.
    EXPECT_EQ(UILib_UIDef::getEndPostion()->strName(), "西单");
}

TEST_F(UICalcMethodTest, ExchangeSwapsEveryFieldOfBothPoints) {
    // The shop carries no position of its own; the one passed to setDestination_poi has to end up
    // in the point.
    UserDataInfo shop;
    shop.setStrName("西单商场");
    shop.setStrAddrName("西城区西单北大街");
    shop.setStrTel("010-1234");
    calc().setStartOff_strName(kStart, "起点");
    calc().setDestination_poi(northOf(kStart, 800), shop);
    calc().getPostionInfo();
    calc().exchangeStartAndDestination();
    const UserDataInfo& start = *UILib_UIDef::changeStartPostion();
    EXPECT_EQ(start.strName(), "西单商场");
    // The phone number shows that the whole record moves, not just name and position.
    EXPECT_EQ(start.strTel(), "010-1234");
    EXPECT_EQ(start.stLocation(), northOf(kStart, 800));
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "起点");
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), kStart);
    // Compares the full records, so both accessors must have received the exchange.
    EXPECT_EQ(*UILib_UIDef::getStartPostion(), start);
}

TEST_F(UICalcMethodTest, HistoryTakesTheRepliesPlaceForAPointOnTheMap) {
    setPoints(kStart, northOf(kStart, 800), "地图上的位置");
    RouteCalcInfo finished;
    // With the flag at 0 the reply's name and address are expected in the history, in place of the
    // text for a point on the map.
    finished.cRequireNameFlag = 0;
    finished.DestPtName = "西单商场";
    finished.DestAddr = "西城区西单北大街";
    // 20 m beyond the chosen 800 m, so the 2 m tolerance below can tell the reply's point from the
    // chosen one.
    finished.stDestPoint = northOf(kStart, 820);
    // The store may already hold records or be absent, so the test counts one more than before
    // instead of a fixed number.
    const size_t before = UserDataHistoryDestIF::GetUserData().value_or(std::vector<UserDataHistoryDestInfo>{}).size();
    calc().setDestHistory(finished);
    const auto stored = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), before + 1);
    bool found = false;
    for (const UserDataHistoryDestInfo& r : *stored) {
        if (r.name != "西单商场") continue;
        found = true;
        EXPECT_EQ(r.Address, "西城区西单北大街");
        EXPECT_EQ(r.iType, kHistoryDestType);
        EXPECT_EQ(r.state, UserDataSyncState::New);
        uint32_t off = 0;
        CalcDistanceMeters(&off, r.stPos, finished.stDestPoint);
        EXPECT_LE(off, 2u);  // the store quantises positions
    }
    EXPECT_TRUE(found);
}

// The destination's time is the stores' text with its point, whatever the locale.
TEST_F(UICalcMethodTest, TheHistoryTimeKeepsItsPointUnderACommaLocale) {
    // Lives to the end of the test, so both writing and reading back happen under the comma
    // locale.
    const CommaLocale comma;
    ASSERT_TRUE(CommaLocale::active()) << "the decimal-comma locale is missing: run scripts/setup";
    // A quarter second is exact in binary, so six decimals must read .250000 without rounding
    // noise.
    userstore::setClockForTest([] { return 1765000800.25; });
    setPoints(kStart, northOf(kStart, 800), "地图上的位置");
    RouteCalcInfo finished;
    finished.cRequireNameFlag = 0;
    finished.DestPtName = "王府井";
    finished.stDestPoint = northOf(kStart, 900);
    calc().setDestHistory(finished);
    // Cleared before the assertions, since a failing ASSERT leaves the test and would let the
    // pinned clock reach the next one.
    userstore::setClockForTest({});
    const auto stored = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(stored.has_value());
    const auto it = std::find_if(stored->begin(), stored->end(), [](const auto& r) { return r.name == "王府井"; });
    ASSERT_NE(it, stored->end());
    EXPECT_EQ(it->time, "1765000800.250000");
}

// Takes the drive requests in place of the drive route control.
class RecordingCalculator : public RouteModeCalculator {
  public:
    // Only stores the request and calculates nothing. The lock is there because the route control
    // may deliver from another thread while the test polls requests().
    void calcRoute(const RouteCalcInfo& request) override {
        std::lock_guard<std::mutex> g(lock);
        seen.push_back(request);
    }
    void cancelRouteCalc() override {}
    std::vector<RouteCalcInfo> requests() {
        // Returns a copy made under the lock, so the caller can examine it while more requests
        // arrive.
        std::lock_guard<std::mutex> g(lock);
        return seen;
    }

  private:
    std::mutex lock;
    std::vector<RouteCalcInfo> seen;
};

class UICalcRequestTest : public UICalcMethodTest {
  protected:
    void SetUp() override {
        UICalcMethodTest::SetUp();
        // Keeps the calculator that was installed, to be put back in TearDown.
        before = RGCalcRouteControl::Instance().setModeCalculator(UICalcMethod::kModelDrive, &drive);
    }
    void TearDown() override {
        RGCalcRouteControl& queue = RGCalcRouteControl::Instance();
        // The route control holds a pointer to drive, a member of this fixture, so a calculation
        // under way must end before the pointer is replaced and the member destroyed.
        pellox::test::waitFor([&] { return !queue.isCalculating(); });
        queue.setModeCalculator(UICalcMethod::kModelDrive, before);
        UICalcMethodTest::TearDown();
    }
    RecordingCalculator drive;
    RouteModeCalculator* before = nullptr;
};

TEST_F(UICalcRequestTest, ACalculationEndsTheFollowedBusRouteAndTheSimulatedDriveAndSendsOneRequest) {
    // A followed bus route and a running simulated drive are both set up, so that the start of the
    // calculation has something to end.
    UILib_UIDef::setIsBusState(1);
    SimulatorGuide::Instance().setSimulatorEvent(SimulatorGuide::kRunning);
    calc().setStartOff_strName(kStart, "我的位置");
    calc().setDestination_strName(northOf(kStart, 3000), "地图上的位置");
    calc().getPostionInfo();
    calc().getStartPointInfo()->setStLocation(kStart);  // the refresh moved it to the vehicle
    calc().setRGCaclType(2);
    ASSERT_TRUE(calc().startCalc_calcModel_isUseMyPosition(screen.get(), UICalcMethod::kModelDrive, true));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_EQ(UILib_UIDef::getIsBusState(), 0);
    EXPECT_TRUE(automaticMatching());
    // Stopped before the request went, without waiting for guidance.
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kStopped);
    EXPECT_TRUE(RGServer::getDriveGuideState());
    EXPECT_TRUE(GuideControl::Instance().waitIdle());
    ASSERT_TRUE(pellox::test::waitFor([&] { return !drive.requests().empty(); }));
    // Waiting for the first request alone could miss a second one; the count is taken only when
    // the control has finished.
    ASSERT_TRUE(pellox::test::waitFor([&] { return !RGCalcRouteControl::Instance().isCalculating(); }));
    const std::vector<RouteCalcInfo> sent = drive.requests();
    ASSERT_EQ(sent.size(), 1u);
    // With isUseMyPosition the stored start goes out as it is.
    EXPECT_EQ(sent[0].stStartPoint, kStart);
    EXPECT_EQ(sent[0].StartPtName, "我的位置");
    EXPECT_EQ(sent[0].stDestPoint, northOf(kStart, 3000));
    EXPECT_EQ(sent[0].DestPtName, "地图上的位置");
    // The flag depends on the destination's name: 0 for a point on the map, 1 for the named place
    // in the next test.
    EXPECT_EQ(sent[0].cRequireNameFlag, 0);
    EXPECT_EQ(sent[0].cInsertEDB, 1);
    EXPECT_EQ(sent[0].iModel, UICalcMethod::kModelDrive);
    // The type given to setRGCaclType before the start must travel with the request.
    EXPECT_EQ(sent[0].iRCType, 2);
    EXPECT_EQ(calc().getRequestID(), 1);
    EXPECT_EQ(UILib_UIDef::getStartPostion()->stLocation(), kStart);
}

TEST_F(UICalcRequestTest, WithoutIsUseMyPositionTheStartIsTheMatchedVehicle) {
    // The receiver's fixes put the vehicle well away from the stored start.
    const GeoLocation vehicle = pellox::test::driveEast(pellox::test::kFixLon, pellox::test::kFixLat, 4);
    // Four fixes ten metres apart end three steps east of the first.
    const GeoLocation lastFix = pellox::test::offsetOf(pellox::test::kFixLon + 3 * pellox::test::kTenMetresEast, pellox::test::kFixLat);
    ASSERT_NE(vehicle, GeoLocation());
    uint32_t off = 0;
    CalcDistanceMeters(&off, vehicle, lastFix);
    // Matching may move the vehicle onto a road, so it need only lie within 100 m of the last fix.
    ASSERT_LE(off, 100u);
    calc().setStartOff_strName(kStart, "我的位置");
    calc().setDestination_strName(northOf(kStart, 3000), "西单");
    calc().getPostionInfo();
    // Puts the stored start back after the refresh, so that it differs from the vehicle and the
    // request shows which one was used.
    calc().getStartPointInfo()->setStLocation(kStart);
    // A refused pair sends nothing.
    EXPECT_FALSE(calc().startCalc_calcModel_isUseMyPosition(screen.get(), 7, false));
    // Sends directly, without the check that refused model 7 just before; the single recorded
    // request therefore belongs to this call.
    calc().routeCalc_isUseMyPosition(UICalcMethod::kModelDrive, false);
    ASSERT_TRUE(pellox::test::waitFor([&] { return !drive.requests().empty(); }));
    const std::vector<RouteCalcInfo> sent = drive.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].stStartPoint, vehicle);
    EXPECT_NE(sent[0].stStartPoint, kStart);
    EXPECT_EQ(sent[0].cRequireNameFlag, 1);
}

}  // namespace
