// Drives on routes that the reference server plans on the sample city, through the drive
// screens to arrival. Guidance runs on a hand clock: each step moves the car on (100 ms
// of the simulated drive, or one fix of a log and its matching step), waits for guidance
// to be idle and delivers its events, so every check is a condition met at some step,
// whatever the machine's load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "GuidanceSupport.h"
#include "RouteServerCase.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGServer.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/DriveCells.h"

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
    nlohmann::json vias = nlohmann::json::array();
    for (const GeoLocation& c : kCityLogWay) vias.push_back({c.longitude, c.latitude});
    ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"vias", vias}}).value("ok", false));
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(kCityLogStart, kCityLogEnd, 1));
    const int guidePoints = RGServer::getDriveRouteGuidePosCnt(kUseKindAll);
    auto overview = openOverview();
    guidetest::HandClockGuidance drive;
    overview->startGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_EQ(navi_->viewControllers().size(), 2u);
    ASSERT_NE(top<Cell_D_FUGuide>(), nullptr);

    // The log on the UI clock through the location provider to matching and guidance.
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    ASSERT_NE(city, nullptr);
    std::string error;
    auto opened = pellox::location::ReplaySource::open(std::string(city) + "/" + kCityLog, &error);
    ASSERT_TRUE(opened) << error;
    pellox::location::ReplaySource* replay = opened.get();
    pellox::location::LocationManager::setSource(std::move(opened));
    // Each fix that passes the provider's filters gets its matching step before the next.
    std::atomic<int> taken{0};
    struct Receiver {
        explicit Receiver(std::atomic<int>& taken) {
            LocationProvider& provider = LocationProvider::GetInstance();
            provider.setFixSink([&taken](const pellox::location::Location& fix) {
                taken += RoadMatchingService::toLocationInt(fix, false).has_value();
                RoadMatchingService::addGPSPos(fix);
            });
            provider.Init();
            provider.StartGPS();
        }
        ~Receiver() {
            LocationProvider::GetInstance().StopGPS();
            LocationProvider::GetInstance().setFixSink(nullptr);
            pellox::location::LocationManager::setSource(nullptr);
        }
    } receiver(taken);

    int lastPoint = -1, points = 0, panelsShown = 0;
    bool shown = false, arrived = false;
    while (!replay->finished() && !arrived) {
        const int takenBefore = taken.load();
        const uint64_t stepsBefore = RoadMatchingService::stepsDone();
        h->advance(1000);
        if (taken > takenBefore) {
            ASSERT_TRUE(h->waitUntil([&] { return RoadMatchingService::stepsDone() > stepsBefore; }, 20000));
        }
        drive.advance(1000);
        ASSERT_TRUE(GuideControl::Instance().waitIdle());
        h->settle();
        arrived = navi_->viewControllers().size() == 1;
        // At each guide point the manoeuvre panel comes to show guidance's manoeuvre.
        const auto current = RGServer::getDriveCurGuidePosIndexByUseKind(kUseKindAll);
        const int point = current ? static_cast<int>(current->ulIndex) : -1;
        if (point != lastPoint) {
            lastPoint = point;
            shown = false;
            ++points;
        }
        if (!arrived && !shown && top<Cell_D_FUGuide>() && panelShowsManoeuvre()) {
            shown = true;
            ++panelsShown;
        }
    }
    // The last fix's position may reach guidance after its matching step is counted.
    arrived = arrived || h->waitUntil([&] {
        GuideControl::Instance().waitIdle();
        return navi_->viewControllers().size() == 1;
    }, 10000);
    ASSERT_TRUE(arrived) << replay->delivered() << " fixes, " << received(kDriveCode).size() << " route requests";
    EXPECT_EQ(received(kDriveCode).size(), 1u);  // no reroute
    EXPECT_GE(points, std::min(guidePoints, 3));
    EXPECT_GE(panelsShown, points - 1);  // the last may come with the arrival
    EXPECT_EQ(navi_->viewControllers()[0], bottom_);
    EXPECT_EQ(toastText(), "抵达目的地");
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

}  // namespace
}  // namespace screenserver
