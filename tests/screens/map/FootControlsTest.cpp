// Every screen that places controls at its foot, on the 480-point and on the tall screen:
// the controls lie inside the screen, as far above its foot on both, and clear of each
// other (the harness's overlap check); on the map screens the map panel's own controls too,
// as the screen opens and again with every panel it can show over the map on show, each
// with the longest text it can take, where its numbers still show whole.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MapPanelClear.h"
#include "MapScreenCase.h"
#include "app/AppScreens.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_Map_D_Base.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/settings/Cell_Spectaular_Recipe.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::test {
namespace {

struct FootScreen {
    const char* screen;
    std::vector<const char*> foot;  // field names of the controls at its foot
    // Made by its class name when not given.
    std::function<std::shared_ptr<ui::ViewController>()> make = nullptr;
    // What brings the controls into sight after it opened.
    std::function<void(UiHarness&)> reach = nullptr;
    // What grows the screen's own views over the map to their largest: every panel it can
    // show, each with the longest text it can take.
    std::function<void(ui::ViewController&, UiHarness&)> grow = nullptr;
    // The texts that must then still show whole (numbers; a name may end in "…").
    std::vector<const char*> whole = {};
};

// Longer than any name a label over the map has room for.
const char* const kLongName = "北京市朝阳区建国门外大街东段南侧辅路至东三环中路出口";

void setLabel(UiHarness& h, const char* name, const std::string& text) {
    auto* label = dynamic_cast<ui::Label*>(h.findByName(name));
    ASSERT_NE(label, nullptr) << name;
    label->setText(text);
}

// Three digits: no car the board follows goes faster.
void longestSpeed(ui::ViewController&, UiHarness& h) {
    setLabel(h, "m_carSpeedLabel", "199km/h");
}

// A few unread messages, then more than anyone gathers, while the bar is up: the bar widens
// with its count.
void longestUnread(ui::ViewController& screen, UiHarness& h) {
    auto* map = dynamic_cast<PushServerMessageProtocol*>(&screen);
    ASSERT_NE(map, nullptr);
    map->dealPushSysMessage(3);
    h.advance(50);
    map->dealPushSysMessage(INT_MAX);
}

// Every guidance panel on show, with the farthest distances, the longest time and names.
void growDrive(ui::ViewController& screen, UiHarness& h) {
    auto& drive = dynamic_cast<Cell_Map_D_Base&>(screen);
    drive.updataActorIsShow(Cell_Map_D_Base::kSimpleMask | Cell_Map_D_Base::kPanelSpeed);
    const std::string far = Cell_Map_D_Base::makeFormaDistance(UINT32_MAX);
    drive.dealSimpleGuideUpdate_(Cell_Map_D_Base::SimpleGuildSetImg(1), far);
    drive.dealRestInfoUpdate_(far, Cell_Map_D_Base::makeTimeToString(UINT32_MAX));
    drive.dealNextAndNowRoadUpdate_nextStr(kLongName, kLongName);
    drive.dealICUpdata(far);
    drive.dealSAUpdata(far);
    if (h.findByName("m_carSpeedLabel")) longestSpeed(screen, h);
}

// The route's longest distance and time, the longest names of its ends.
void growRouteOverview(ui::ViewController& screen, UiHarness& h) {
    const std::pair<const char*, std::string> texts[] = {
        {"m_restInfoDist", UILibrary::Instance().RestInfoDist(INT32_MAX)},
        // No route the server plans takes a thousand hours.
        {"m_restInfoTime", UILibrary::Instance().ConverSecondToString(999 * 3600 + 59 * 60)},
        {"m_startName", kLongName},
        {"m_endName", kLongName},
    };
    for (const auto& [name, text] : texts) setLabel(h, name, text);
    longestUnread(screen, h);
}

const std::vector<FootScreen>& footScreens() {
    static const std::vector<FootScreen> screens = {
        {"Cell_Map_FU_Normal",
         {"toolbar"},
         nullptr,
         nullptr,
         [](ui::ViewController& s, UiHarness& h) {
             longestSpeed(s, h);
             longestUnread(s, h);
         },
         {"m_carSpeedLabel", "m_sysMessageLable"}},
        {"Cell_D_FUGuide",
         {"m_stopGuideBtn", "m_actor_lock", "m_thumbnailBtn", "m_carSpeedView", "toolbar"},
         nullptr,
         nullptr,
         growDrive,
         {"m_simpleGuide_DistLabel", "m_restInfo_DistLabel", "m_restInfo_TimeLabel", "m_serverEar_DistLabel",
          "m_nextExit_DistLabel", "m_carSpeedLabel"}},
        {"Cell_D_FUDS",
         {"m_actor_paushBtn", "m_actor_stopBtn", "m_actor_changeSpeed"},
         nullptr,
         nullptr,
         growDrive,
         {"m_simpleGuide_DistLabel", "m_restInfo_DistLabel", "m_restInfo_TimeLabel", "m_serverEar_DistLabel",
          "m_nextExit_DistLabel"}},
        {"Cell_Map_AllRouteView",
         {"routeInfoBtn", "simulateBtn", "startGuideBtn"},
         nullptr,
         nullptr,
         growRouteOverview,
         {"m_restInfoDist", "m_restInfoTime", "m_sysMessageLable"}},
        {"Cell_OpenMap_RouteDetail",
         {"m_LastButtoon_", "m_NextButton_"},
         nullptr,
         nullptr,
         longestUnread,
         {"m_sysMessageLable"}},
        {"Cell_BW_WalkFU",
         {"m_lastBtn", "m_nextBtn", "toolbar"},
         nullptr,
         nullptr,
         longestSpeed,
         {"m_carSpeedLabel"}},
        {"Cell_BW_BusFU",
         {"m_lastBtn", "m_nextBtn", "toolbar"},
         nullptr,
         nullptr,
         longestSpeed,
         {"m_carSpeedLabel"}},
        {"Cell_Map_Route_View_Select", {"confirmBtn"}, nullptr, nullptr, longestUnread, {"m_sysMessageLable"}},
        {"Cell_OpenMap_Srch",
         {"LastButtoon", "NextButton"},
         nullptr,
         nullptr,
         longestUnread,
         {"m_sysMessageLable"}},
        {"Cell_OpenMap_BusSrh",
         {"LastButtoon", "NextButton"},
         [] {
             return Cell_OpenMap_BusSrh::init_Geom_cicyCode_maptype_ExternType_stationName(0, GeoLocation(), 0,
                                                                                         kSrchBusRouteStops, -1, "");
         },
         nullptr,
         longestUnread,
         {"m_sysMessageLable"}},
        {"Cell_OpenMap_UserData",
         {"LastButtoon", "NextButton"},
         nullptr,
         nullptr,
         longestUnread,
         {"m_sysMessageLable"}},
        {"Cell_Src_Map_Pickup_ParticularInfo", {"m_actionKindView"}},
        {"Cell_Set_DistanceMeasure",
         {"deleteMeatureNode", "celarMeatureNode", "addMeatureNode"},
         nullptr,
         nullptr,
         [](ui::ViewController& screen, UiHarness&) {
             auto& measure = dynamic_cast<Cell_Set_DistanceMeasure&>(screen);
             measure.fTotalDistance = 20015100;
             measure.setDistance(20015100);  // ">9999.9km" and "20015.1km"
         },
         {"totalDistance", "lastDistance"}},
        {"Cell_Set_Compass",
         {"m_carSpeedView"},
         nullptr,
         nullptr,
         [](ui::ViewController& screen, UiHarness& h) {
             setLabel(h, "m_angleShow", "359º");
             longestSpeed(screen, h);
         },
         {"m_angleShow", "m_carSpeedLabel"}},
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
        // The speed board on: its text is one the screens show over the map.
        setIntSlot(EDBSettingSlot::Int::SpeedBoard, 1);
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
            s.grow(*screen, *h);
            checkClear("grown");
            // For a person to look at: each screen with its longest texts.
            if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
                h->saveScreenshot(std::string(dir) + "/longest-" + s.screen +
                                  (ui::Screen::isTall() ? "-tall" : "") + ".png");
            for (const char* name : s.whole) {
                const auto* label = dynamic_cast<const ui::Label*>(h->findByName(name));
                EXPECT_NE(label, nullptr) << name;
                if (label)
                    EXPECT_LE(label->font().sizeOfText(label->text()).width, label->bounds().size.width)
                        << name << " cuts \"" << label->text() << "\"";
            }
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
