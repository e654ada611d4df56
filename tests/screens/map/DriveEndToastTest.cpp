// The toasts a drive ends with, over the screen the drive ends on, the main map as the app's
// factory makes it under the guidance: clear of that screen's tab row and of its map panel's
// controls, their text evenly inset, on both heights. Guidance tells them while its own screen
// is on top; the screen they end over comes after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriveServerCase.h"
#include "MapPanelClear.h"
#include "ToastChecks.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "screens/map/MapScreens.h"
#include "userdata/account/UserQJEDBManger.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

class DriveEndToastTest : public OnBothHeights<DriveServerCase, bool> {
  protected:
    bool tall() const override { return GetParam(); }
    void SetUp() override {
        bottomClass_ = "Cell_Map_FU_Normal";
        // The main map's login is not this file's subject.
        Cell_Map_FU_Normal::resetAutoLoginForTest();
        UserQJEDBManger::Instance().setUserSkip(true);
        OnBothHeights<DriveServerCase, bool>::SetUp();
        log_ = detourLog();
        ASSERT_TRUE(log_.valid);
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(log_.start, log_.dest, 1));
    }
    void TearDown() override {
        OnBothHeights<DriveServerCase, bool>::TearDown();
        UserQJEDBManger::Instance().setUserSkip(false);
        Toast::setToastOrientation(ui::kOrientationPortrait);  // a case that failed turned
    }
    void registerScreens() override {
        DriveServerCase::registerScreens();
        registerMapScreens();
    }

    // The toast on screen says `text`, clear of the top screen's views over the map (its
    // bars, tab row, buttons) and of its map panel's controls, once the map has told the
    // panel its scale (the scale box shows then); its text evenly inset.
    void expectToastClearOfTheScreen(const std::string& text, const std::string& shotName) {
        auto* screen = dynamic_cast<Cell_MapBase*>(navi_->topViewController());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->mapPanel(), nullptr);
        SDKMap& panel = *screen->mapPanel();
        panel.mapView_ChangeScale(*SDKMap::getSDKMapViewObject()->mapView(), 200);
        h->settle();
        ASSERT_FALSE(panel.scaleLabel().isHidden()) << "the scale box";
        ASSERT_EQ(toastText(), text);
        std::vector<const ui::View*> controls = pellox::test::mapPanelControls(panel);
        const ui::Size size = screen->view()->bounds().size;
        for (const auto& v : screen->view()->subviews()) {
            const ui::Rect f = v->frame();
            if (v.get() != &panel && f.size.width * f.size.height < 0.5 * size.width * size.height)
                controls.push_back(v.get());
        }
        EXPECT_TRUE(pellox::test::toastClearOf(controls)) << pellox::test::mapPanelControlPlaces(*screen);
        EXPECT_TRUE(pellox::test::toastTextEvenlyInset());
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
            h->saveScreenshot(std::string(dir) + "/" + shotName + (tall() ? "-tall" : "") + ".png");
    }

    DetourLog log_;
};

TEST_P(DriveEndToastTest, ArrivalIsToldOverTheMainMapClearOfItsTabRowAndMapControls) {
    const auto arrived = [&] { return navi_->viewControllers().size() == 1 && toastText() == "抵达目的地"; };
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, arrived))
        << received(kDriveCode).size() << " route requests, " << navi_->viewControllers().size() << " screens, toast "
        << toastText();
    ASSERT_EQ(navi_->topViewController(), bottom_.get());
    ASSERT_NE(h->findByName("toolbar"), nullptr) << "the main map's tab row";
    expectToastClearOfTheScreen("抵达目的地", "toast-arrival");
}

TEST_P(DriveEndToastTest, ARerouteWithNoRouteIsToldOverThePlannerClearOfItsScaleBox) {
    // The road network along the log in matching's cache first: it comes on the route channel.
    replayLog(kDetourLog, [] {}, [] { return false; });
    ASSERT_TRUE(server()
                    .command({{"cmd", "service"}, {"code", kDriveCode}, {"count", -1}, {"no_route", true}})
                    .value("ok", false));
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [] { return UILib_UIDef::getGuideState() == 0; }))
        << received(kDriveCode).size() << " route requests";
    ASSERT_TRUE(server().clear());
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(top<Cell_Src_Route_Calc_Edit>(), nullptr);
    expectToastClearOfTheScreen("系统未找到合适路线", "toast-no-route");
}

// The guidance screen turns with the device: a reroute's toast there keeps clear of its panels
// and the map's controls turned, and again once the device is upright while it shows.
TEST_P(DriveEndToastTest, ARerouteToldOnTheTurnedGuidanceScreenKeepsClearOfItsControlsTurnedAndUpright) {
    const auto start = [&] {
        ASSERT_NO_FATAL_FAILURE(startGuidance());
        ASSERT_TRUE(h->rotateDevice(ui::kOrientationLandscapeRight));
    };
    ASSERT_TRUE(replayLog(kDetourLog, start, [&] { return toastText() == "算路成功"; }))
        << received(kDriveCode).size() << " route requests";
    ASSERT_NE(top<Cell_D_FUGuide>(), nullptr);
    expectToastClearOfTheScreen("算路成功", "toast-reroute-landscape");
    ASSERT_TRUE(h->rotateDevice(ui::kOrientationPortrait));
    expectToastClearOfTheScreen("算路成功", "toast-reroute-upright");
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveEndToastTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tall" : "Points480");
                         });

}  // namespace
}  // namespace screenserver
