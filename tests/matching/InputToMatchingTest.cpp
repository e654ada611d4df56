// Location input reaching map matching through its service: the provider's fixes and the
// playback's recorded fixes reach matching, the service switches the match
// log, which writes each fix as received and as matching takes it, and the screen and
// compass states reach the heading manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlaybackTool.h"
#include "ServiceTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "location/LocationTestEnv.h"
#include "location/NmeaText.h"
#include "matching/location/GyroManage.h"
#include "matching/location/LocationProvider.h"
#include "matching/log/MmLog.h"
#include "matching/log/MmlogThread.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/UiClock.h"
#include "wait/WaitFor.h"

namespace {

namespace fs = std::filesystem;
using pellox::foundation::UiClock;
using pellox::location::Location;

// A road of the test's own, so that nothing is downloaded; the fixes lie far from it and
// go out unmatched.
const char* const kRoad = R"(
    A-----------------------------------------------------------B
)";

class InputToMatching : public locationtest::LocationTest {
  protected:
    // The resource path in use is read before the reset and the load replace it, and the
    // configuration is loaded before the service starts, so that the match log finds the test's
    // own folder.
    void SetUp() override {
        LocationTest::SetUp();
        // The match log writes into the data folder beside this bundle.
        savedResPath_ = UPF_Config_GetResPath();
        const fs::path bundle = folder_.path() / "Pellox.app";
        fs::create_directories(bundle);
        fs::create_directories(edb());
        const std::string config = folder_.file("PelloxConfig");
        std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n";
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load(config.c_str(), bundle.c_str()));
        RoadMatchingService::Start(env_.env(false));
        RoadMatchingService::setLocationChangle(&recorder_);
    }
    void TearDown() override {
        // Playback and log are stopped while the service still runs, and the recorder is taken out
        // before it goes away with the fixture. Only then is the service released and the
        // configuration, which belongs to the whole process, put back for later tests.
        RoadMatchingService::closePlayLog();
        RoadMatchingService::stopSaveLog();
        RoadMatchingService::removeLocationChangle(&recorder_);
        RoadMatchingService::Release();
        MmlogThread::overrideServerPort(0);
        UPF_Config_Reset();
        if (!savedResPath_.empty()) {
            const std::string config = folder_.file("RestoredConfig");
            std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n";
            std::string resPath = savedResPath_;
            // The path may come back with a trailing slash, while the loader is given its bundle
            // path without one, as in SetUp.
            if (resPath.back() == '/') resPath.pop_back();
            UPF_Config_Load(config.c_str(), resPath.c_str());
        }
        LocationTest::TearDown();
    }

    fs::path edb() const { return folder_.path() / "Documents" / "EDB"; }
    // The lines of the one position log written.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(edb())) files.push_back(e.path());
        // A function that returns a value can't use ASSERT_EQ, so a wrong count is recorded as a
        // failure here and an empty list goes back; the caller's check on the number of lines then
        // fails too.
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1) return lines;
        std::ifstream in(files[0]);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A receiver's fix (WGS-84), 25 m further east each time.
    static Location fixAt(int i) {
        Location fix;
        // 0.0003 degrees of longitude at 39.9 N is 111.3 km * 0.0003 * cos 39.9 = 25.6 m, well
        // above the 5 m within which the provider holds a fix back.
        fix.longitude = 116.4 + i * 0.0003;
        fix.latitude = 39.9;
        fix.horizontalAccuracy = 10;
        fix.verticalAccuracy = 15;
        fix.course = 90;
        fix.speed = 10;
        fix.timestamp = 1378022400 + 2 * i;
        return fix;
    }

    edbfixture::TempFolder folder_;
    // Declared before env_, which is built from it.
    const roadnettest::TextNetwork net_{kRoad, {"main: A B"}};
    servicetest::NetworkEnv env_{net_};
    servicetest::Recorder recorder_;
    std::string savedResPath_;
};

TEST_F(InputToMatching, TheProvidersFixesReachMatchingAndAreLoggedAsReceivedAndAsMatchingTakesThem) {
    EXPECT_TRUE(RoadMatchingService::startSaveLog());
    // A second start reports false because the log is already being written; the second stop below
    // reports false because it has ended.
    EXPECT_FALSE(RoadMatchingService::startSaveLog());
    LocationProvider provider;  // hands its fixes to the service
    pellox::location::LocationManager manager;
    // The delegate method is called directly, so the fixes need no source to deliver them and no
    // clock to pace them.
    for (int i = 0; i < 3; ++i) provider.locationManager_didUpdateLocations(manager, {fixAt(i)});
    EXPECT_TRUE(recorder_.waitFor(1)) << "matching gave a position out";
    EXPECT_TRUE(RoadMatchingService::stopSaveLog());
    EXPECT_FALSE(RoadMatchingService::stopSaveLog());
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 4u) << "the header and one line per fix";
    const Location first = fixAt(0);
    std::istringstream columns(lines[1]);
    double lon, lat, decLon, decLat;
    columns >> lon >> lat >> decLon >> decLat;
    EXPECT_NEAR(lon, first.longitude, 1e-7) << "as received";
    EXPECT_NEAR(lat, first.latitude, 1e-7);
    // The two differences together must pass 1e-4 degrees, about 10 m, far more than the 1e-7
    // allowed above for rounding in the log.
    EXPECT_GT(std::abs(decLon - lon) + std::abs(decLat - lat), 1e-4) << "as matching takes it, offset";
}

TEST_F(InputToMatching, ThePlaybackTheServiceStartsFeedsMatchingOneFixASecond) {
    edbfixture::TempFolder logs;
    std::string text;
    for (int i = 0; i < 4; ++i) {
        nmeatest::Epoch e;
        e.time += i;
        e.lat += i * 0.0002;
        text += nmeatest::epoch(e);
    }
    std::ofstream(logs.file("drive.nmea"), std::ios::binary) << text;
    playbacktest::PlaybackTool tool(logs.file("drive.nmea"), {"--rate", "0"});
    ASSERT_NE(tool.port(), 0);
    // Set before startPlayLog, so that the playback connects to the tool's port.
    MmlogThread::overrideServerPort(tool.port());
    ASSERT_TRUE(RoadMatchingService::startSaveLog());
    RoadMatchingService::startPlayLog();
    ASSERT_TRUE(pellox::test::waitFor([&] { return tool.ended(); }));
    // Sent is not yet received: a second passing before the fixes are queued feeds nothing.
    ASSERT_TRUE(pellox::test::waitFor([] { return RoadMatchingService::playLogQueued() == 4; }));
    for (int second = 1; second <= 4; ++second) {
        // Checked before the clock moves: fixes already queued must wait for their second, so
        // after three seconds three are out, not four.
        EXPECT_EQ(recorder_.size(), static_cast<size_t>(second - 1));
        UiClock::shared().advance(1000);
        ASSERT_TRUE(recorder_.waitFor(second)) << "the fix of second " << second << " went out";
    }
    // Two more seconds with an empty queue must not send the last fix again.
    UiClock::shared().advance(2000);
    EXPECT_TRUE(RoadMatchingService::stopSaveLog());
    EXPECT_EQ(logLines().size(), 5u) << "the header and the four fixes, none twice";
    EXPECT_EQ(recorder_.size(), 4u);
    RoadMatchingService::closePlayLog();
}

TEST_F(InputToMatching, ScreenAndCompassStatesReachTheHeadingManager) {
    // GyroManage::Instance is shared by the whole process, so all three inputs are set here rather
    // than taken over from an earlier test.
    RoadMatchingService::setMathingModle(MatchType::kCar);
    RoadMatchingService::setScreenState(1);
    RoadMatchingService::setCompassState(0);
    // gyroState follows the setters at once, so the main queue need not be settled before it is
    // read.
    EXPECT_FALSE(GyroManage::Instance().gyroState()) << "car matching with the screen on";
    RoadMatchingService::setCompassState(1);
    EXPECT_TRUE(GyroManage::Instance().gyroState()) << "the compass screen";
    RoadMatchingService::setCompassState(0);
    RoadMatchingService::setMathingModle(MatchType::kWalk);
    EXPECT_TRUE(GyroManage::Instance().gyroState()) << "walking";
}

}  // namespace
