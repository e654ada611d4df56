// The main map: the speed board, the low-volume hint and its slot, the camera icon, the
// unread bar, the search-area fit, and the automatic login that runs once per process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "guide/guidance/GuideControl.h"
#include "matching/records/LocationInt.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"

namespace pellox::test {
namespace {

// Drives a main map screen inside a navigation controller and checks what its labels, buttons,
// dialog and stack show after each input. State that reaches beyond one screen, such as the
// volume, the hint's slot, the camera list, the saved search area and the login state, is set
// through singletons and static calls, so set-up and tear-down put much of it back. Cases that
// depend on what the map does while opening prepare that state before startMainMap(), which runs
// the clock past the navigation transition. The others open the map first, call its handlers
// directly and then read the views.
class MainMapTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        ui::PlatformServices::shared().reset();
        setIntSlot(Cell_Map_FU_Normal::kSlotVolumeHintOff, 0);
        // The login is not this file's subject, except where a case asks for it.
        Cell_Map_FU_Normal::resetAutoLoginForTest();
        // With the skip on, opening a map leaves it on top of the stack; the login case turns the
        // skip off again before it starts.
        UserQJEDBManger::Instance().setUserSkip(true);
        // Plain cells registered under the real class names let a case tell from top() which
        // screen was opened: 21 for the login, 22 for the speed tool.
        cells.add<PlainCell<21>>("Cell_Set_UserLogin").add<PlainCell<22>>("Cell_Set_SpeedMeasure");
    }
    void TearDown() override {
        // The account manager outlives the test, so the skip and the login state are undone here
        // rather than left to the next case.
        UserQJEDBManger::Instance().setUserSkip(false);
        UserQJEDBManger::Instance().setLoginState(0);
        MapScreenCase::TearDown();
        ui::PlatformServices::shared().reset();
    }
    std::shared_ptr<Cell_Map_FU_Normal> startMainMap() {
        screen = CellBase::create<Cell_Map_FU_Normal>();
        navi_ = std::make_shared<UINavi>(screen);
        h->start(navi_);
        // The extra 50 ms carries the clock beyond the end of the transition, so checks and taps
        // meet a screen at rest.
        h->advance(ui::kNavigationTransitionMs + 50);
        return screen;
    }
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

    RegisteredCells cells;
    std::shared_ptr<Cell_Map_FU_Normal> screen;
};

// The toolbar keeps the foot of the screen; the map's buttons sit above it and a tap on
// each reaches it, on the 480- and the 568-point screen.
TEST_F(MainMapTest, TheMapButtonsLieClearOfTheToolbar) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        // The height is chosen before the map is built, so the second pass lays out a new screen
        // at 568 points.
        if (tall) useTallScreen();
        startMainMap();
        EXPECT_TRUE(controlsClear(*h));
        const ui::View* toolbar = h->findByName("toolbar");
        ASSERT_NE(toolbar, nullptr);
        // Converting to a null view gives window coordinates, which is what makes the bar's lower
        // edge comparable with the screen height.
        const ui::Rect bar = toolbar->convertRect_toView(toolbar->bounds(), nullptr);
        EXPECT_EQ(bar.origin.y + bar.size.height, tall ? 568 : 480) << "at the foot";
        SDKMap* panel = screen->mapPanel();
        for (ui::View* v : {static_cast<ui::View*>(&panel->scaleOut()), static_cast<ui::View*>(&panel->ufoBack())})
            EXPECT_TRUE(h->tap(*v)) << v->name();
    }
}

TEST_F(MainMapTest, TheSpeedBoardShowsWholeKilometresPerHourNeverNegative) {
    struct Case {
        float metresPerSecond;
        const char* text;
    };
    // Metres per second times 3.6, cut down rather than rounded: 13.9 gives 50.04 and shows 50,
    // while 0.2 gives 0.72 and shows 0. A negative speed is held at 0.
    const Case cases[] = {{13.9f, "50km/h"}, {0.2f, "0km/h"}, {-3.0f, "0km/h"}, {27.8f, "100km/h"}};
    startMainMap();
    for (const Case& c : cases) {
        LocationOut matched;
        matched.speed = c.metresPerSecond;
        screen->onLocationChanged(matched);
        h->settle();
        EXPECT_EQ(screen->carSpeedLabel()->textValue(), c.text) << c.metresPerSecond;
        EXPECT_GE(screen->curSpeed(), 0);
    }
}

TEST_F(MainMapTest, ALowVolumeShowsTheHintOnceUntilItsBoxIsTicked) {
    struct Case {
        float volume;
        bool hint;
    };
    // The limit lies above 0.25 and no higher than 0.3, since 0.3 itself already brings no hint.
    // Silence counts as low.
    const Case cases[] = {{0.25f, true}, {0.0f, true}, {0.3f, false}, {0.3125f, false}};
    for (const Case& c : cases) {
        ui::PlatformServices::shared().setOutputVolume(c.volume);
        auto map = CellBase::create<Cell_Map_FU_Normal>();
        // Loading the view is enough to raise the hint, so these cases need no window; the volume
        // has to be set before this.
        map->view();
        EXPECT_EQ(map->volumeHint() != nullptr, c.hint) << c.volume;
        if (map->volumeHint()) {
            EXPECT_EQ(map->volumeHint()->message(), Cell_Map_FU_Normal::kVolumeHintText);
            // Closing the hint without ticking its box leaves the slot at 0, which is why the next
            // quiet case still gets a hint.
            map->volumeHint()->dismissWithClickedButtonIndex_animated(0, false);
        }
        h->settle();
    }

    // On a shown window the hint is on screen and its box can be tapped.
    ui::PlatformServices::shared().setOutputVolume(0.25f);
    navi_ = std::make_shared<UINavi>(CellBase::create<PlainCell<23>>());
    h->start(navi_);
    screen = CellBase::create<Cell_Map_FU_Normal>();
    navi_->pushViewController_animated(screen, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    Actor_Hint_Dialog* hint = screen->volumeHint();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->checkButton(), nullptr);
    ASSERT_TRUE(h->tap(*hint->checkButton()));
    h->settle();
    // The slot is read before the dialog is answered: the tick itself stores the choice, not the
    // closing button.
    EXPECT_EQ(intSlot(Cell_Map_FU_Normal::kSlotVolumeHintOff), 1);
    ASSERT_TRUE(h->answer(0));  // "确定"

    // The volume is still 0.25 here, so the stored slot alone accounts for the missing hint.
    auto nextRun = CellBase::create<Cell_Map_FU_Normal>();
    nextRun->view();
    EXPECT_EQ(nextRun->volumeHint(), nullptr) << "the ticked box keeps the hint away";
}

TEST_F(MainMapTest, TheUnreadBarHidesBelowOneAndShowsTheCount) {
    startMainMap();
    EXPECT_EQ(screen->dealPushSysMessage(3), 1);
    EXPECT_FALSE(screen->sysMessageView()->isHidden());
    EXPECT_EQ(screen->sysMessageLable()->textValue(), "3");
    screen->dealPushSysMessage(0);
    EXPECT_TRUE(screen->sysMessageView()->isHidden());
}

TEST_F(MainMapTest, WithoutACameraAheadTheIconIsHiddenAndTheListenerStopsTheDelivery) {
    startMainMap();
    EXPECT_EQ(screen->eyeeChanged(), 0);
    EXPECT_TRUE(screen->guideEyeeBtn()->isHidden());
}

// The main map's camera icon as guidance's list of cameras ahead changes: a speed limit
// (type 5) shows its picture and limit; a type the map does not show hides the icon.
TEST_F(MainMapTest, ASpeedLimitCameraAheadShowsItsPictureAndLimitAndAnUnknownTypeHidesIt) {
    startMainMap();
    const ui::Image picture = UILib_Common::Instance().getUIImageObject("speedlimiteyee.png");
    ASSERT_FALSE(picture.isNull()) << "the picture is in the bundle";
    LimitSpeedPosInfo camera;
    camera.usType = 5;
    camera.usLimit = 80;
    // The camera list belongs to a singleton, so each camera added here is deleted again before
    // the case ends.
    GuideControl::Instance().AddListSpeedPos(camera);
    EXPECT_EQ(screen->eyeeChanged(), 0);
    ui::Button& icon = *screen->guideEyeeBtn();
    EXPECT_FALSE(icon.isHidden());
    EXPECT_EQ(icon.titleForState(ui::kControlStateNormal), "80");
    const ui::Image shown = icon.backgroundImageForState(ui::kControlStateNormal);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelWidth(), picture.pixelWidth());
    // One pixel on the middle column, a quarter of the way down, is compared at the same place in
    // both pictures; for a 40 by 40 picture that is (20, 10).
    const int x = picture.pixelWidth() / 2, y = picture.pixelHeight() / 4;
    EXPECT_EQ(ui::colorAt(shown, x, y), ui::colorAt(picture, x, y)) << "the speed-limit picture";
    GuideControl::Instance().DeleteLimitSpeedPos(camera);

    LimitSpeedPosInfo unknown;
    unknown.usType = 9;
    // The limit stays at 80 as before, so the type is what hides the icon.
    unknown.usLimit = 80;
    GuideControl::Instance().AddListSpeedPos(unknown);
    screen->eyeeChanged();
    EXPECT_TRUE(icon.isHidden());
    GuideControl::Instance().DeleteLimitSpeedPos(unknown);
    screen->eyeeChanged();
    EXPECT_TRUE(icon.isHidden()) << "nothing ahead";
}

TEST_F(MainMapTest, TheSpeedBoardFollowsItsSettingAndOpensTheSpeedTool) {
    startMainMap();
    // Equality is the failure: hidden while the setting is on, or showing while it is off.
    if (screen->carSpeedView()->isHidden() == UILib_UIDef::getIsShowSpeedBoard())
        ADD_FAILURE() << "the board shows exactly when its setting is on";
    screen->goToSpeedCell();
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(top(), "PlainCell<22>");
}

TEST_F(MainMapTest, TheSearchAreaIsFittedOnceAndItsRecordCleared) {
    SrchAreaRect area;
    area.isSet = 1;
    area.minLongitude = 1160000000;
    area.minLatitude = 399000000;
    area.maxLongitude = 1161000000;
    area.maxLatitude = 400000000;
    // The record must be saved before the map opens, because opening the map uses it up. Each
    // minimum lies 1000000 below its maximum.
    UILib_UIDef::saveSrchAreaRect(area);
    startMainMap();
    const SrchAreaRect* after = UILib_UIDef::getSrchAreaRect();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->isSet, 0);
    EXPECT_EQ(after->maxLatitude, 0);
}

TEST_F(MainMapTest, AStoredSignOutOpensTheLoginScreenOnceAndASkipGivesThePublicUser) {
    // Undoes the skip from set-up; together with a stored account and login state 0 this makes the
    // opening map go to the login.
    UserQJEDBManger::Instance().setUserSkip(false);
    UserQJEDBManger::Instance().setAutoLoginAccount("walker");
    UserQJEDBManger::Instance().setLoginState(0);
    startMainMap();
    EXPECT_TRUE(Cell_Map_FU_Normal::autoLoginStarted());
    EXPECT_EQ(top(), "PlainCell<21>") << "the login screen";
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(navi_->viewControllers().size(), 1u) << "coming back logs in no second time";

    // A new instance shows that the once-only rule is kept outside the screen object.
    auto second = CellBase::create<Cell_Map_FU_Normal>();
    navi_->pushViewController_animated(second, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(top(), "Cell_Map_FU_Normal") << "a second main map logs in no second time";

    Cell_Map_FU_Normal::resetAutoLoginForTest();
    UserQJEDBManger::Instance().setUserSkip(true);
    // The account starts as another name, so reading "public" afterwards proves that userLogin()
    // replaced it.
    LoginUserInfo::Instance().setUserAccount(std::string("walker"));
    screen->userLogin();
    EXPECT_EQ(LoginUserInfo::Instance().userAccount(), std::optional<std::string>("public"));
}

}  // namespace
}  // namespace pellox::test
