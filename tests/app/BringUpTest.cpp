// The engine bring-up against the reference server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RefServerControl.h"
#include "app/AppStartup.h"
#include "app/EngineEvents.h"
#include "app/PhoneIF.h"
#include "app/ScreenSize.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "engine/icon/IconMgr.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/NetState.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/THP.h"
#include "engine/os/Tuning.h"
#include "engine/sound/SoundManager.h"
#include "guide/area/AreaGuide.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RouteDrawingSource.h"
#include "matching/records/LocationInt.h"
#include "matching/service/LastPosition.h"
#include "matching/service/PlatformLocation.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "matching/store/NetWork.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "map/grid/MapScreen.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/Threads.h"
#include "platform/phone/Device.h"
#include "search/bus/BusSearchRecords.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchListManager.h"
#include "screens/framework/UILib_UIDef.h"
#include "support/wait/WaitFor.h"
#include "userdata/account/AccountWork.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/UserDataCache.h"

namespace fs = std::filesystem;
using pellox::test::waitFor;

namespace {

// A server's answer waited for far longer than any shutdown takes on any machine: a
// shutdown that returns well before it did not wait the request out.
constexpr uint32_t kLongWaitMs = 600000;
constexpr auto kNotWaitedOut = std::chrono::milliseconds(kLongWaitMs / 2);

TEST(LayoutTable, DerivedEntriesFollowTheBaseWidthAndHeight) {
    int32_t* t = UILib_UIDef::getLayoutTable();
    EXPECT_EQ(t[0], 480);
    EXPECT_EQ(t[1], 272);
    struct Case {
        int32_t w, h;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {480, 272, {480, 272, 720, 512, 480, 272, 240, 272, 480, 272, 480, 272, 480, 512, 240,
                    240, 241, 960, 272, 960, 544, 480, 272, 240, 272, 240, 480, 720, 960}},
        // Halves round down.
        {481, 273, {481, 273, 721, 513, 481, 273, 240, 273, 481, 273, 481, 273, 480, 513, 240,
                    240, 241, 962, 273, 962, 546, 481, 273, 240, 273, 240, 481, 720, 960}},
    };
    for (const Case& c : cases) {
        t[0] = c.w;
        t[1] = c.h;
        App_InitLayoutTable();
        EXPECT_EQ(std::vector<int32_t>(t, t + UILib_UIDef::kLayoutTableEntries), c.expected) << c.w;
    }
    t[0] = 480;
    t[1] = 272;
    App_InitLayoutTable();
}

class BringUp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready());
        ASSERT_TRUE(server_.clear());
        bundle_ = tmp_.path() / "Pellox.app";
        fs::copy(std::getenv("PELLOX_BUNDLE"), bundle_, fs::copy_options::recursive);
        fs::copy_file(server_.clientConfig(), bundle_ / "PelloxConfig", fs::copy_options::overwrite_existing);
        audio_ = tmp_.path() / "audio";
        setenv("PELLOX_AUDIO_DIR", audio_.c_str(), 1);
        pellox::foundation::setBundlePath(bundle_.string());
        pellox::phone::resetDevice();
        UPF_Config_Reset();
        App_SetEventSink([this](uint16_t id) {
            std::lock_guard lock(mutex_);
            events_.push_back(id);
        });
    }
    void TearDown() override {
        App_Shutdown();
        pellox::tuning::reset();
        EDB_SetListener(nullptr, nullptr);
        App_SetEventSink(nullptr);
        pellox::foundation::settleMainQueue();
        pellox::foundation::setBundlePath("");
        UPF_Config_Reset();
    }
    bool sawEvent(uint16_t id) {
        std::lock_guard lock(mutex_);
        for (uint16_t e : events_) {
            if (e == id) return true;
        }
        return false;
    }

    RefServerControl server_ = RefServerControl::fromEnvironment();
    edbfixture::TempFolder tmp_;
    fs::path bundle_;
    fs::path audio_;
    std::mutex mutex_;
    std::vector<uint16_t> events_;
};

TEST_F(BringUp, AConfigurationThatDidNotLoadWholeIsSaidAtStartUp) {
    {
        std::ofstream config(bundle_ / "PelloxConfig", std::ios::trunc);
        config << "$RESPATH,bundle\n$CONNECTRRPSERVERPORT,99999999999\n$EDBPATH,edb\n$CONNECTRRPSERVERIP,127.0.0.1\n";
    }
    testing::internal::CaptureStdout();
    App_InitPlatform(640, 960);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("line 2 ($CONNECTRRPSERVERPORT) refused"), std::string::npos) << out;
    EXPECT_NE(out.find("could not be loaded whole"), std::string::npos) << out;
    // The lines after the bad one still count.
    EXPECT_STREQ(UPF_Config_GetRRPServerIP(), "127.0.0.1");
    EXPECT_EQ(UPF_Config_GetRRPServerPort(), 0);
    EXPECT_EQ(std::string(UPF_Config_GetEDBPath()), bundle_.string() + "/../Documents/EDB/");
}

TEST_F(BringUp, TheMapSizesItsDrawingByTheScreenRegisteredAtStartUp) {
    MapScreen_Set(MapScreenInfo{1, 1, 1.0f});
    App_InitPlatform(640, 1136);  // the tall screen
    ASSERT_EQ(App_StartEngine(640, 1136), 0);
    const MapScreenInfo screen = MapScreen_Get();
    EXPECT_EQ(screen.widthPx, 640);
    EXPECT_EQ(screen.heightPx, 1136);
    EXPECT_FLOAT_EQ(screen.scale, 2.0f);
    MapScreen_Set(MapScreenInfo{});
}

std::atomic<int> jobsRun{0};
void countJob(void* arg) {
    static_cast<std::atomic<int>*>(arg)->fetch_add(1);
}

TEST_F(BringUp, PlatformThenEngineLeaveEveryModuleWorking) {
    App_InitPlatform(640, 960);
    EXPECT_EQ(Screen_GetWidth(), 640);
    EXPECT_EQ(Screen_GetHeight(), 960);
    EXPECT_EQ(PhoneIF::GetInstance()->ScreenSaveFlag(), 1);
    // The configuration came from the bundle and points at the server.
    EXPECT_EQ(UPF_Config_GetRRPServerPort(), server_.port("rrp"));
    EXPECT_EQ(std::string(UPF_Config_GetResPath()), bundle_.string() + "/");

    ASSERT_EQ(App_StartEngine(640, 960), 0);

    // Route drawing reads drive, walk and bus routes from route calculation.
    EXPECT_EQ(RGGraphicDataControl::Instance().routeSource(), &RouteDrawingSource::Instance());
    // Route calculation reaches map matching: the matched position (at first the one
    // restored, here the default) and the route hand-over.
    const DriveRouteLinks links = DriveRouteControl::Instance().links();
    ASSERT_TRUE(links.matchedPosition && links.setRGRoute);
    EXPECT_EQ(lastposition::kDefaultLongitude, links.matchedPosition().longitude);

    // The job pool runs a job.
    ASSERT_EQ(THP_PostJob(countJob, &jobsRun, 0, 0), 0);
    EXPECT_TRUE(waitFor([] { return jobsRun.load() == 1; }));

    // The icon manager answers with the bundle's icon file.
    uint32_t media = 0;
    IconMgr_GetMediaID(&media);
    EXPECT_EQ(media, ICON_MEDIA_FILE);
    int32_t user = -1;
    ASSERT_EQ(IconMgr_CreateUserID(&user), ICON_OK);
    IconRecord_t icon;
    EXPECT_EQ(IconMgr_GetPoiIconRGBA(user, media, 0xC0100004, &icon), ICON_OK);

    // A prompt is queued and spoken on the sound task.
    tagSM_SoundData_t prompt{};
    ASSERT_EQ(SM_MakeSoundText(prompt.acText, "前方路口右转", 0), 0);
    ASSERT_EQ(SM_PlaySound(&prompt), 0);
    EXPECT_TRUE(waitFor([] { return SM_IsPlaying() == 0; }, std::chrono::seconds(30)));
    EXPECT_TRUE(fs::exists(audio_) && !fs::is_empty(audio_)) << "no prompt written to " << audio_;

    // A pushed message reaches the registered sink as its event.
    ASSERT_EQ(Net_Listen("demo-device", UPF_Config_GetServiceKey(), "98"), 0);
    ASSERT_TRUE(server_.waitFor("psp", "messages", 2, 5000, "SUBSCRIBE:"));
    ASSERT_EQ(server_.push("10100001"), 1);
    EXPECT_TRUE(waitFor([this] { return sawEvent(EVENT_ID_SERVER_PUSH_MSG); }));
}

// A request that a silent server leaves unanswered fails at shutdown instead of being
// waited out (the road-network download waits for its reply, here far longer than any
// shutdown on any machine takes).
TEST_F(BringUp, ShutdownDoesNotWaitOutARequestToASilentServer) {
    pellox::tuning::override(pellox::matching::kRoadNetDownloadTimeout.name, kLongWaitMs);
    App_InitPlatform(640, 960);
    ASSERT_EQ(App_StartEngine(640, 960), 0);
    ASSERT_TRUE(server_.hold(true));
    LocationInt at;
    at.longitude = lastposition::kDefaultLongitude;
    at.latitude = lastposition::kDefaultLatitude;
    NetWork::Instance()->make(at);
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    const auto start = std::chrono::steady_clock::now();
    App_Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kNotWaitedOut);
    ASSERT_TRUE(server_.hold(false));
}

// A login still under way when the app shuts down: its account switch starts the merge of
// the logged-out data, which the shutdown waits for. The shutdown therefore waits for the
// login first, so that no merge is left running into the exit (it wrote to the stores while
// the process ended them).
TEST_F(BringUp, ShutdownWaitsForALoginUnderWayAndTheMergeItStarts) {
    App_InitPlatform(640, 960);
    ASSERT_EQ(App_StartEngine(640, 960), 0);
    std::atomic<bool> returned{false}, switched{false};
    accountwork::run([&] {
        // Until the shutdown has begun and either returned or waits for this work.
        waitFor([] { return pellox::net::netState().httpStopped.load(); }, std::chrono::seconds(10));
        waitFor([&] { return returned.load(); }, std::chrono::seconds(2));
        LoginUserInfo::Instance().setUserAccount(std::string("20150001"));
        switched = true;
    });
    App_Shutdown();
    const bool switchedBeforeReturn = switched;
    returned = true;
    EXPECT_TRUE(switchedBeforeReturn);
    EXPECT_FALSE(UserDataCache::Instance().mergeRunning());
    ASSERT_TRUE(waitFor([] { return accountwork::running() == 0; }));
    UserDataCache::Instance().waitForMerge();
    LoginUserInfo::Instance().setUserAccount(std::nullopt);
}

// Bus searches queued while the server keeps its replies back: the shutdown fails them and
// ends the search worker with them, so that no worker is left behind by the exit.
TEST_F(BringUp, ShutdownEndsTheSearchWorkerAndItsQueuedSearches) {
    pellox::tuning::override(pellox::search::kSearchTimeout.name, kLongWaitMs);
    App_InitPlatform(640, 960);
    ASSERT_EQ(App_StartEngine(640, 960), 0);
    ASSERT_TRUE(server_.hold(true));
    for (int i = 0; i < 3; ++i) {
        auto request = std::make_unique<BusSearchReqInfo>();
        request->m_strName = "郊游专线";
        request->m_srchType = kSrchBusRoute;
        request->m_page = SrchPageInfo{1, 10};
        SearchInside::Instance()->searchIF_search_type(std::move(request), kSrchBusRoute);
    }
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    const auto start = std::chrono::steady_clock::now();
    App_Shutdown();
    EXPECT_TRUE(SearchInside::Instance()->joinWorker(0)) << "the search worker outlived the shutdown";
    EXPECT_LT(std::chrono::steady_clock::now() - start, kNotWaitedOut);
    ASSERT_TRUE(server_.hold(false));
}

// Exit with requests open on both sessions of the channel and the road-network download
// under each way a server can keep a reply back: the requests fail, however long they
// would wait for the server.
TEST_F(BringUp, ExitEndsRequestsThatAServerKeepsBack) {
    pellox::tuning::override(pellox::matching::kRoadNetDownloadTimeout.name, kLongWaitMs);
    struct Fault {
        const char* name;
        nlohmann::json plan;  // empty: the server holds every request unanswered
    };
    const Fault faults[] = {
        {"silent", {}},
        {"a byte every 2 s", {{"trickle_ms", 2000}, {"count", -1}}},
        {"stalled after 20 bytes", {{"stall_at", 20}, {"stall_ms", 60000}, {"count", -1}}},
    };
    App_InitPlatform(640, 960);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(server_.clear());
        ASSERT_EQ(App_StartEngine(640, 960), 0);
        ASSERT_TRUE(f.plan.empty() ? server_.hold(true) : server_.fault(f.plan));
        std::atomic<int> failed{0};
        std::vector<std::thread> requests;
        for (int i = 0; i < 2; ++i) {
            requests.emplace_back([&failed] {
                ChunkStruct reply;
                if (UINetDeal::Instance()->getServiceData_chunkStruct_outTime("10080001", &reply, kLongWaitMs / 1000) != 0)
                    ++failed;
            });
        }
        LocationInt at;
        at.longitude = lastposition::kDefaultLongitude;
        at.latitude = lastposition::kDefaultLatitude;
        NetWork::Instance()->make(at);
        // Both sessions of the channel carry a request the server keeps back.
        ASSERT_TRUE(server_.waitFor("rrp", f.plan.empty() ? "held" : "messages", 2, 10000));
        const auto start = std::chrono::steady_clock::now();
        App_Shutdown();
        for (std::thread& t : requests) t.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, kNotWaitedOut);
        EXPECT_EQ(failed.load(), 2);
        ASSERT_TRUE(server_.clear());
        if (f.plan.empty()) { ASSERT_TRUE(server_.hold(false)); }
    }
}

// The app's way out with every kind of worker running (the engine's tasks, the network, map
// matching with its downloads, guidance, the simulated drive, the area announcement, a
// search, the account work): after it none of the threads that ran is left in the kernel's
// list of the process's threads, and none runs anew (a late fix makes no service again).
TEST_F(BringUp, AfterTheWayOutNoThreadOfTheSystemRuns) {
    App_InitPlatform(640, 960);
    ASSERT_EQ(App_StartEngine(640, 960), 0);
    LocationService::LocationServiceStart();
    GuideControl::Instance();
    SimulatorGuide::Instance();
    PlatformLocation fix;
    fix.latitude = 39.91;
    fix.longitude = 116.32;
    fix.horizontalAccuracy = 10;
    RoadMatchingService::addGPSPos(fix);
    auto request = std::make_unique<BusSearchReqInfo>();
    request->m_strName = "郊游专线";
    request->m_srchType = kSrchBusRoute;
    request->m_page = SrchPageInfo{1, 10};
    SearchInside::Instance()->searchIF_search_type(std::move(request), kSrchBusRoute);
    accountwork::run([] {});
    ASSERT_TRUE(waitFor([] { return pellox::life::runningThreadIds().size() >= 8; }))
        << testing::PrintToString(pellox::life::runningThreads());
    const std::vector<int> ran = pellox::life::runningThreadIds();

    App_Shutdown();
    RoadMatchingService::addGPSPos(fix);
    EXPECT_TRUE(pellox::life::runningThreads().empty()) << testing::PrintToString(pellox::life::runningThreads());
    const std::vector<int> after = pellox::life::processThreadIds();
    for (int id : ran) EXPECT_EQ(std::count(after.begin(), after.end(), id), 0) << "thread " << id << " still runs";
}

}  // namespace
