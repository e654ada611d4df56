// Every screen that places controls at its foot, on the 480-point and on the tall screen:
// the controls lie inside the screen, as far above its foot on both, and clear of each
// other (the harness's overlap check); on the map screens the map panel's own controls too.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MapPanelClear.h"
#include "MapScreenCase.h"
#include "app/AppScreens.h"
#include "platform/ui/Application.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/settings/Cell_Spectaular_Recipe.h"
#include "userdata/account/UserQJEDBManger.h"

namespace pellox::test {
namespace {

struct FootScreen {
    const char* screen;
    std::vector<const char*> foot;  // field names of the controls at its foot
    // Made by its class name when not given.
    std::function<std::shared_ptr<ui::ViewController>()> make = nullptr;
    // What brings the controls into sight after it opened.
    std::function<void(UiHarness&)> reach = nullptr;
    // What grows the screen's own views over the map to their largest (the longest texts).
    std::function<void(ui::ViewController&)> grow = nullptr;
};

const std::vector<FootScreen>& footScreens() {
    static const std::vector<FootScreen> screens = {
        {"Cell_Map_FU_Normal", {"toolbar"}},
        {"Cell_D_FUGuide", {"m_stopGuideBtn", "m_actor_lock", "m_thumbnailBtn", "m_carSpeedView", "toolbar"}},
        {"Cell_D_FUDS", {"m_actor_paushBtn", "m_actor_stopBtn", "m_actor_changeSpeed"}},
        {"Cell_Map_AllRouteView", {"routeInfoBtn", "simulateBtn", "startGuideBtn"}},
        {"Cell_OpenMap_RouteDetail", {"m_LastButtoon_", "m_NextButton_"}},
        {"Cell_BW_WalkFU", {"m_lastBtn", "m_nextBtn", "toolbar"}},
        {"Cell_BW_BusFU", {"m_lastBtn", "m_nextBtn", "toolbar"}},
        {"Cell_Map_Route_View_Select", {"confirmBtn"}},
        {"Cell_OpenMap_Srch", {"LastButtoon", "NextButton"}},
        {"Cell_OpenMap_BusSrh",
         {"LastButtoon", "NextButton"},
         [] {
             return Cell_OpenMap_BusSrh::init_Geom_cicyCode_maptype_ExternType_stationName(0, GeoLocation(), 0,
                                                                                         kSrchBusRouteStops, -1, "");
         }},
        {"Cell_OpenMap_UserData", {"LastButtoon", "NextButton"}},
        {"Cell_Src_Map_Pickup_ParticularInfo", {"m_actionKindView"}},
        {"Cell_Set_DistanceMeasure",
         {"deleteMeatureNode", "celarMeatureNode", "addMeatureNode"},
         nullptr,
         nullptr,
         [](ui::ViewController& screen) {
             auto& measure = dynamic_cast<Cell_Set_DistanceMeasure&>(screen);
             measure.fTotalDistance = 20015100;
             measure.setDistance(20015100);  // ">9999.9km" and "20015.1km"
         }},
        {"Cell_Set_Compass", {"m_carSpeedView"}},
        {"Cell_Set_Opinion", {"m_msgView"}},
        {"Cell_Set_UserManger", {"m_zhuxiao"}},
        {"UserStudy", {"m_button_zhuce", "m_button_exit"}},
        {"Cell_Set_UseGuide", {"m_pageControl"}},
        {"Cell_Spectaular_Recipe",
         {"closeButton", "m_pageControl"},
         [] { return Cell_Spectaular_Recipe::initCellWithPngs(Cell_Spectaular_Recipe::introductionPngs()); },
         [](UiHarness& h) {
             // The closing button is on the last page.
             for (size_t page = 1; page < Cell_Spectaular_Recipe::introductionPngs().size(); ++page) {
                 h.swipe({280, 240}, {40, 240});
                 h.advance(1000);
             }
         }},
    };
    return screens;
}

class FootControlsTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        App_RegisterScreens();
        // The main map's login is not this file's subject.
        Cell_Map_FU_Normal::resetAutoLoginForTest();
        UserQJEDBManger::Instance().setUserSkip(true);
    }
    void TearDown() override {
        UserQJEDBManger::Instance().setUserSkip(false);
        MapScreenCase::TearDown();
    }

    // Opens the screen as the only one of the stack; how far each foot control's bottom
    // lies above the screen's foot, by name (a control missing is reported and left out).
    std::map<std::string, double> open(const FootScreen& s) {
        std::shared_ptr<ui::ViewController> screen = s.make ? s.make() : CellFactory::Instance().makeCell(s.screen);
        EXPECT_NE(screen, nullptr);
        std::map<std::string, double> above;
        if (!screen) return above;
        navi_ = std::make_shared<UINavi>(screen);
        h->start(navi_);
        h->advance(ui::kNavigationTransitionMs + 50);
        if (s.reach) s.reach(*h);
        const double height = ui::Screen::bounds().size.height;
        for (const char* name : s.foot) {
            ui::View* control = h->findByName(name);
            if (!control) {
                ADD_FAILURE() << "no " << name;
                continue;
            }
            const ui::Rect at = control->convertRect_toView(control->bounds(), nullptr);
            EXPECT_GE(at.minY(), 0) << name;
            EXPECT_LE(at.maxY(), height) << name << " lies below the screen";
            above[name] = height - at.maxY();
        }
        const auto checkClear = [&](const char* state) {
            EXPECT_TRUE(controlsClear(*h)) << state;
            if (auto* map = dynamic_cast<Cell_MapBase*>(screen.get())) {
                EXPECT_TRUE(mapPanelControlsClear(*map)) << state;
                // Turned, where the screen turns.
                h->rotateDevice(ui::kOrientationLandscapeRight);
                EXPECT_TRUE(mapPanelControlsClear(*map)) << state << ", landscape";
                h->rotateDevice(ui::kOrientationPortrait);
            }
        };
        checkClear("as it opened");
        if (s.grow) {
            s.grow(*screen);
            checkClear("grown");
        }
        return above;
    }
};

// Laid out for the 480-point screen, a control stays 88 points above the tall screen's
// foot; the tall layouts of their own keep within a few points of the other's.
constexpr double kSameFoot = 4;

TEST_F(FootControlsTest, FootControlsKeepToTheFootOfEitherScreen) {
    std::map<std::string, std::map<std::string, double>> onShort;
    for (const bool tall : {false, true}) {
        if (tall) useTallScreen();
        for (const FootScreen& s : footScreens()) {
            SCOPED_TRACE(std::string(s.screen) + (tall ? " on the tall screen" : " on the 480-point screen"));
            const std::map<std::string, double> above = open(s);
            if (!tall) {
                onShort[s.screen] = above;
                continue;
            }
            for (const auto& [name, gap] : above) {
                const auto was = onShort[s.screen].find(name);
                if (was == onShort[s.screen].end()) continue;
                EXPECT_LE(std::abs(gap - was->second), kSameFoot)
                    << name << ": " << gap << " points above the foot, " << was->second << " on the 480-point screen";
            }
        }
    }
}

// The point pick takes the map's centre: its mark stands there on either screen.
TEST_F(FootControlsTest, ThePointPicksMarkStandsOnTheMapsCentre) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        if (tall) useTallScreen();
        open({"Cell_Map_Route_View_Select", {"confirmBtn"}});
        ui::View* mark = h->findByName("centerMark");
        ui::View* map = h->findByName("m_mapView");
        ASSERT_TRUE(mark && map);
        const ui::Rect at = mark->convertRect_toView(mark->bounds(), nullptr);
        const ui::Rect panel = map->convertRect_toView(map->bounds(), nullptr);
        EXPECT_EQ((at.minX() + at.maxX()) / 2, (panel.minX() + panel.maxX()) / 2);
        EXPECT_EQ((at.minY() + at.maxY()) / 2, (panel.minY() + panel.maxY()) / 2);
    }
}

}  // namespace
}  // namespace pellox::test
