/*
 * Checks what the map bubble's buttons do and which screen they reach. Taps enter through the
 * overlay delegate, through the layer manager or straight into the screen's click handler, and the
 * outcome is read from the toast, the stored route points and the size of the navigation stack.
 * Those route points live in process-wide objects, so the fixture empties them around every test.
 * The last test follows the receiver slots while screens are pushed, removed and destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "guide/server/RGServer.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// Each point built here sits at this one coordinate, so a test can compare the stored destination
// with it, or make start and destination coincide.
const GeoLocation kPlace(1072050000, 367790000);

std::shared_ptr<BMKOverlayBase> pointOf(const std::string& title, uint32_t classCode = 0) {
    auto point = std::make_shared<BMKOverlayBase>();
    point->setStrTitle(title);
    point->setCoor(kPlace);
    point->setUlClassCode(classCode);
    return point;
}

class BubbleTest : public MapScreenCase {
  protected:
    // The start and end are kept in two places, the route wrapper and the UI definitions. Both
    // must be emptied, or a start left by one test would change the missing-start case in another.
    static void clearRoutePoints() {
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        UILib_UIDef::changeStartPostion()->clear();
        UILib_UIDef::changeEndPostion()->clear();
    }
    void SetUp() override {
        MapScreenCase::SetUp();
        clearRoutePoints();
    }
    // Reverse of the setup order: the points go while the base fixture still stands.
    void TearDown() override {
        clearRoutePoints();
        MapScreenCase::TearDown();
    }
};

TEST_F(BubbleTest, TheNameAPointTakesAsDestination) {
    struct Case {
        const char* title;
        uint32_t classCode;
        int kind;
        const char* expected;
    };
    // For the POI kind a station class loses its last bracket only: "中关村(南)站(1路,2路等)" keeps "(南)".
    // Class 0x1000 keeps the bracket, and the own position ignores the title altogether.
    const Case cases[] = {
        {"城北站(公交站)", Cell_MapBase::kBusStationClass, Cell_MapBase::kKindPoi, "城北站"},
        {"城北站", Cell_MapBase::kBusStationClass, Cell_MapBase::kKindDestination, "城北站"},
        {"中关村(南)站(1路,2路等)", 0x0C174300, Cell_MapBase::kKindPoi, "中关村(南)站"},
        {"城北站(公交站)", 0x1000, Cell_MapBase::kKindPoi, "城北站(公交站)"},
        {"任意", 0, Cell_MapBase::kKindOwnPosition, "我的位置"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cell_MapBase::destinationNameOf(*pointOf(c.title, c.classCode), c.kind), c.expected) << c.title;
    }
}

TEST_F(BubbleTest, TheRightButtonWithoutAStartShowsThePointAsDestinationAndAsksForAStart) {
    auto screen = startMapScreen();
    ASSERT_EQ(Cell_MapBase::bubbleReceiver(), screen.get());
    auto point = pointOf(" ");
    BMKOverlayDelegate::Instance().setType(0);
    BMKOverlayDelegate::Instance().onPopupOverlayRight(point.get());
    h->settle();
    // No start exists because the setup cleared it, so the tap stores the destination and asks for
    // a start instead of opening the planner.
    EXPECT_EQ(toastText(), "未定位，请设置起点");
    EXPECT_EQ(RGServer::getRouteDestPoint(), kPlace);
    ASSERT_TRUE(UICalcMethod::Instance().getHasEndInfo());
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "地图上的位置") << "a blank title";
    EXPECT_EQ(UICalcMethod::Instance().getSaveLocation(), kPlace);
    EXPECT_EQ(navi_->viewControllers().size(), 1u) << "no planner without a start";
}

TEST_F(BubbleTest, UserDataIconKindsGiveTheDetailScreensDataType) {
    // The last hex digit decides here: 8, 9 and A give 1, 2 and 3, while 0 gives 0.
    EXPECT_EQ(Cell_MapBase::userDataTypeOf(0xC0100008), 1);
    EXPECT_EQ(Cell_MapBase::userDataTypeOf(0xC0100009), 2);
    EXPECT_EQ(Cell_MapBase::userDataTypeOf(0xC010000A), 3);
    EXPECT_EQ(Cell_MapBase::userDataTypeOf(0xC0100000), 0);
}

TEST_F(BubbleTest, TheLeftButtonOfTheDestinationBubbleTakesTheDestinationOffTheMap) {
    auto screen = startMapScreen();
    RGServer::setRouteDispState_state(19, true);
    screen->doClickPaoPao_type_position(pointOf("终点").get(), Cell_MapBase::kKindDestination, Cell_MapBase::kPlaceLeft);
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
    EXPECT_EQ(toastText(), "");
}

TEST_F(BubbleTest, TheOwnPositionAsDestinationFromTheOwnPositionIsRefusedWithAWord) {
    auto screen = startMapScreen();
    // The start and the tapped point share kPlace, but their names differ: the point's title
    // carries the accuracy text.
    UICalcMethod::Instance().setStartOff_strName(kPlace, "我的位置");
    screen->doClickPaoPao_type_position(pointOf("我的位置( 精确定位 精度:12m)").get(), Cell_MapBase::kKindOwnPosition,
                                        Cell_MapBase::kPlaceRight);
    h->settle();
    EXPECT_EQ(toastText(), "起点和终点相同");
    EXPECT_EQ(navi_->viewControllers().size(), 1u) << "no planner";
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo()) << "the destination stays unset";
}

TEST_F(BubbleTest, TheBubbleSlotsFollowTheTopScreenAndADeletedScreenIsNeverCalled) {
    auto first = startMapScreen();
    EXPECT_EQ(BMKOverlayDelegate::Instance().popupOverlay_delegate(), static_cast<MapPaoPaoClickProtocol*>(first.get()));
    auto second = pushMapScreen();
    EXPECT_EQ(Cell_MapBase::bubbleReceiver(), second.get());
    EXPECT_EQ(BMKOverlayDelegate::Instance().popupOverlay_delegate(),
              static_cast<MapPaoPaoClickProtocol*>(second.get()));

    // The screen below goes while the top one holds the slots: they stay with the top one.
    navi_->setViewControllers_animated({second}, false);
    h->settle();
    // Watches the screen without owning it. If anything still held it after the reset, the checks
    // below would say nothing about a deleted screen.
    std::weak_ptr<Cell_MapBase> gone = first;
    first.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(Cell_MapBase::bubbleReceiver(), second.get());

    // The holder goes: the slots are empty and a tap reaches nobody.
    h.reset();
    // The harness, the navigation stack and this test each may hold the top screen, so all three
    // let go before the slots are read.
    navi_.reset();
    second.reset();
    EXPECT_EQ(Cell_MapBase::bubbleReceiver(), nullptr);
    EXPECT_EQ(BMKOverlayDelegate::Instance().popupOverlay_delegate(), nullptr);
    auto point = pointOf("某地");
    ASSERT_FALSE(UICalcMethod::Instance().getHasEndInfo());
    // The unset destination is the witness: with a receiver in place, the same call stores one.
    BMKOverlayDelegate::Instance().onPopupOverlayRight(point.get());
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo());
    MapLayerManager::Instance().onPopupOverlayRight(point.get());
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo());
}

}  // namespace
}  // namespace pellox::test
