// Drives on routes that the reference server plans on the sample city, through the drive
// screens to arrival. Guidance runs on a hand clock: each step moves the car on (100 ms
// of the simulated drive, or one fix of a log and its matching step), waits for guidance
// to be idle and delivers its events, so every check is a condition met at some step,
// whatever the machine's load.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "GuidanceSupport.h"
#include "RouteServerCase.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "engine/settings/EDBManger.h"
#include "screens/framework/CellFamilies.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/DriveCells.h"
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
// The drive demo's log that turns off its route once, halfway (where from and to in its
// route file).
constexpr size_t kFixesBeforeGuidance = 5;
constexpr const char* kDetourLog = "traces/demo_detour.nmea";
const GeoLocation kCityLogStart(1071920123, 367652295);
const GeoLocation kCityLogEnd(1072163489, 367715553);
const GeoLocation kCityLogWay[] = {{1071920172, 367767666}, {1071919935, 367818430}, {1071981941, 367839864},
                                   {1072081153, 367784525}, {1072081513, 367744122}, {1072120640, 367715768}};

std::string sampleCity(const char* file) {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    return city ? std::string(city) + "/" + file : std::string();
}

struct DetourLog {
    bool valid = false;
    GeoLocation start, dest;
    size_t leavesAfter = 0;  // fixes before the log turns off the route, about
};

DetourLog detourLog() {
    DetourLog log;
    std::ifstream in(sampleCity("traces/demo_detour.route.json"));
    const nlohmann::json route = nlohmann::json::parse(in, nullptr, false);
    if (route.is_discarded() || !route.contains("start") || !route.contains("dest")) return log;
    log.start = GeoLocation(route["start"][0].get<int32_t>(), route["start"][1].get<int32_t>());
    log.dest = GeoLocation(route["dest"][0].get<int32_t>(), route["dest"][1].get<int32_t>());
    log.leavesAfter = route.value("fixes", 0u) / 3;
    log.valid = true;
    return log;
}

nlohmann::json cityLogVias() {
    nlohmann::json vias = nlohmann::json::array();
    for (const GeoLocation& c : kCityLogWay) vias.push_back({c.longitude, c.latitude});
    return vias;
}

bool samePicture(const ui::Image& a, const ui::Image& b) {
    if (a.isNull() || b.isNull() || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); y += 4)
        for (int x = 0; x < a.pixelWidth(); x += 4)
            if (!(ui::colorAt(a, x, y) == ui::colorAt(b, x, y))) return false;
    return true;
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

class DriveServerTest : public RouteServerCase {
  protected:
    void registerScreens() override { registerDriveCells(); }
    void TearDown() override {
        EXPECT_TRUE(server().hold(false));
        // A reroute still asked or answered would reach the next case's guidance.
        EXPECT_TRUE(h->waitUntil([] {
            GuideControl::Instance().waitIdle(0);
            return chainIdle();
        }, 30000)) << "the chain did not come to rest";
        drive_.reset();
        RouteServerCase::TearDown();
        // The next case's drive starts elsewhere: matching forgets where this one ended.
        RoadMatchingService::setRGRoute(nullptr);
        RoadMatchingService::ckearMMData();
    }

    // The city log's route, planned through points of its way so that it is the road the
    // log drives and guidance has no cause to reroute.
    void planCityLogRoute() {
        ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"vias", cityLogVias()}}).value("ok", false));
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(kCityLogStart, kCityLogEnd, 1));
    }
    // [main, guidance]: real guidance started from the route overview, on the hand clock.
    void startGuidance() {
        auto overview = openOverview();
        if (!drive_) drive_.emplace();
        overview->startGuideBtn();
        h->advance(ui::kNavigationTransitionMs + 50);
        ASSERT_EQ(navi_->viewControllers().size(), 2u);
        ASSERT_NE(top<Cell_D_FUGuide>(), nullptr);
    }
    // Fixes taken, their matching steps, what these asked of route matching, guidance
    // and any route asked of the server: all done.
    static bool chainIdle() {
        return RoadMatchingService::idle() && GuideControl::Instance().waitIdle(0) &&
               !RGCalcRouteControl::Instance().isCalculating() &&
               DriveRouteControl::Instance().getRouteCalcState() == DriveRouteControl::kCalcIdle;
    }
    // A log of the sample city, a fix a second on the UI clock, through the location
    // provider to matching, and guidance on the hand clock, until `done` holds or the
    // log ends; each fix is taken through the whole chain before the next, then `each`
    // runs. Guidance starts (`start`) once matching has had a few of the log's fixes to
    // leave where the last case's drive ended, as a phone has a position before it guides. Whether `done` holds once all of it is through.
    bool replayLog(const char* log, const std::function<void()>& start, const std::function<bool()>& done,
                   const std::function<void()>& each = {}) {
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
            const bool through = h->waitUntil([] {
                GuideControl::Instance().waitIdle(0);
                return chainIdle();
            }, 60000);
            h->settle();
            return through;
        };
        drive_.emplace();
        bool started = false;
        const auto finished = [&] { return started && done(); };
        // One second of the drive: matching's estimate carries the car on, a position at
        // a time, each taken through the chain before the next.
        const auto second = [&] {
            long left = 1000, moved = 0;
            while (!finished() && RoadMatchingService::advanceClock(&left)) {
                drive_->advance(1000 - left - moved);
                moved = 1000 - left;
                if (!settle()) return false;
            }
            drive_->advance(1000 - moved);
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
        return finished();
    }

    ui::Button& button(const char* name) {
        auto* b = dynamic_cast<ui::Button*>(h->findByName(name));
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    // Whether the manoeuvre panel shows the icon of guidance's manoeuvre code.
    bool panelShowsManoeuvre() {
        auto* icon = dynamic_cast<ui::Button*>(h->findByName("m_simpleGuide_btn"));
        const int type = Cell_Map_D_Base::iconTypeOfCode(RGServer::getDriveSimpleGuideCode());
        return icon && samePicture(icon->imageForState(ui::kControlStateNormal), Cell_Map_D_Base::SimpleGuildSetImg(type));
    }
    template <class T>
    T* top() {
        return dynamic_cast<T*>(navi_->topViewController());
    }

    void restFailsWhileGuiding(bool mainThreadLags);

    std::optional<guidetest::HandClockGuidance> drive_;
    size_t fixes_ = 0;  // of the last log replayed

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

TEST_F(DriveServerTest, LeavingTheRouteWithEveryRerouteFailingEndsGuidanceAndItsScreen) {
    const DetourLog log = detourLog();
    ASSERT_TRUE(log.valid);
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(log.start, log.dest, 1));
    ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"no_route", true}, {"count", -1}})
                    .value("ok", false));
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [&] { return navi_->viewControllers().size() == 1; }))
        << received(kDriveCode).size() << " route requests";
    EXPECT_GT(fixes_, log.leavesAfter) << "guided until the car left the route";
    // Guidance asked again after each failure before it gave up.
    EXPECT_EQ(received(kDriveCode).size(), 1u + DriveRouteControl::kReRouteTries);
    EXPECT_EQ(navi_->viewControllers()[0], bottom_);
    EXPECT_EQ(toastText(), "系统未找到合适路线");
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_FALSE(RGServer::getDriveIsStartGuide());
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

}  // namespace
}  // namespace screenserver
