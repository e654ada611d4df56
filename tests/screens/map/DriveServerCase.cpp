#include "DriveServerCase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/AppStartup.h"
#include "engine/icon/IconMgr.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "matching/estimate/EffectDevice.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/Cell_Map_D_Base.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "screens/map/DriveCells.h"
#include "support/wait/WaitFor.h"

namespace screenserver {

namespace ui = pellox::ui;

std::string sampleCity(const char* file) {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    return city ? std::string(city) + "/" + file : std::string();
}

DetourLog detourLog() {
    DetourLog log;
    std::ifstream in(sampleCity("traces/demo_detour.route.json"));
    const nlohmann::json route = nlohmann::json::parse(in, nullptr, false);
    if (route.is_discarded() || !route.contains("start") || !route.contains("dest")) return log;
    log.start = GeoLocation(route["start"][0].get<int32_t>(), route["start"][1].get<int32_t>());
    log.dest = GeoLocation(route["dest"][0].get<int32_t>(), route["dest"][1].get<int32_t>());
    if (!route.contains("leaves_at")) return log;
    // The fix that passes the junction nearest, by the log's truth: guidance can see the car
    // off the route from the next one on.
    const double junctionX = route["leaves_at"][0].get<double>(), junctionY = route["leaves_at"][1].get<double>();
    std::ifstream truth(sampleCity("traces/demo_detour.truth.jsonl"));
    double nearest = -1;
    size_t index = 0;
    for (std::string line; std::getline(truth, line); ++index) {
        const nlohmann::json fix = nlohmann::json::parse(line, nullptr, false);
        if (fix.is_discarded() || !fix.contains("lon") || !fix.contains("lat")) return log;
        const double d = std::hypot(fix["lon"].get<double>() - junctionX, fix["lat"].get<double>() - junctionY);
        if (nearest < 0 || d < nearest) {
            nearest = d;
            log.leavesAfter = index + 1;
        }
    }
    log.valid = nearest >= 0;
    return log;
}

void DriveServerCase::SetUp() {
    RouteServerCase::SetUp();
    // The icons of the drive's marks, from the bundle's file beside the configuration: made
    // once, before the first mark is drawn, so that the marks take their pictures' sizes.
    static const int icons = IconMgr_Create();
    ASSERT_EQ(icons, 0);
    // As the app starts: a reroute asks from the matched car, map matching gets each drive
    // route, and the screens hear the receiver's state.
    App_WireRouteCalculation();
    LocationProvider::GetInstance().hooks().fireEvent = UIEventSendAndBind::fireEvent;
}

void DriveServerCase::registerScreens() {
    registerDriveCells();
    // Guidance that gives up on a reroute leaves its destination in the planner.
    CellFactory::Instance().registerCell<Cell_Src_Route_Calc_Edit>("Cell_Src_Route_Calc_Edit");
}

void DriveServerCase::TearDown() {
    EXPECT_TRUE(server().hold(false));
    // A reroute still asked or answered would reach the next case's guidance.
    EXPECT_TRUE(h->waitUntil([] {
        GuideControl::Instance().waitIdle(0);
        return chainIdle();
    }, 30000)) << "the chain did not come to rest";
    drive_.reset();
    LocationProvider::GetInstance().hooks().fireEvent = nullptr;
    RouteServerCase::TearDown();
    // The next case's drive starts elsewhere: matching forgets the roads this one matched
    // (its last position stays, as a phone keeps it), and passes the receiver's positions on
    // again where a simulated drive was left running (as the drive's stop button has it).
    RoadMatchingService::setRGRoute(nullptr);
    RoadMatchingService::ckearMMData();
    RoadMatchingService::setRoadMatchServicePause(1);
    // That last position, passed on again, is taken before the next case starts.
    EXPECT_TRUE(pellox::test::waitFor([] { return GuideControl::Instance().waitIdle(0); }));
}

void DriveServerCase::startGuidance() {
    auto overview = openOverview();
    if (!drive_) drive_.emplace();
    overview->startGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_EQ(navi_->viewControllers().size(), 2u);
    ASSERT_NE(top<Cell_D_FUGuide>(), nullptr);
}

bool DriveServerCase::chainIdle() {
    return RoadMatchingService::idle() && GuideControl::Instance().waitIdle(0) &&
           !RGCalcRouteControl::Instance().isCalculating() &&
           DriveRouteControl::Instance().getRouteCalcState() == DriveRouteControl::kCalcIdle;
}

bool DriveServerCase::replayLog(const char* log, const std::function<void()>& start, const std::function<bool()>& done,
                                const std::function<void()>& each) {
    std::string error;
    auto opened = pellox::location::ReplaySource::open(sampleCity(log), &error);
    EXPECT_TRUE(opened) << log << ": " << error;
    if (!opened) return false;
    pellox::location::ReplaySource* replay = opened.get();
    pellox::location::LocationManager::setSource(std::move(opened));
    struct Receiver {
        Receiver() {
            RoadMatchingService::setHandClock(true);
            LocationProvider& provider = LocationProvider::GetInstance();
            provider.setFixSink([](const pellox::location::Location& fix) { RoadMatchingService::addGPSPos(fix); });
            provider.Init();
            provider.StartGPS();
        }
        ~Receiver() {
            LocationProvider::GetInstance().StopGPS();
            LocationProvider::GetInstance().setFixSink(nullptr);
            pellox::location::LocationManager::setSource(nullptr);
            RoadMatchingService::setHandClock(false);
        }
    } receiver;
    const auto settle = [&] {
        const bool through = h->waitUntil([this] {
            GuideControl::Instance().waitIdle(0);
            if (chainIdle()) return true;
            return routeMayBeHeld_ && RoadMatchingService::idle() && GuideControl::Instance().waitIdle(0) &&
                   routeRequestHeld();
        }, 60000);
        h->settle();
        return through;
    };
    drive_.emplace();
    bool started = false;
    const auto finished = [&] { return started && done(); };
    // Up to `ms` of the drive, until `stop` holds: matching's estimate carries the car on,
    // a position at a time, each taken through the chain before the next, and guidance's
    // clock goes with it. How far it went; none when the chain did not come to rest.
    const auto estimate = [&](long ms, const std::function<bool()>& stop) -> std::optional<long> {
        long left = ms, moved = 0;
        while (!stop() && RoadMatchingService::advanceClock(&left)) {
            drive_->advance(ms - left - moved);
            moved = ms - left;
            if (!settle()) return std::nullopt;
        }
        return moved;
    };
    const auto second = [&] {
        const std::optional<long> moved = estimate(1000, finished);
        if (!moved) return false;
        drive_->advance(1000 - *moved);
        return settle();
    };
    while (!replay->finished() && !finished()) {
        h->advance(1000);
        if (!settle()) return false;
        if (!started && replay->delivered() >= kFixesBeforeGuidance) {
            start();
            started = true;
            if (::testing::Test::HasFatalFailure()) return false;
        }
        if (!second()) return false;
        if (each && started) each();
    }
    // The last fix's estimate may reach the destination a little after it.
    for (int i = 0; i < 10 && started && !finished(); ++i) {
        if (!second()) return false;
        if (each && started) each();
    }
    fixes_ = replay->delivered();
    const bool through = finished();
    // What is left of the estimate runs out here, for as long as it may last: on the real
    // clock it would carry the car on into whatever comes next, the next case's guidance too.
    if (!estimate(EffectDevice::kTunnelAllowForMs, [] { return false; })) return false;
    return through;
}

ui::Button& DriveServerCase::button(const char* name) {
    auto* b = dynamic_cast<ui::Button*>(h->findByName(name));
    EXPECT_NE(b, nullptr) << name;
    return *b;
}

bool DriveServerCase::shows(const char* name, const char* picture) {
    const ui::Image shown = button(name).backgroundImageForState(ui::kControlStateNormal);
    const ui::Image wanted = UILib_Common::Instance().getUIImageObject(picture);
    if (shown.isNull() || wanted.isNull() || shown.pixelWidth() != wanted.pixelWidth() ||
        shown.pixelHeight() != wanted.pixelHeight())
        return false;
    const size_t bytes = size_t(shown.pixelWidth()) * size_t(shown.pixelHeight()) * 4;
    return std::equal(shown.pixels(), shown.pixels() + bytes, wanted.pixels());
}

void DriveServerCase::expectOverviewButton(bool overview) {
    const bool enabled = button("m_thumbnailBtn").isEnabled();
    const char* in = enabled ? "thumbnail_normal.png" : "thumbnail_disable.png";
    const char* out = enabled ? "guide_thumbnail_normal.png" : "guide_thumbnail_disable.png";
    EXPECT_TRUE(shows("m_thumbnailBtn", overview ? in : out)) << (enabled ? "enabled" : "disabled");
    EXPECT_FALSE(shows("m_thumbnailBtn", overview ? out : in)) << (overview ? "as outside" : "as in") << " the overview";
}

void DriveServerCase::expectFollowing(const std::string& when) {
    SCOPED_TRACE(when);
    const int32_t state = MapInterface::getMapViewState();
    EXPECT_EQ(state & kMapViewModeMask, kMapViewFollow) << "following the car";
    EXPECT_EQ(state & 0x0F000000, Cell_Map_D_Base::kHeadingUp) << "heading up";
    EXPECT_EQ(control_->getIMapScale(), Cell_Map_D_Base::kGuideScale);
    expectOverviewButton(false);
}

std::string DriveServerCase::label(const char* name) {
    auto* l = dynamic_cast<ui::Label*>(h->findByName(name));
    EXPECT_NE(l, nullptr) << name;
    return l ? l->textValue() : std::string();
}

bool DriveServerCase::panelShowsIcon(int type) {
    auto* icon = dynamic_cast<ui::Button*>(h->findByName("m_simpleGuide_btn"));
    const ui::Image shown = icon ? icon->imageForState(ui::kControlStateNormal) : ui::Image();
    const ui::Image wanted = Cell_Map_D_Base::SimpleGuildSetImg(type);
    if (shown.isNull() || wanted.isNull() || shown.pixelWidth() != wanted.pixelWidth() ||
        shown.pixelHeight() != wanted.pixelHeight())
        return false;
    for (int y = 0; y < shown.pixelHeight(); y += 3)
        for (int x = 0; x < shown.pixelWidth(); x += 3)
            if (!(ui::colorAt(shown, x, y) == ui::colorAt(wanted, x, y))) return false;
    return true;
}

bool DriveServerCase::routeRequestHeld() {
    return server().received("rrp").value("held", 0) > 0;
}

bool DriveServerCase::panelShowsManoeuvre() {
    return panelShowsIcon(Cell_Map_D_Base::iconTypeOfCode(RGServer::getDriveSimpleGuideCode()));
}

}  // namespace screenserver
