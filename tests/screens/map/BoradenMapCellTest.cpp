// The enlarged junction screen over a map screen: how it opens and leaves, what it lets
// through of guidance, its orientations and the keep-awake flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/guidance/GuideControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_BoradenMap.h"

namespace pellox::test {
namespace {

// An older guidance listener: records what reaches it.
struct OlderListener : RGProtocol {
    // Registering on construction makes declaration order matter: a test declares the listener
    // before it calls open(), so the junction screen comes later. The destructor takes the raw
    // pointer back out when the test's scope ends.
    OlderListener() { RGDelegate::Instance().setRGDelegate(this); }
    ~OlderListener() override { RGDelegate::Instance().deallocRGDelegate(this); }
    // The comma operator counts the call first, then returns 1 whatever the count is.
    int dealGuideArrive() override { return ++arrivals, 1; }
    int dealGuideUpdate() override { return ++updates, 1; }
    int dealBroadenClose() override { return ++closes, 1; }
    int arrivals = 0, updates = 0, closes = 0;
};

class BoradenMapCellTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        // An index of 0 or more here stands for an active junction and -1 for none. It has to be
        // set before open(), since without a junction the screen does not stay.
        GuideControl::Instance().setBordenMapGuideIndex(4);
        setIntSlot(EDBSettingSlot::Int::AutoScreenOff, 1);
        // Cleared first, so that a true flag after opening must come from the junction screen.
        ui::PlatformServices::shared().setIdleTimerDisabled(false);
        map_ = startMapScreen();
    }
    void TearDown() override {
        // The guidance object is shared between tests, so the index goes back to none for the next
        // one.
        GuideControl::Instance().setBordenMapGuideIndex(-1);
        map_.reset();
        MapScreenCase::TearDown();
    }
    // The turn comes from the animation set on the map screen, as the push itself is not animated.
    // The advance of 1000 runs past its end; a screen that closes itself is then already popped,
    // though the returned pointer still holds it.
    std::shared_ptr<Cell_BoradenMap> open(bool fromGuide) {
        auto junction = CellBase::create<Cell_BoradenMap>();
        junction->initWithCell_BoradenMap(fromGuide);
        map_->setAnimation_subType(Cell_BoradenMap::kFlipIn, 0);
        map_->pushToViewController_animated(junction, false);
        h->advance(1000);
        return junction;
    }
    // 1 is the map screen alone, 2 the junction screen on top of it.
    size_t depth() { return navi_->viewControllers().size(); }
    // Advances after the event so that a pop it starts has finished before depth() is read.
    void deliver(uint16_t id) {
        RGDelegate::Instance().dealDelegate(id);
        h->advance(1000);
    }

    std::shared_ptr<Cell_MapBase> map_;
};

TEST_F(BoradenMapCellTest, OpensWhileAJunctionIsActiveAndKeepsTheDeviceAwake) {
    auto junction = open(true);
    ASSERT_EQ(depth(), 2u);
    EXPECT_TRUE(ui::PlatformServices::shared().idleTimerDisabled());
    ASSERT_NE(junction->boradenMapView(), nullptr);
    EXPECT_EQ(junction->boradenMapView()->frame().size.width, 320);
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/boraden-cell.png");
}

TEST_F(BoradenMapCellTest, GuidanceClosingTheJunctionPopsItAndGoesOnToOlderListeners) {
    OlderListener older;
    open(false);
    deliver(kRGEventBroadenClose);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(older.closes, 1);
    EXPECT_FALSE(ui::PlatformServices::shared().idleTimerDisabled()) << "slot 3 is 1: the device may dim";
}

TEST_F(BoradenMapCellTest, TheCloseControlsAndTheBackgroundPopIt) {
    open(false);
    auto* close = dynamic_cast<ui::Button*>(h->findByName("hideGuideMapCancle"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(h->tap(*close));
    h->advance(1000);
    EXPECT_EQ(depth(), 1u);

    open(false);
    // Depth is read only after the return to the foreground, so the test does not fix at which
    // step the pop happens.
    h->enterBackground();
    h->enterForeground();
    h->advance(1000);
    EXPECT_EQ(depth(), 1u);

    // Changed before opening, so the screen sees 0 throughout its life.
    setIntSlot(EDBSettingSlot::Int::AutoScreenOff, 0);
    open(false);
    auto* cover = dynamic_cast<ui::Button*>(h->findByName("removeGuideMap"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(h->tap(*cover));
    h->advance(1000);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(ui::PlatformServices::shared().idleTimerDisabled()) << "slot 3 is 0: stays awake";
}

TEST_F(BoradenMapCellTest, WithNoJunctionLeftItLeavesAtOnce) {
    GuideControl::Instance().setBordenMapGuideIndex(-1);
    open(true);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(BoradenMapCellTest, OtherGuidanceStopsAtItButArrivalClosesItAndGoesOn) {
    OlderListener older;
    open(true);
    deliver(kRGEventGuideUpdate);
    EXPECT_EQ(older.updates, 0) << "the junction screen ends what it does not answer";
    EXPECT_EQ(depth(), 2u);
    deliver(kRGEventBroadenDraw);
    EXPECT_EQ(depth(), 2u);
    deliver(kRGEventGuideArrive);
    EXPECT_EQ(older.arrivals, 1);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(BoradenMapCellTest, ClosedWhileItTurnsInItLeavesWithoutAHalfTurnedPicture) {
    // Written out because open() would advance 1000 and finish the turn.
    auto junction = CellBase::create<Cell_BoradenMap>();
    junction->initWithCell_BoradenMap(true);
    map_->setAnimation_subType(Cell_BoradenMap::kFlipIn, 0);
    map_->pushToViewController_animated(junction, false);
    h->advance(300);  // the new side half turned in
    // Sent without deliver(), whose long advance would hide a half-turned frame; only 50 passes
    // before the screenshot.
    RGDelegate::Instance().dealDelegate(kRGEventBroadenClose);
    h->advance(50);
    EXPECT_EQ(depth(), 1u);
    // No narrow column between black bars: the map screen from edge to edge.
    const ui::Image shot = h->screenshot();
    // Points are doubled to pixels, so x 4 reads column 8. The samples lie near both edges of the
    // 320-point width and further in, at mid height.
    for (const int x : {4, 60, 260, 316})
        EXPECT_FALSE(UiHarness::near(ui::colorAt(shot, x * 2, 240 * 2), ui::blackColor(), 0.05f)) << "at x " << x;
}

TEST_F(BoradenMapCellTest, FromGuidanceItTurnsWithTheDeviceFromTheSimulationItStaysUpright) {
    EXPECT_EQ(open(false)->supportedUIRotate(), ui::kOrientationMaskPortrait);
    EXPECT_FALSE(h->rotateDevice(ui::kOrientationLandscapeRight));
    // The first screen must be gone before the map screen pushes the second.
    deliver(kRGEventBroadenClose);
    EXPECT_EQ(open(true)->supportedUIRotate(), ui::kOrientationMaskAllButUpsideDown);
}

}  // namespace
}  // namespace pellox::test
