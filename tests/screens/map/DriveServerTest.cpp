// Drives on routes that the reference server plans on the sample city, through the drive
// screens to arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DriveServerCase.h"
#include "MapPanelClear.h"
#include "MapTablesEnv.h"
#include "ScreenColours.h"
#include "engine/settings/EDBManger.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/labels/PointGraphicData.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "map/style/DrawParaInterface.h"
#include "matching/estimate/EffectDevice.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/facade/RouteFitInfo.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/framework/CellFamilies.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "support/wait/WaitFor.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

// On the sample city's arterial 800 m west of its roundabout, eastward; and 400 m north
// of the roundabout on the street that leaves it to the north: the third exit.
const GeoLocation kBeforeRoundabout(1072507817, 367429366);
const GeoLocation kNorthOfRoundabout(1072605058, 367462518);
constexpr int kRoundaboutCode = 255;
constexpr int kRoundaboutIcon = 14;
// The sample city's "city" log: north, east, south and east again through the centre,
// a fix a second with 8 m of noise. Its route is planned through points of its way, so
// that the route is the road the log drives and guidance has no cause to reroute.
constexpr const char* kCityLog = "traces/city.nmea";
const GeoLocation kCityLogStart(1071920123, 367652295);
const GeoLocation kCityLogEnd(1072163489, 367715553);
const GeoLocation kCityLogWay[] = {{1071920172, 367767666}, {1071919935, 367818430}, {1071981941, 367839864},
                                   {1072081153, 367784525}, {1072081513, 367744122}, {1072120640, 367715768}};

nlohmann::json cityLogVias() {
    nlohmann::json vias = nlohmann::json::array();
    for (const GeoLocation& c : kCityLogWay) vias.push_back({c.longitude, c.latitude});
    return vias;
}

// Whether the screenshot has a pixel of the colour test in the box of a number written
// at the window point p (system font of size 20, p its top-left corner).
template <class Test>
bool numberColour(const ui::Image& shot, const ui::Point& p, Test test) {
    const double s = shot.scale();
    for (int y = int(p.y * s); y < int((p.y + 24) * s); ++y)
        for (int x = int(p.x * s); x < int((p.x + 14) * s); ++x)
            if (test(ui::colorAt(shot, x, y))) return true;
    return false;
}

// Routes fitted to the map at the app's scales, with their marks at their pictures' sizes.
const auto* const kMapTables = ::testing::AddGlobalTestEnvironment(new MapTablesEnv);

class DriveServerTest : public DriveServerCase {
  protected:
    // The city log's route, planned through points of its way so that it is the road the
    // log drives and guidance has no cause to reroute.
    void planCityLogRoute() {
        ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"vias", cityLogVias()}}).value("ok", false));
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(kCityLogStart, kCityLogEnd, 1));
    }

    // The tour's drive, from the start of its log to its destination, up and to the left
    // of it, of the tour's condition.
    void planTourRoute() {
        std::ifstream in(sampleCity("traces/app_tour.route.json"));
        const nlohmann::json tour = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(tour.is_discarded());
        const GeoLocation start(tour["start"][0].get<int32_t>(), tour["start"][1].get<int32_t>());
        const GeoLocation dest(tour["dest"][0].get<int32_t>(), tour["dest"][1].get<int32_t>());
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(start, dest, tour.value("condition", 1)));
    }

    void restFailsWhileGuiding(bool mainThreadLags);

    // Where a position shows in the map panel, north up, in its points, once the map has
    // come to rest.
    ui::Point inPanel(const GeoLocation& at, const ui::Size& panel) const {
        const GeoLocation centre = MapInterface::getDestMapCenterPoint();
        float lonPerPixel = 0, latPerPixel = 0;
        DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(control_->getIMapScale(), &lonPerPixel, &latPerPixel);
        const double pixels = MapScreen_Get().scale;
        return ui::Point(panel.width / 2 + (at.longitude - centre.longitude) / lonPerPixel / pixels,
                         panel.height / 2 - (at.latitude - centre.latitude) / latPerPixel / pixels);
    }

    // The roundabout's picture as the junction screen shows it: its third exit (the one
    // taken) yellow, the two before red.
    void checkJunction(Cell_BoradenMap& junction) {
        EXPECT_FALSE(junction.isFromGuide());
        const BoradenMapPicture picture = BoradenMapPicture::fromGuidance();
        ASSERT_NE(picture.mapInfo, nullptr);
        EXPECT_EQ(picture.mapInfo->iExitSequence, 3);
        ASSERT_EQ(picture.mapInfo->stPosList.size(), 4u);
        BoradenMapView& view = *junction.boradenMapView();
        ASSERT_TRUE(view.prepare(picture));
        const ui::Image shot = h->screenshot();
        const ui::Rect b = view.bounds();
        for (int i = 0; i < 3; ++i) {
            const GeoLocation& at = picture.mapInfo->stPosList[static_cast<size_t>(i)];
            const ui::Point d = view.convertPointFromCoordinate_mapInfo_guideIndex(at.longitude, at.latitude, picture);
            const ui::Point p = view.convertPoint_toView(ui::Point(b.size.width / 2 + d.x, b.size.height / 2 + d.y), nullptr);
            if (i < 2) {
                EXPECT_TRUE(numberColour(shot, p, [](const ui::Color& c) { return c.r > 0.9f && c.g < 0.2f && c.b < 0.2f; }))
                    << "exit " << i + 1 << " red";
            } else {
                EXPECT_TRUE(numberColour(shot, p, [](const ui::Color& c) { return c.r > 0.97f && c.g > 0.96f && c.b < 0.1f; }))
                    << "exit 3 yellow";
            }
        }
    }
};

TEST_F(DriveServerTest, SimulatedDriveGuidesThroughTheRoundaboutToArrival) {
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(kBeforeRoundabout, kNorthOfRoundabout, 1));
    auto overview = openOverview();
    guidetest::HandClockGuidance drive;
    overview->simulateGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(top<Cell_D_FUDS>(), nullptr);
    ui::Button& speed = button("m_actor_changeSpeed");
    ASSERT_TRUE(h->tap(speed));
    ASSERT_TRUE(h->tap(speed));
    ASSERT_EQ(SimulatorGuide::Instance().getSimulatorSpeed(), 100);

    bool panel = false, junction = false, arrived = false;
    for (int i = 0; i < 2000 && !arrived; ++i) {
        ASSERT_TRUE(drive.step());
        h->advance(SimulatorGuide::kStepMs);
        if (auto* ds = top<Cell_D_FUDS>(); ds && !panel && RGServer::getDriveSimpleGuideCode() == kRoundaboutCode) {
            // The manoeuvre panel shows the roundabout and the road after it.
            auto* next = dynamic_cast<ui::Label*>(h->findByName("m_nextNowRoude_nextLabel"));
            panel = Cell_Map_D_Base::iconTypeOfCode(kRoundaboutCode) == kRoundaboutIcon && panelShowsManoeuvre() &&
                    next && next->textValue().find("南苑路") != std::string::npos;
        }
        if (auto* shown = top<Cell_BoradenMap>(); shown && !junction) {
            junction = true;
            h->advance(1000);  // the flip over
            ASSERT_NO_FATAL_FAILURE(checkJunction(*shown));
        }
        arrived = toastText() == "抵达目的地";
    }
    EXPECT_TRUE(panel);
    EXPECT_TRUE(junction);
    ASSERT_TRUE(arrived);
    // The simulation only says so; the drive screen stays over the overview.
    ASSERT_NE(top<Cell_D_FUDS>(), nullptr);
    EXPECT_EQ(navi_->viewControllers().size(), 3u);

    ASSERT_TRUE(h->tap(button("m_actor_stopBtn")));
    h->advance(1000);
    EXPECT_EQ(navi_->topViewController(), overview.get());
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kStopped);
}

TEST_F(DriveServerTest, RealGuidanceFromAReplayedLogArrivesOnTheMainMap) {
    ASSERT_NO_FATAL_FAILURE(planCityLogRoute());
    const int guidePoints = RGServer::getDriveRouteGuidePosCnt(kUseKindAll);

    int lastPoint = -1, points = 0, panelsShown = 0;
    bool shown = false;
    const auto arrived = [&] { return navi_->viewControllers().size() == 1; };
    ASSERT_TRUE(replayLog(kCityLog, [&] { startGuidance(); }, arrived, [&] {
        // At each guide point the manoeuvre panel comes to show guidance's manoeuvre.
        const auto current = RGServer::getDriveCurGuidePosIndexByUseKind(kUseKindAll);
        const int point = current ? static_cast<int>(current->ulIndex) : -1;
        if (point != lastPoint) {
            lastPoint = point;
            shown = false;
            ++points;
        }
        if (!arrived() && !shown && top<Cell_D_FUGuide>() && panelShowsManoeuvre()) {
            shown = true;
            ++panelsShown;
        }
    })) << received(kDriveCode).size() << " route requests, " << navi_->viewControllers().size()
         << " screens, guide state " << UILib_UIDef::getGuideState() << ", toast " << toastText();
    EXPECT_EQ(received(kDriveCode).size(), 1u);  // no reroute
    EXPECT_GE(points, std::min(guidePoints, 3));
    EXPECT_GE(panelsShown, points - 1);  // the last may come with the arrival
    EXPECT_EQ(navi_->viewControllers()[0], bottom_);
    EXPECT_EQ(toastText(), "抵达目的地");
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

TEST_F(DriveServerTest, ArrivalUnderASettingsScreenRemovesOnlyTheGuidanceScreen) {
    ASSERT_NO_FATAL_FAILURE(planCityLogRoute());
    auto settings = CellBase::create<Cell_Set_Base>();
    const auto start = [&] {
        ASSERT_NO_FATAL_FAILURE(startGuidance());
        push(settings);
        ASSERT_EQ(navi_->viewControllers().size(), 3u);
    };
    ASSERT_TRUE(replayLog(kCityLog, start, [&] { return UILib_UIDef::getGuideState() == 0; }));
    EXPECT_GT(fixes_, 400u) << "arrived at the log's end";
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(navi_->viewControllers(), (ui::NavigationController::Stack{bottom_, settings}));
    EXPECT_EQ(navi_->topViewController(), settings.get());
    EXPECT_EQ(toastText(), "抵达目的地");
    EXPECT_EQ(received(kDriveCode).size(), 1u);
}

// Whatever follows a replayed drive (the case's own checks, the next case's guidance) sees
// the car where the log left it: nothing of matching's estimate is left to carry it on.
TEST_F(DriveServerTest, NoPositionOfAReplayedDriveComesAfterIt) {
    ASSERT_NO_FATAL_FAILURE(planCityLogRoute());
    size_t seconds = 0;
    ASSERT_TRUE(replayLog(kCityLog, [&] { startGuidance(); }, [&] { return seconds >= 30; }, [&] { ++seconds; }));
    RoadMatchingService::setHandClock(true);
    long left = EffectDevice::kTunnelAllowForMs;
    EXPECT_FALSE(RoadMatchingService::advanceClock(&left)) << "a position due " << EffectDevice::kTunnelAllowForMs - left
                                                           << " ms after the replay";
    RoadMatchingService::setHandClock(false);
}

// The city log's route in two parts; the server holds the rest until guidance runs on
// screen, then drops the connection halfway through it. Guidance ends and the screen stays,
// and no reroute goes out for the guidance that ended, whether the main thread hears of the
// failure at once or (mainThreadLags) only once the route thread is at rest, as on a loaded
// machine.
void DriveServerTest::restFailsWhileGuiding(bool mainThreadLags) {
    ASSERT_TRUE(server()
                    .command({{"cmd", "service"},
                              {"code", kDriveCode},
                              {"vias", cityLogVias()},
                              {"first_part_metres", 600},
                              {"hold_rest", true},
                              {"drop_in_rest", true}})
                    .value("ok", false));
    ASSERT_NO_FATAL_FAILURE(askDriveRoute(kCityLogStart, kCityLogEnd, 1));
    // The first part in, the rest held back.
    ASSERT_TRUE(h->waitUntil([] {
        return RGServer::IsDriveRouteCalcSuccess() && DriveRouteControl::Instance().getGuidePosDownState() != 0;
    }, 30000));
    EDBManger::Instance().edb_db_set_single_val_type(1, kSlotCarRouteType);
    ASSERT_NO_FATAL_FAILURE(startGuidance());
    ASSERT_EQ(UILib_UIDef::getGuideState(), 1);
    auto* guidance = top<Cell_D_FUGuide>();

    ASSERT_TRUE(server().hold(false));
    if (mainThreadLags) {
        // The main queue waits: nothing runs it meanwhile.
        ASSERT_TRUE(pellox::test::waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); },
                                          std::chrono::seconds(30)));
    }
    ASSERT_TRUE(h->waitUntil([&] {
        GuideControl::Instance().waitIdle(0);
        return toastText() == "长距离算路失败" && chainIdle();
    }, 30000)) << "toast " << toastText() << ", matching idle " << RoadMatchingService::idle() << ", calculating "
               << RGCalcRouteControl::Instance().isCalculating() << ", route state "
               << DriveRouteControl::Instance().getRouteCalcState() << ", guiding " << RGServer::getDriveIsStartGuide()
               << ", requests " << received(kDriveCode).size();
    h->settle();
    EXPECT_EQ(top<Cell_D_FUGuide>(), guidance);
    EXPECT_EQ(navi_->viewControllers().size(), 2u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_FALSE(RGServer::getDriveIsStartGuide());
    EXPECT_EQ(received(kDriveCode).size(), 1u) << "a reroute for the guidance that ended";
}

TEST_F(DriveServerTest, ALongRouteWhoseRestFailsStopsGuidanceAndKeepsTheScreen) {
    restFailsWhileGuiding(false);
}

TEST_F(DriveServerTest, ALongRouteWhoseRestFailsStopsGuidanceAlsoWhenTheMainThreadLags) {
    restFailsWhileGuiding(true);
}

// Routes along the city log's way, from its start to one of its points, through the points
// before that one.
struct OverviewRoute {
    const char* name;
    size_t to;  // index in kCityLogWay
    // Whether the map's own fit (about the map's centre at the scale that fits the route to
    // its box) already shows the route clear of everything over the map.
    bool clearAsFitted;
};
const OverviewRoute kOverviewRoutes[] = {
    // North up the middle of the map.
    {"North", 0, true},
    // North, then east: up the left of the route's rectangle; at the scale that fits it to
    // the map's box, nearly as tall as that box.
    {"NorthThenEast", 3, false},
};

// Guidance's overview of the rest of the route, on the 480-point screen and the tall one.
class DriveOverviewTest : public OnBothHeights<DriveServerTest, std::tuple<bool, OverviewRoute>> {
  protected:
    bool tall() const override { return std::get<0>(GetParam()); }
    const OverviewRoute& route() const { return std::get<1>(GetParam()); }
    void planRoute() {
        nlohmann::json vias = nlohmann::json::array();
        for (size_t i = 0; i < route().to; ++i) vias.push_back({kCityLogWay[i].longitude, kCityLogWay[i].latitude});
        ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"vias", vias}}).value("ok", false));
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(kCityLogStart, kCityLogWay[route().to], 1));
    }

    // Every view on show over the map, in the panel's points: the screen's bars, panels
    // and buttons and the panel's own controls (not the map itself, nor layers as large
    // as the screen).
    std::vector<std::pair<std::string, ui::Rect>> covers(Cell_D_FUGuide& guide) const {
        SDKMap& panel = *guide.mapPanel();
        const ui::Size screen = guide.view()->bounds().size;
        std::vector<std::pair<std::string, ui::Rect>> found;
        for (const ui::View* parent : {static_cast<const ui::View*>(guide.view()), static_cast<const ui::View*>(&panel)}) {
            for (const auto& v : parent->subviews()) {
                const ui::Rect f = v->frame();
                if (v.get() == &panel || v->isHidden() || v->alpha() <= 0 || f.size.width * f.size.height <= 0 ||
                    f.size.width * f.size.height >= 0.8 * screen.width * screen.height)
                    continue;
                found.emplace_back(v->name(), v->convertRect_toView(v->bounds(), &panel));
            }
        }
        return found;
    }
};

// The rest of the route shows whole where nothing over the map covers it; where the map's
// own fit already shows it so, that stays.
TEST_P(DriveOverviewTest, TheRestOfTheRouteShowsWhereNoPanelBoxOrButtonCoversIt) {
    ASSERT_NO_FATAL_FAILURE(planRoute());
    bool shown = false;
    const auto overview = [&] {
        auto* guide = top<Cell_D_FUGuide>();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(pellox::test::mapPanelControlsClear(*guide)) << "guiding";
        ASSERT_TRUE(h->tap(button("m_thumbnailBtn")));
        h->advance(1000);
        // This map draws no frames: what its view tells the panel once it has moved there.
        SDKMap& mapPanel = *guide->mapPanel();
        BMKMapView& mapView = *SDKMap::getSDKMapViewObject()->mapView();
        mapPanel.mapView_ChangeMode(mapView, static_cast<uint32_t>(MapInterface::getMapViewState()));
        mapPanel.mapView_ChangeScale(mapView, control_->getIMapScale());
        shown = true;
        EXPECT_TRUE(pellox::test::mapPanelControlsClear(*guide)) << "the overview";
        const ui::Rect panel = mapPanel.bounds();
        const auto covering = covers(*guide);
        ASSERT_GE(covering.size(), 10u) << "the panels, the buttons, the toolbar, the map's controls";
        const auto clear = [&](const ui::Rect& r) -> ::testing::AssertionResult {
            if (!ui::rectContainsRect(panel, r))
                return ::testing::AssertionFailure() << "outside the map panel";
            for (const auto& [name, c] : covering)
                if (ui::rectsOverlap(r, c))
                    return ::testing::AssertionFailure() << "under " << name;
            return ::testing::AssertionSuccess();
        };
        // Every point of the route's line.
        const auto line = DriveRouteControl::Instance().getRouteData();
        ASSERT_NE(line, nullptr);
        double left = panel.maxX(), right = 0, top = panel.maxY(), bottom = 0;
        for (size_t link = 0; link < line->m_RouteNodeInfoList.size(); ++link) {
            for (const auto& node : line->m_RouteNodeInfoList[link]) {
                const ui::Point p = inPanel(node.notePos, panel.size);
                EXPECT_TRUE(clear(ui::Rect(p.x, p.y, 0, 0))) << "link " << link << " at " << p.x << ", " << p.y;
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
        }
        // The destination's pin as drawn: its quad about its point, in pixels, y up.
        const BubbleGraphicList* pins = BMKOverlayMng::Instance().getBubbleGraphicData(kOverlayRouteDest);
        ASSERT_TRUE(pins && !pins->empty() && pins->front() && pins->front()->pfOffsetData.size() >= 12);
        const std::vector<float>& quad = pins->front()->pfOffsetData;
        const double pixels = MapScreen_Get().scale;
        const ui::Point dest = inPanel(RGServer::getRouteDestPoint(), panel.size);
        const double high = std::max(quad[1], quad[7]) / pixels, low = std::min(quad[1], quad[7]) / pixels;
        const ui::Rect pin(dest.x + quad[0] / pixels, dest.y - high, (quad[3] - quad[0]) / pixels, high - low);
        EXPECT_GT(pin.size.height, 10);
        EXPECT_TRUE(clear(pin)) << "the destination's pin";
        // Shown whole, but not lost in the room it has.
        EXPECT_GT(std::max((right - left) / panel.size.width, (bottom - top) / panel.size.height), 0.25);
        const std::optional<DriveAllRouteResltInfo> fit = RGServer::getThumbnailInfo();
        ASSERT_TRUE(fit);
        const bool kept = control_->getIMapScale() == fit->iScaleErect &&
                          MapInterface::getDestMapCenterPoint() == fit->routeCenterGeo;
        EXPECT_EQ(kept, route().clearAsFitted) << "the map's own fit kept where nothing covers the route";
    };
    // Once matching has the car on this route (it may still hold where the last case's drive
    // ended for a few fixes), which the rest of the route then starts from.
    const auto carOnRoute = [] {
        constexpr int32_t kNear = 1000;  // about 100 m
        LocationOut car;
        RoadMatchingService::getUFOLocationInfo(&car);
        const GeoRect r = RGServer::getDriveAllRouteResultData().rect;
        return car.longitude > r.LocationA.longitude - kNear && car.longitude < r.LocationB.longitude + kNear &&
               car.latitude > r.LocationA.latitude - kNear && car.latitude < r.LocationB.latitude + kNear;
    };
    ASSERT_TRUE(replayLog(kCityLog, [&] { startGuidance(); }, [&] { return shown; }, [&] {
        if (!shown && carOnRoute()) overview();
    }));
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveOverviewTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kOverviewRoutes)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, OverviewRoute>>& info) {
                             return std::string(std::get<0>(info.param) ? "Tall" : "Points480") +
                                    std::get<1>(info.param).name;
                         });

// The guidance screen's lock and overview buttons, tapped in every order along the log that
// leaves its route, on both heights. The last tap of each order brings the map back to the
// car: following it, heading up at the guidance scale; on the overview the car stays on the
// screen; a reroute takes the map from the overview back to the car, and the overview
// opened on the new route shows its rest; the buttons' pictures say which mode the map is in.
struct MapModeTaps {
    const char* name;
    const char* taps;  // o the overview button, l the lock button, d a drag of the map
};
constexpr MapModeTaps kMapModeTaps[] = {
    {"overview and back", "oo"},
    {"overview, free, back", "olo"},
    {"overview, free, lock, back", "ollo"},
    {"free, overview, back, lock", "looll"},
    {"free, dragged, lock", "ldl"},
    {"free, dragged, overview, back", "ldoo"},
};

class DriveMapModeTest : public OnBothHeights<DriveServerTest, bool> {
  protected:
    bool tall() const override { return GetParam(); }

    void tap(char what, Cell_D_FUGuide& guide) {
        if (what == 'd') {
            const ui::Rect r = guide.mapPanel()->bounds();
            const ui::Point mid = guide.mapPanel()->convertPoint_toView(ui::Point(r.size.width / 2, r.size.height / 2),
                                                                       nullptr);
            h->drag(mid, ui::Point(mid.x + 60, mid.y + 90));
        } else {
            ASSERT_TRUE(h->tap(button(what == 'o' ? "m_thumbnailBtn" : "m_actor_lock")));
        }
        h->advance(1000);
    }
    // The rest of the route north up, the car on the screen, the button as in the overview.
    void expectOverview(Cell_D_FUGuide& guide, const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(MapInterface::getMapViewState() & 0x0F000000, 0x1000000) << "north up";
        const ui::Rect panel = guide.mapPanel()->bounds();
        LocationOut matched;
        RoadMatchingService::getUFOLocationInfo(&matched);
        const ui::Point car = inPanel(GeoLocation(matched.longitude, matched.latitude), panel.size);
        EXPECT_TRUE(ui::rectContainsPoint(panel, car)) << "the car at " << car.x << ", " << car.y;
        expectOverviewButton(true);
    }
    void expectLock(const Cell_D_FUGuide& guide) {
        EXPECT_TRUE(shows("m_actor_lock", guide.m_bIsClockMap ? "lock_open.png" : "lock_clocked.png"));
        EXPECT_FALSE(shows("m_actor_lock", guide.m_bIsClockMap ? "lock_clocked.png" : "lock_open.png"));
    }
};

TEST_P(DriveMapModeTest, EveryOrderOfTheLockAndOverviewButtonsBringsTheMapBackToTheCar) {
    const DetourLog log = detourLog();
    ASSERT_TRUE(log.valid);
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(log.start, log.dest, 1));
    size_t seconds = 0, order = 0, reroutedAt = 0;
    bool done = false;
    const auto each = [&] {
        ++seconds;
        // An enlarged junction covers the screen and its buttons for a while.
        auto* guide = top<Cell_D_FUGuide>();
        if (!guide) return;
        // The orders one after another while the car is on its first route, a few seconds apart.
        if (order < std::size(kMapModeTaps) && seconds >= 8 * (order + 1)) {
            const MapModeTaps& taps = kMapModeTaps[order++];
            SCOPED_TRACE(taps.name);
            for (const char* t = taps.taps; *t; ++t) {
                ASSERT_NO_FATAL_FAILURE(tap(*t, *guide));
                if (guide->m_bIsThumbnail && !guide->m_bIsClockMap) expectOverview(*guide, std::string("after ") + *t);
                expectLock(*guide);
            }
            expectFollowing(taps.name);
            h->advance(1000);
            expectFollowing(std::string(taps.name) + ", a second on");
            if (order == std::size(kMapModeTaps)) {  // the overview, locked, up to the reroute
                if (guide->m_bIsClockMap) ASSERT_NO_FATAL_FAILURE(tap('l', *guide));
                ASSERT_NO_FATAL_FAILURE(tap('o', *guide));
                expectOverview(*guide, "before the reroute");
            }
            return;
        }
        if (order < std::size(kMapModeTaps)) return;
        // The route the car left is no rest of the route: the map follows the car.
        if (RGServer::getDriveRerouteUnderWay()) {
            expectFollowing("through the reroute, second " + std::to_string(seconds));
            return;
        }
        if (!reroutedAt && received(kDriveCode).size() > 1 && !RGCalcRouteControl::Instance().isCalculating() &&
            RGServer::getDriveIsStartGuide()) {
            reroutedAt = seconds;
            ASSERT_NO_FATAL_FAILURE(tap('o', *guide));
        }
        if (!reroutedAt) return;
        // The overview a minute on along the new route, the car on it all the while; then back.
        if (guide->m_bIsThumbnail) {
            expectOverview(*guide, "after the reroute, second " + std::to_string(seconds - reroutedAt));
            if (seconds >= reroutedAt + 60) ASSERT_NO_FATAL_FAILURE(tap('o', *guide));
            return;
        }
        expectFollowing("after the reroute");
        done = seconds >= reroutedAt + 70;
    };
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [&] { return done || HasFatalFailure(); }, each))
        << order << " orders tapped, " << received(kDriveCode).size() << " route requests";
    EXPECT_FALSE(HasFatalFailure());
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveMapModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tall" : "Points480");
                         });

// The car standing at the start of the tour's log, its receiver drifting round it with any
// course, on a route planned without a heading (as the planner asks) that leaves the other
// way from where the car points: the panel tells the route's own first manoeuvre at its
// distance on the road it starts on, and, the car being on the route, no reroute goes out.
TEST_F(DriveServerTest, AStandingCarIsToldTheFirstManoeuvreOfItsRouteWhicheverWayItPoints) {
    ASSERT_NO_FATAL_FAILURE(planTourRoute());
    const std::vector<DriveRouteDetailInfo> steps = RGServer::getDriveRouteDetailInfo();
    ASSERT_FALSE(steps.empty());
    const auto first = RGServer::getDriveGuideInfoByIndex_useKind(0, kUseKindAll);
    ASSERT_TRUE(first);
    const uint32_t firstLength = first->ulRoadLen;
    size_t seconds = 0;
    ASSERT_TRUE(replayLog("traces/app_tour_stand.nmea", [&] { startGuidance(); }, [&] { return seconds >= 20; }, [&] {
        if (!top<Cell_D_FUGuide>()) return;
        ++seconds;
        EXPECT_EQ(RGServer::getDriveSimpleGuideCode(), steps[0].usGuideCode) << steps[0].acDetailStr;
        EXPECT_TRUE(panelShowsManoeuvre());
        const int rest = RGServer::getDriveSimpleGuideRestDist(0);
        EXPECT_NEAR(rest, static_cast<int>(firstLength), 30) << steps[0].acDetailStr;
        const auto road = RGServer::getDriveCurRoadInfo();
        ASSERT_TRUE(road);
        EXPECT_EQ(steps[0].acDetailStr.rfind("沿" + road->acCurRoadName + "行驶", 0), 0u) << steps[0].acDetailStr;
    }));
    EXPECT_EQ(received(kDriveCode).size(), 1u) << "no reroute while the car stands on its route";
}

// The screens' map drawn as the app draws it, after a drive on the undrawn map.
class DrawnDriveCase : public OnBothHeights<DriveServerTest, bool> {
  protected:
    bool tall() const override { return GetParam(); }
    void TearDown() override {
        SDKMap::setLocationSource(nullptr);
        if (attached_) MapFacade_Detach(*control_);
        if (control_) control_->setRenderer(nullptr);
        // The map view goes with its screen, before its control.
        bottom_.reset();
        OnBothHeights::TearDown();
    }
    BMKMapView& mapView() { return *SDKMap::getSDKMapViewObject()->mapView(); }
    // From here on the map view shows the frames of a renderer, with the overlays, the
    // bubbles and the cursor attached. The log has ended: the receiver waits for a fix, so
    // the cursor does not show (nor take the taps on the pin it would stand on).
    void drawTheMap() {
        ASSERT_NO_FATAL_FAILURE(attachRenderer());
        SDKMap::setLocationSource([] { return SDKMapLocation{true, GpsLocationStatus::kWaiting, 0}; });
        MapInterface::setUFOLocationState(false);
    }
    // The map view shows the frames of a renderer, with the overlays, the bubbles and the
    // cursor, which follows the matched positions.
    void attachRenderer() {
        renderer_ = std::make_unique<MapGLRender>();
        ASSERT_TRUE(mapView().initWithCoder(*renderer_, *control_)) << renderer_->lastError();
        MapFacade_Attach(*control_);
        attached_ = true;
    }
    uint64_t presented() { return mapView().drawingLayer()->presentCount(); }
    // Until every block on screen is in and the render loop has gone idle; whether it did
    // within a bound. The blocks come from the server in real time.
    bool standStill() {
        return pellox::test::waitFor([&] {
            h->advance(16);
            return control_->getBlockDatas().size() == control_->getScreenBlockID().size() && renderer_->isBusy();
        });
    }
    // Where a position shows in the window (heading up, the centre is drawn below the middle).
    ui::Point onScreen(const GeoLocation& at) {
        const GeoPoint p = MapInterface::convertPointFromCoordinate(at);
        const double s = MapScreen_Get().scale;
        const ui::Rect b = mapView().bounds();
        const double below = control_->isHeadUpMapMode() ? kHeadUpViewHeightPoints : 0;
        return mapView().convertPoint_toView(
            ui::Point(b.size.width / 2 + p.fX / s, b.size.height / 2 - p.fY / s + below), nullptr);
    }
    // The pin's red above its point: it stands on it, under its bubble.
    int pinRed(const ui::Point& at) {
        const ui::Image shot = h->screenshot();
        const double s = shot.scale();
        int n = 0;
        for (int y = int((at.y - 20) * s); y < int((at.y - 4) * s); ++y)
            for (int x = int((at.x - 8) * s); x < int((at.x + 8) * s); ++x) {
                const ui::Color c = ui::colorAt(shot, x, y);
                n += c.r > c.g + 0.25f && c.r > c.b + 0.25f ? 1 : 0;
            }
        return n;
    }

    std::unique_ptr<MapGLRender> renderer_;
    bool attached_ = false;
};

using ArrivalBubbleTest = DrawnDriveCase;

// The drive ends at its destination and the car stands there (the log has ended). On the
// still map the user opens the destination's bubble and taps its delete button: the pin
// goes at the next frame, not at the next touch of the map.
TEST_P(ArrivalBubbleTest, DeleteTakesThePinOffTheStillMapAtTheNextFrame) {
    ASSERT_NO_FATAL_FAILURE(planCityLogRoute());
    ASSERT_TRUE(replayLog(kCityLog, [&] { startGuidance(); }, [&] { return navi_->viewControllers().size() == 1; }));
    ASSERT_EQ(toastText(), "抵达目的地");
    ASSERT_NO_FATAL_FAILURE(drawTheMap());
    const GeoLocation dest = RGServer::getRouteDestPoint();
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(dest, 200, -1, false);
    ASSERT_TRUE(standStill());
    const ui::Point pin = onScreen(dest);
    ASSERT_GT(pinRed(pin), 100) << "the destination's pin";

    h->tap(pin);
    ui::View* bubble = h->findByName("m_destBleb");
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(h->advanceUntil([&] { return !bubble->isHidden(); })) << "the arrival bubble";
    ASSERT_TRUE(standStill());
    EXPECT_GT(pinRed(pin), 100) << "the pin under its bubble";
    EXPECT_TRUE(pellox::test::controlsClear(*h));
    EXPECT_TRUE(pellox::test::mapPanelControlsClear(*bottom_));
    // The user reads the bubble: the map draws nothing meanwhile.
    const uint64_t still = presented();
    h->advance(1000);
    EXPECT_EQ(presented(), still);

    // The 删除 picture on the bubble's left button.
    ui::View* del = ui::UiDriver::findShown(*bubble, [](ui::View& v) { return v.name() == "m_leftImageButton"; });
    ASSERT_NE(del, nullptr);
    ASSERT_TRUE(h->tap(*del));
    h->advance(35);  // the render loop's pacing: its next frame
    EXPECT_TRUE(bubble->isHidden());
    EXPECT_GT(presented(), still) << "no frame";
    EXPECT_EQ(pinRed(pin), 0) << "the pin stays until the map is touched";
}

INSTANTIATE_TEST_SUITE_P(BothHeights, ArrivalBubbleTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tall" : "Points480");
                         });

// The guidance screen as the app makes it on the tour's drive, the car standing at its
// start and the destination up and to the left: the line guidance draws from the car to
// the destination runs on the open map and stops at the road-name bar and the turn panel,
// whose translucent ground dims the map under them, and at every other view over the map.
// The frames with the line and without it differ on the open map only.
using GuideLineTest = DrawnDriveCase;

TEST_P(GuideLineTest, TheLineToTheDestinationStaysUnderTheViewsOverTheMap) {
    ASSERT_NO_FATAL_FAILURE(planTourRoute());
    // The map drawn from the start, so that the cursor follows the car and guidance draws
    // its line from it.
    ASSERT_NO_FATAL_FAILURE(attachRenderer());
    size_t seconds = 0;
    ASSERT_TRUE(replayLog("traces/app_tour_stand.nmea", [&] { startGuidance(); }, [&] { return seconds >= 3; }, [&] {
        if (top<Cell_D_FUGuide>()) ++seconds;
    }));
    Cell_D_FUGuide* guidance = top<Cell_D_FUGuide>();
    ASSERT_NE(guidance, nullptr);
    ASSERT_TRUE(standStill());
    const GeoLocation car = MapInterface::getUFOLocation();
    const ui::Image with = h->screenshot();
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
        h->saveScreenshot(std::string(dir) + "/guide-line" + (tall() ? "-tall" : "") + ".png");
    RGServer::deleDriveRouteGuideLine();
    ASSERT_TRUE(standStill());
    const ui::Image without = h->screenshot();

    // What covers the map, in window points: the screen's views and the panel's controls.
    SDKMap& panel = *guidance->mapPanel();
    std::vector<std::pair<std::string, ui::Rect>> covering = pellox::test::viewsOverMap(*guidance);
    for (const ui::View* control : pellox::test::mapPanelControls(panel))
        if (!control->isHidden()) covering.emplace_back(control->name(), control->frame());
    for (auto& [name, r] : covering) r = panel.convertRect_toView(r, nullptr);
    const auto coveredBy = [&](const ui::Point& p) -> const std::string* {
        for (const auto& [name, r] : covering)
            if (ui::rectContainsPoint(r, p)) return &name;
        return nullptr;
    };
    // The line's way as drawn: from the car towards the destination, in the panel. It
    // leaves the open map under the road-name bar and the turn panel.
    const ui::Point from = onScreen(car), to = onScreen(RGServer::getRouteDestPoint());
    const ui::Rect map = panel.convertRect_toView(panel.bounds(), nullptr);
    ASSERT_TRUE(ui::rectContainsPoint(map, from)) << "the car at " << from.x << ", " << from.y;
    ASSERT_EQ(coveredBy(from), nullptr) << "the car on the open map";
    std::vector<std::string> crossed;
    std::optional<ui::Point> entry;  // where the way first goes under a view
    for (int i = 0; i <= 1000; ++i) {
        const ui::Point p(from.x + (to.x - from.x) * i / 1000, from.y + (to.y - from.y) * i / 1000);
        if (!ui::rectContainsPoint(map, p)) break;
        if (const std::string* name = coveredBy(p)) {
            if (!entry) entry = p;
            if (std::find(crossed.begin(), crossed.end(), *name) == crossed.end()) crossed.push_back(*name);
        }
    }
    for (const char* name : {"m_actor_NextNowRoude", "m_actor_simpleGuide"})
        ASSERT_NE(std::find(crossed.begin(), crossed.end(), name), crossed.end()) << "the way crosses " << name;
    ASSERT_TRUE(entry);

    const double s = with.scale();
    size_t open = 0, nearEntry = 0;
    std::vector<std::pair<std::string, size_t>> under;
    for (int y = int(map.minY() * s); y < int(map.maxY() * s); ++y) {
        for (int x = int(map.minX() * s); x < int(map.maxX() * s); ++x) {
            if (pellox::test::colourDifference(ui::colorAt(with, x, y), ui::colorAt(without, x, y)) < 2) continue;
            const ui::Point p((x + 0.5) / s, (y + 0.5) / s);
            if (const std::string* name = coveredBy(p)) {
                auto found = std::find_if(under.begin(), under.end(), [&](const auto& u) { return u.first == *name; });
                if (found == under.end()) {
                    under.emplace_back(*name, 1);
                } else {
                    ++found->second;
                }
                continue;
            }
            ++open;
            if (std::hypot(p.x - entry->x, p.y - entry->y) <= 3) ++nearEntry;
        }
    }
    EXPECT_GT(open, 40u) << "the line on the open map";
    EXPECT_GT(nearEntry, 0u) << "the line up to the view it goes under";
    for (const auto& [name, pixels] : under) ADD_FAILURE() << pixels << " pixels of the line over " << name;
}

INSTANTIATE_TEST_SUITE_P(BothHeights, GuideLineTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tall" : "Points480");
                         });

}  // namespace
}  // namespace screenserver
