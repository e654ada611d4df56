// The drive guidance screen over a map screen with no route running: what guidance's
// callbacks do to the stack and the global state, the stop dialog, the junction and the
// camera icon.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MapPanelClear.h"
#include "MapScreenCase.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideControl.h"
#include "map/grid/MapScreen.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/DriveCells.h"

namespace pellox::test {
namespace {

class DriveGuideScreenTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        registerDriveCells();
        open();
    }
    void open() {
        main_ = startMapScreen();
        guide_ = std::dynamic_pointer_cast<Cell_D_FUGuide>(CellFactory::Instance().makeCell("Cell_D_FUGuide"));
        ASSERT_TRUE(guide_);
        main_->pushToViewController_animated(guide_, false);
        h->advance(1000);
    }
    void TearDown() override {
        GuideControl::Instance().setBordenMapGuideIndex(-1);
        guide_.reset();
        main_.reset();
        MapScreenCase::TearDown();
    }
    size_t depth() { return navi_->viewControllers().size(); }
    void deliver(uint16_t id) {
        RGDelegate::Instance().dealDelegate(id);
        h->advance(1000);
    }
    ui::Button& button(const char* name) {
        auto* b = dynamic_cast<ui::Button*>(h->findByName(name));
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }

    // The check on the 480-point screen, then on the tall one with the screens made anew.
    void onBothHeights(const std::function<void()>& check) {
        for (const bool tall : {false, true}) {
            SCOPED_TRACE(tall ? "tall" : "480 points");
            if (tall) {
                guide_.reset();
                main_.reset();
                useTallScreen();
                open();
            }
            check();
        }
    }

    std::shared_ptr<Cell_MapBase> main_;
    std::shared_ptr<Cell_D_FUGuide> guide_;
};

// The guidance panels and buttons keep their places; the map's buttons, scale and compass
// lie on the screen clear of them and above the layer that keeps touches off the map, on
// both screen sizes, upright and turned.
TEST_F(DriveGuideScreenTest, TheMapButtonsLieClearOfTheGuidancePanels) {
    onBothHeights([&] {
        EXPECT_TRUE(controlsClear(*h));
        EXPECT_TRUE(mapPanelControlsClear(*guide_));
        SDKMap* panel = guide_->mapPanel();
        for (ui::View* v : {static_cast<ui::View*>(&panel->scaleIn()), static_cast<ui::View*>(&panel->scaleOut())})
            EXPECT_TRUE(h->tap(*v)) << v->name();
        ASSERT_TRUE(h->rotateDevice(ui::kOrientationLandscapeRight));
        EXPECT_TRUE(controlsClear(*h)) << "landscape";
        EXPECT_TRUE(mapPanelControlsClear(*guide_)) << "landscape";
        ASSERT_TRUE(h->rotateDevice(ui::kOrientationPortrait));
    });
}

// The shortcut panel slides open over the map and its controls, its handle along its edge:
// the map's buttons, scale, compass and distance box stay where they stood, open or
// closed, on both screens.
TEST_F(DriveGuideScreenTest, TheMapButtonsStayPutWhileTheShortcutPanelOpensAndCloses) {
    onBothHeights([&] {
        const std::string closed = mapPanelControlPlaces(*guide_);
        for (const bool open : {true, false}) {
            ASSERT_TRUE(h->tap(*guide_->shortcutBtn()));
            h->advance(1000);
            ASSERT_EQ(open, guide_->shortcutPanel()->getOpen());
            EXPECT_EQ(closed, mapPanelControlPlaces(*guide_)) << (open ? "open" : "closed again");
        }
    });
}

// In the overview of the rest of the route the distance box stands where the other maps
// have it, at the top just under the screen's bar, clear of the guidance panels and above
// the box that the overview fits the route into: never over the route.
TEST_F(DriveGuideScreenTest, TheDistanceBoxOfTheOverviewStandsAtTheTopClearOfTheRoute) {
    onBothHeights([&] {
        guide_->dealThumbnail();
        h->advance(1000);
        SDKMap& panel = *guide_->mapPanel();
        const ui::Rect box = panel.centerPanel().frame();
        auto inPanel = [&](const char* name) {
            const ui::View* v = h->findByName(name);
            EXPECT_NE(v, nullptr) << name;
            return v ? v->convertRect_toView(v->bounds(), &panel) : ui::Rect();
        };
        const ui::Rect bar = inPanel("m_actor_NextNowRoude");
        EXPECT_GE(box.minY(), bar.maxY());
        EXPECT_LE(box.minY(), bar.maxY() + 10) << "at the top, under the road bar";
        EXPECT_NEAR(box.origin.x + box.size.width / 2, panel.bounds().size.width / 2, 10) << "in the middle";
        for (const char* name : {"m_actor_NextNowRoude", "m_actor_simpleGuide", "m_actor_restInfo",
                                 "m_actor_serverEar", "m_actor_nextExit"}) {
            const ui::Rect p = inPanel(name);
            EXPECT_FALSE(box.minX() < p.maxX() && p.minX() < box.maxX() && box.minY() < p.maxY() &&
                         p.minY() < box.maxY()) << name;
        }
        // The rest of the route is fitted, about the map's centre, into the tallest box that
        // the fitting takes (in pixels).
        double fitted = 0;
        while (fitted < 4000 && MapInterface::CompareInScreen_offsetLat(1, fitted + 1)) ++fitted;
        const double routeTop = panel.bounds().size.height / 2 - (fitted + 1) / 2 / MapScreen_Get().scale;
        EXPECT_LE(box.maxY(), routeTop) << "above the route";
        EXPECT_TRUE(controlsClear(*h));
        guide_->dealThumbnail();
    });
}

TEST_F(DriveGuideScreenTest, ArrivalEndsGuidanceAndLeavesTheMainMap) {
    EXPECT_EQ(UILib_UIDef::getGuideState(), 1);
    deliver(kRGEventGuideArrive);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

TEST_F(DriveGuideScreenTest, ArrivalUnderAnotherScreenKeepsThatScreen) {
    auto settings = CellBase::create<Cell>();
    guide_->pushToViewController_animated(settings, false);
    h->advance(1000);
    ASSERT_EQ(depth(), 3u);
    deliver(kRGEventGuideArrive);
    ASSERT_EQ(depth(), 2u);
    EXPECT_EQ(navi_->viewControllers()[1].get(), settings.get());
}

TEST_F(DriveGuideScreenTest, StackTrimKeepsTheBottomAndWhatIsAboveTheTopmostGuidanceScreen) {
    auto a = CellBase::create<Cell>(), b = CellBase::create<Cell>();
    auto g = CellBase::create<Cell_D_FUGuide>();
    const Cell::Stack in{a, b, g, b};
    const Cell::Stack out = Cell_D_FUGuide::trimmedStack(in);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(Cell_D_FUGuide::trimmedStack({g}).size(), 1u) << "the bottom screen stays";
}

TEST_F(DriveGuideScreenTest, AFailedRerouteEndsGuidanceAndTheLongRouteFailureKeepsTheScreen) {
    deliver(kRGEventLongGuidFail);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    UILib_UIDef::setIsStartGuideState(1);
    deliver(kRGEventReCalcRouteFail);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

TEST_F(DriveGuideScreenTest, TheStopDialogAnsweredNoChangesNothingAndYesStops) {
    guide_->dealStopGuide();
    h->settle();
    ASSERT_TRUE(h->answer(1));
    h->advance(1000);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 1);
    guide_->dealStopGuide();
    h->settle();
    ASSERT_TRUE(h->answer(0));
    h->advance(1000);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

TEST_F(DriveGuideScreenTest, AJunctionOpensTurningWithTheDeviceUnlessTheMapIsScrolled) {
    // Guidance closed the junction again before its opening came: no empty junction turns in.
    RGDelegate::Instance().dealDelegate(kRGEventBroadenShow);
    EXPECT_EQ(depth(), 2u);
    EXPECT_FALSE(navi_->view()->hasAnimations());
    GuideControl::Instance().setBordenMapGuideIndex(2);
    guide_->m_bIsScroll = true;
    deliver(kRGEventBroadenShow);
    EXPECT_EQ(depth(), 2u);
    EXPECT_TRUE(guide_->_isBoradenMap) << "the next disappearance forces no portrait";
    guide_->m_bIsScroll = false;
    deliver(kRGEventBroadenShow);
    ASSERT_EQ(depth(), 3u);
    auto* junction = dynamic_cast<Cell_BoradenMap*>(navi_->viewControllers().back().get());
    ASSERT_NE(junction, nullptr);
    EXPECT_TRUE(junction->isFromGuide());
    deliver(kRGEventBroadenClose);
    EXPECT_EQ(depth(), 2u);
}

// The planner and the route overview leave the main map scrolled away from the car; the
// guidance screen brings it back to the car, and its junctions open.
TEST_F(DriveGuideScreenTest, EnteredFromAMapLeftScrolledItFollowsTheCarAndOpensJunctions) {
    guide_->returnLastCell(false);
    h->advance(1000);
    MainMapInfo scrolled;
    scrolled.scrolled = 1;
    UILib_UIDef::setMainMapInfo(scrolled);
    guide_ = std::dynamic_pointer_cast<Cell_D_FUGuide>(CellFactory::Instance().makeCell("Cell_D_FUGuide"));
    ASSERT_TRUE(guide_);
    main_->pushToViewController_animated(guide_, false);
    h->advance(1000);
    EXPECT_FALSE(guide_->m_bIsScroll);
    GuideControl::Instance().setBordenMapGuideIndex(2);
    deliver(kRGEventBroadenShow);
    EXPECT_EQ(depth(), 3u) << "the junction opened";
}

TEST_F(DriveGuideScreenTest, ASpeedLimitCameraShowsItsLimit) {
    LimitSpeedPosInfo camera;
    camera.usType = 5;
    camera.usLimit = 60;
    GuideControl::Instance().AddListSpeedPos(camera);
    deliver(kRGEventEyeeChanged);
    ui::Button& eyee = button("m_guideEyeeBtn");
    EXPECT_FALSE(eyee.isHidden());
    EXPECT_EQ(eyee.titleForState(ui::kControlStateNormal), "60");
    GuideControl::Instance().DeleteLimitSpeedPos(camera);
    deliver(kRGEventEyeeChanged);
    EXPECT_TRUE(eyee.isHidden());
}

TEST_F(DriveGuideScreenTest, LockButtonFreesAndLocksTheMap) {
    ui::View* layer = h->findByName("m_avoidClickMapView");
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isHidden()) << "locked on the vehicle at first";
    guide_->dealLockBtn();
    EXPECT_TRUE(guide_->m_bIsClockMap);
    EXPECT_TRUE(layer->isHidden());
    guide_->dealLockBtn();
    EXPECT_FALSE(layer->isHidden());
}

TEST_F(DriveGuideScreenTest, EachToolbarActionReachesItsScreenWhileGuiding) {
    RegisteredCells cells;
    cells.add<PlainCell<71>>("Cell_Src_Main")
        .add<PlainCell<72>>("Cell_Set_UserQJ")
        .add<PlainCell<73>>("Cell_Set_Opinion")
        .add<PlainCell<74>>("Cell_Set_MoreSett");
    const auto tapItem = [&](const char* title) {
        ui::View* item = h->findByText(title);
        ASSERT_NE(item, nullptr) << title;
        ASSERT_TRUE(h->tap(*item)) << title << ": the toolbar takes taps over the locked map";
        h->advance(1000);
    };
    struct Case {
        const char* item;
        const char* opens;
    };
    const Case cases[] = {
        {"搜索", "Cell_Src_Main"},
        {"我的", "Cell_Set_UserQJ"},
        {"反馈", "Cell_Set_Opinion"},
        {"更多", "Cell_Set_MoreSett"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        tapItem(c.item);
        ASSERT_EQ(depth(), 3u);
        EXPECT_TRUE(CellFactory::Instance().isKindOf(*navi_->viewControllers().back(), c.opens));
        navi_->popToViewController_animated(guide_.get(), false);
        h->advance(1000);
        ASSERT_EQ(depth(), 2u);
    }
    EXPECT_EQ(UILib_UIDef::getGuideState(), 1) << "guidance goes on";

    // A new destination asks first whether to stop the route: "否" keeps guiding, "是"
    // stops it and offers the ways to choose the destination.
    tapItem("目的地");
    ASSERT_NE(dynamic_cast<ui::AlertView*>(h->topPanel()), nullptr);
    ASSERT_TRUE(h->answer(1));
    h->settle();
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 1);
    tapItem("目的地");
    ASSERT_TRUE(h->answer(0));
    h->settle();
    ASSERT_NE(dynamic_cast<ui::ActionSheet*>(h->topPanel()), nullptr);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    ASSERT_TRUE(h->answer(3));  // "取消"
}

}  // namespace
}  // namespace pellox::test
