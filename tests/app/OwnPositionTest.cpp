// The own position after a start on a data folder the app has run on before, as a user
// starts it every day: the app itself (HeadlessApp, as the tour starts it) in this process,
// its first start in a process of its own, and a receiver standing at the tour's start that
// has its position at hand when updates start, as a phone's location service has. The car
// shows on the main map once the app has a fix, without a tap on the locate button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "ProgramRun.h"
#include "RefServerControl.h"
#include "app/AppScreens.h"
#include "demo/HeadlessApp.h"
#include "edbfixture/TempFolder.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/UiDriver.h"
#include "screens/map/Cell_MapBase.h"

namespace fs = std::filesystem;

namespace {

// Where the child process makes the first start of the folder.
constexpr const char* kFirstStartEnv = "PELLOX_POSITION_FIRST_START";
constexpr int kEngineStartMs = 60000;
constexpr int kThreadsMs = 30000;
constexpr int64_t kHandOverMs = 20000;  // of the interface clock, pictures included
constexpr int64_t kFixMs = 1000;        // a fix a second
// The car shows by the second fix after the main map: the first may still be on its way
// through matching when the map is drawn.
constexpr int kFixesToShow = 2;

// A receiver standing still with its position at hand: the fix comes the moment updates
// start, before the location service has told the app that it may locate, and again each
// second (the service passes on none of those: the car does not move).
class StandingReceiver : public pellox::location::LocationSource {
  public:
    explicit StandingReceiver(const pellox::location::Location& at) : fix_(at) {}
    void start(Handlers handlers) override {
        handlers_ = std::move(handlers);
        timer_ = pellox::foundation::Timer::scheduledTimer(kFixMs / 1000.0, true, [this] { deliver(); });
        deliver();
    }
    void stop() override {
        timer_.invalidate();
        handlers_ = Handlers();
    }
    std::string describe() const override { return "standing receiver"; }

  private:
    void deliver() {
        const auto fix = handlers_.fix;  // a copy: the handler may stop this source
        if (fix) fix(fix_);
        fix_.timestamp += kFixMs / 1000.0;
    }
    pellox::location::Location fix_;
    Handlers handlers_;
    pellox::foundation::Timer timer_;
};

// The app launched on its bundle and up on the main map; else false and why.
bool startToTheMainMap(demo::HeadlessApp& app, std::string* why) {
    if (!app.launch()) return *why = "no launch with the loading screen first: " + app.stack(), false;
    return app.reachMainMap(kEngineStartMs, kHandOverMs, why);
}

std::string standingLog() {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    return city ? std::string(city) + "/traces/app_tour_stand.nmea" : std::string();
}

SDKMap* mapPanel(demo::HeadlessApp& app) {
    auto* map = dynamic_cast<Cell_MapBase*>(app.top());
    return map ? map->mapPanel() : nullptr;
}

// The car on the map: the map panel knows the own position, and its button shows no
// "locating" ring.
bool carShown(demo::HeadlessApp& app) {
    const SDKMap* panel = mapPanel(app);
    return MapInterface::getUFOLocationState() && panel && panel->ufoBackImageName() != "back_progressbar.png" &&
           panel->ufoBackImageName() != "back_my_position_no.png";
}

}  // namespace

// The first start of the folder, in a process of its own (the case below runs it).
TEST(OwnPosition, FirstStartOfAFolder) {
    const char* run = std::getenv(kFirstStartEnv);
    if (!run) GTEST_SKIP() << "the first start of the case below";
    // It locates from the sample city's log of the car standing at the tour's start.
    ::setenv("PELLOX_LOCATION", ("replay:" + standingLog()).c_str(), 1);
    const RefServerControl server = RefServerControl::fromEnvironment();
    fs::path bundle;
    ASSERT_TRUE(demo::prepareOnServer(server, std::getenv("PELLOX_BUNDLE"), run, &bundle));
    demo::HeadlessApp app(false);
    std::string why;
    ASSERT_TRUE(startToTheMainMap(app, &why)) << why;
    app.close();
}

TEST(OwnPosition, ShowsOnTheSecondFixAfterAStartOnAUsedDataFolder) {
    const RefServerControl server = RefServerControl::fromEnvironment();
    ASSERT_TRUE(server.ready());
    const edbfixture::TempFolder folder;
    const fs::path run = folder.path() / "run";
    const ProgramRun first =
        runProgram("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kFirstStartEnv) + "='" +
                   run.string() + "' /proc/" + std::to_string(::getpid()) +
                   "/exe --gtest_filter=OwnPosition.FirstStartOfAFolder");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_NE(first.output.find("[       OK ]"), std::string::npos) << first.output;

    std::string error;
    const auto log = pellox::location::ReplaySource::open(standingLog(), &error);
    ASSERT_TRUE(log) << error;
    pellox::location::LocationManager::setSource(std::make_unique<StandingReceiver>(log->fixes().front()));
    pellox::foundation::setBundlePath((run / "Pellox.app").string());
    App_RegisterScreens();
    demo::HeadlessApp app(false);
    std::string why;
    ASSERT_TRUE(startToTheMainMap(app, &why)) << why;
    // A used folder: no tutorial over the main map.
    ASSERT_EQ(app.stack(), "Cell_Map_FU_Normal");
    int fixes = 0;
    while (!carShown(app) && fixes < kFixesToShow) {
        app.ui().advance(kFixMs);
        ASSERT_TRUE(pellox::foundation::waitOnMainUntil(RoadMatchingService::idle, kThreadsMs));
        app.ui().settle();
        ++fixes;
    }
    const SDKMap* panel = mapPanel(app);
    EXPECT_TRUE(carShown(app)) << fixes << " fixes after the main map; the locate button shows "
                               << (panel ? panel->ufoBackImageName() : "(no map panel)");
    app.close();
    pellox::location::LocationManager::setSource(nullptr);
}
