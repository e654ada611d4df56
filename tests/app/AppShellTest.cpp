// The app shell headless: the loading screen's hand-over under each mix of pictures and
// engine timing, the first launch, and the passages to the background and back.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "AppShellCase.h"
#include "app/AppStartup.h"
#include "demo/HeadlessApp.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/os/UserNotice.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/sound/SoundManager.h"
#include "map/control/BMKMapControl.h"
#include "map/data/MapDataHooks.h"
#include "matching/location/LocationProvider.h"
#include "overlay/facade/MapInterface.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UseAndStudyManger.h"
#include "search/version/VersionUpdata.h"
#include "userdata/content/ContentService.h"
#include "userdata/account/AccountWork.h"
#include "userdata/content/UserRegister.h"
#include "userdata/sync/UserDataSend.h"

namespace appshell {
namespace {

// A gate the engine thread waits at until the case opens it.
class Gate {
  public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void pass() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

TEST_F(AppShell, WithoutPicturesTheMainMapFollowsTheEngineStart) {
    // Held: a quick engine would hand over while the launch settles.
    auto gate = std::make_shared<Gate>();
    Cell_Load::setEngineStartedGate([gate] { gate->pass(); });
    launch();
    EXPECT_FALSE(load_->logoview()->image().isNull()) << "the bundle's start picture, not a white screen";
    EXPECT_TRUE(load_->IsLogoEnd());
    EXPECT_FALSE(handedOver());
    gate->open();
    ASSERT_TRUE(waitForEngine());
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(MainMapScreen::made, 1);
    EXPECT_EQ(load_->handOvers(), 1);
    // What the screens ask of the map reaches the shared map's control.
    EXPECT_EQ(MapInterface::mapControl(), &BMKMapControl::Instance());
}

// A data folder that cannot be written keeps nothing: the user hears it at start, once, in
// words that fit the screen (the folder goes to the log).
TEST_F(AppShell, ADataFolderThatCannotBeWrittenIsSaidOnScreenOnce) {
    pellox::notice::resetForTest();
    // A bundle whose data folder would lie under a file.
    static const edbfixture::TempFolder blocked;  // outlives the engine that reads it
    const std::filesystem::path bundle = blocked.path() / "Pellox.app";
    std::filesystem::copy(processBundle(), bundle, std::filesystem::copy_options::recursive);
    std::ofstream(blocked.path() / "Documents") << "a file";
    pellox::foundation::setBundlePath(bundle.string());
    launch(false);  // with nothing to keep, the start may hand over at once
    const std::string said = kDataFolderUnwritableText;
    EXPECT_TRUE(harness_->waitUntil([&] { return harness_->findByText(said) != nullptr; }, kEngineWaitMs));
    EXPECT_EQ((std::vector<std::string>{said}), pellox::notice::said());
    EXPECT_FALSE(App_CheckDataFolder());
    EXPECT_EQ(1u, pellox::notice::said().size());
    EXPECT_TRUE(harness_->answer(0));
    EXPECT_EQ(nullptr, harness_->findByText(said));
    pellox::notice::resetForTest();
}

// Without a configuration nothing names the data folder: the user is told that, not of a
// folder with an empty name.
TEST_F(AppShell, AMissingConfigurationIsSaidAsSuch) {
    pellox::notice::resetForTest();
    static const edbfixture::TempFolder device;  // outlives the engine that reads it
    const std::filesystem::path bundle = device.path() / "Pellox.app";
    std::filesystem::copy(processBundle(), bundle, std::filesystem::copy_options::recursive);
    std::filesystem::remove(bundle / "PelloxConfig");
    pellox::foundation::setBundlePath(bundle.string());
    UPF_Config_Reset();  // as a process that never read one
    launch(false);
    EXPECT_TRUE(harness_->waitUntil([&] { return harness_->findByText(kNoDataFolderText) != nullptr; },
                                    kEngineWaitMs));
    EXPECT_EQ((std::vector<std::string>{kNoDataFolderText}), pellox::notice::said());
    EXPECT_TRUE(harness_->answer(0));
    pellox::notice::resetForTest();
}

// What the engine tells the user unasked shows in a dialog that stays until it is closed,
// above a dialog already up (the rating prompt), one notice after another.
TEST_F(AppShell, NoticesShowInDialogsAboveOthersUntilClosed) {
    pellox::notice::resetForTest();
    ASSERT_TRUE(launchToTheRatingPrompt());
    pellox::ui::ModalPanel* rating = harness_->topPanel();
    ASSERT_TRUE(rating);
    const std::string first = "设置文件已损坏，已另存备份并新建，各项设置已恢复默认";
    const std::string second = "登录记录文件已损坏，已另存备份并新建，请重新登录";
    pellox::notice::say(first);
    pellox::notice::say(second);
    harness_->settle();
    EXPECT_NE(nullptr, harness_->findByText(first));
    EXPECT_EQ(nullptr, harness_->findByText(second)) << "one at a time";
    EXPECT_EQ(nullptr, harness_->findByText("以后再说")) << "nothing shows through it";
    harness_->advance(120000);
    EXPECT_NE(nullptr, harness_->findByText(first)) << "it stays until closed";
    ASSERT_TRUE(harness_->answer(0));
    EXPECT_EQ(nullptr, harness_->findByText(first));
    EXPECT_NE(nullptr, harness_->findByText(second));
    ASSERT_TRUE(harness_->answer(0));
    EXPECT_EQ(rating, harness_->topPanel());
    EXPECT_NE(nullptr, harness_->findByText("以后再说"));
    ASSERT_TRUE(harness_->answer(0));
    pellox::notice::resetForTest();
}

// Without a reachable server the map stays empty where nothing was cached: the user is
// told so on screen once, not at every failed download.
TEST_F(AppShell, MapBlocksThatCannotBeDownloadedAreSaidOnceOnScreen) {
    launch();
    ASSERT_TRUE(waitForEngine());
    MapData_ReportDownloadFailed();
    harness_->settle();
    EXPECT_NE(harness_->findByText(kServerUnreachableText), nullptr);
    harness_->advance(10000);
    EXPECT_EQ(harness_->findByText(kServerUnreachableText), nullptr) << "the toast goes";
    MapData_ReportDownloadFailed();
    harness_->settle();
    EXPECT_EQ(harness_->findByText(kServerUnreachableText), nullptr) << "said once";
}

TEST_F(AppShell, TheAppraisalPromptOpensTheStoreReviewPage) {
    ASSERT_TRUE(launchToTheRatingPrompt());
    ASSERT_TRUE(harness_->answer(1));
    // A desktop has no store: the review page opens as a web page.
    const auto& opened = pellox::ui::PlatformServices::shared().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().rfind(UPF_Config_GetAppStoreURL(), 0), 0u) << opened.back();
    EXPECT_NE(opened.back().find("write-review"), std::string::npos) << opened.back();
}

TEST_F(AppShell, AnAdvertisementAloneShowsAtOnceAndHandsOverAfterItsTime) {
    storeAdvertisement(picture(), 2000);
    // The launch report sends the showings and clears the count as soon as the engine is up,
    // which a quick engine may be during the launch: the server takes none here.
    ASSERT_TRUE(server_.command({{"cmd", "status"}, {"code", "10100004"}, {"status", 500}, {"count", -1}})
                    .value("ok", false));
    struct Mend {
        const RefServerControl& server;
        ~Mend() { server.command({{"cmd", "clear"}}); }
    } mend{server_};
    launch();
    EXPECT_TRUE(load_->hasAdvImage());
    EXPECT_FALSE(load_->logoview()->image().isNull());
    EXPECT_EQ(advertisementCount(), 1);
    ASSERT_TRUE(waitForEngine());
    harness_->advance(1999);
    EXPECT_FALSE(handedOver());
    harness_->advance(1);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(MainMapScreen::made, 1);
}

TEST_F(AppShell, AnUndecodableAdvertisementOnlySkipsThatPicture) {
    storeAdvertisement("not a picture", 2000);
    launch();
    EXPECT_FALSE(load_->hasAdvImage());
    EXPECT_TRUE(load_->IsLogoEnd());
    ASSERT_TRUE(waitForEngine());
    EXPECT_TRUE(handedOver());
}

// The start picture's time below 1 ms is 3000 ms; the advertisement follows it, and the
// main thread is never blocked meanwhile (the engine's end is taken while it shows).
TEST_F(AppShell, StartPictureThenAdvertisementThenTheMainMap) {
    storeStartPicture(0);
    storeAdvertisement(picture(), 1000);
    launch();
    EXPECT_EQ(load_->iShowTime(), Cell_Load::kDefaultShowTimeMs);
    ASSERT_TRUE(load_->hasFeastImage());
    const pellox::ui::Image first = load_->logoview()->image();
    ASSERT_TRUE(waitForEngine());
    harness_->advance(2999);
    EXPECT_FALSE(load_->IsLogoEnd());
    harness_->advance(1);
    EXPECT_FALSE(handedOver());
    EXPECT_NE(load_->logoview()->image().data(), first.data());  // the advertisement now
    harness_->advance(1000);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(MainMapScreen::made, 1);
}

TEST_F(AppShell, AnEngineSlowerThanThePicturesHandsOverOnceWhenItEnds) {
    auto gate = std::make_shared<Gate>();
    Cell_Load::setEngineStartedGate([gate] { gate->pass(); });
    storeAdvertisement(picture(), 500);
    launch();
    harness_->advance(500);
    EXPECT_TRUE(load_->IsLogoEnd());
    EXPECT_FALSE(handedOver());
    gate->open();
    ASSERT_TRUE(waitForEngine());
    EXPECT_TRUE(handedOver());
    harness_->advance(5000);
    EXPECT_EQ(MainMapScreen::made, 1);
    EXPECT_EQ(load_->handOvers(), 1);
}

TEST_F(AppShell, TheFirstLaunchPutsTheTutorialOverTheMainMap) {
    EDBManger& settings = EDBManger::Instance();
    settings.edb_db_set_single_val_type(0, 12);
    settings.edb_db_set_single_val_type(7, 21);
    launch();
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(settings.edb_db_get_single_val(12), 98);
    EXPECT_EQ(settings.edb_db_get_single_val(21), 0);
    const auto& stack = app_->navigationController()->viewControllers();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_TRUE(dynamic_cast<MainMapScreen*>(stack[0].get()));
    EXPECT_TRUE(dynamic_cast<Cell_Spectaular_Study*>(stack[1].get()));
    EXPECT_FALSE(UseAndStudyManger::Instance().isShowPictr("Cell_Load"));
}

TEST_F(AppShell, BackgroundWithGpsOffStopsGpsAndPromptsUntilNoCallHoldsThem) {
    EDBManger::Instance().edb_db_set_single_val_type(1, 0);
    launch();
    ASSERT_TRUE(waitForEngine());
    pellox::location::LocationManager* gps = LocationProvider::GetInstance().locationManager();
    ASSERT_TRUE(gps);
    EXPECT_TRUE(gps->isUpdatingLocation());

    harness_->enterBackground();
    EXPECT_FALSE(gps->isUpdatingLocation());
    EXPECT_EQ(UILib_UIDef::getIsBackGroundState(), 0x10);
    EXPECT_EQ(UILib_UIDef::getIsInProsceniumState(), 1);
    tagSM_SoundData_t prompt{};
    ASSERT_EQ(SM_MakeSoundText(prompt.acText, "前方路口右转", 0), 0);
    EXPECT_NE(SM_PlaySound(&prompt), 0);  // refused
    ASSERT_TRUE(app_->coverView());
    EXPECT_EQ(app_->coverView()->superview(), &harness_->window());

    // A call begins meanwhile: its bit keeps prompts off after the return.
    UILib_UIDef::setIsBackGroundState(UILib_UIDef::getIsBackGroundState() | 0x1);
    harness_->enterForeground();
    EXPECT_TRUE(gps->isUpdatingLocation());
    EXPECT_EQ(UILib_UIDef::getIsBackGroundState(), 0x1);
    EXPECT_EQ(UILib_UIDef::getIsInProsceniumState(), 0);
    EXPECT_NE(SM_PlaySound(&prompt), 0);
    EXPECT_EQ(app_->coverView()->superview(), nullptr);

    // Without the call the next return lets prompts play.
    harness_->enterBackground();
    UILib_UIDef::setIsBackGroundState(UILib_UIDef::getIsBackGroundState() & ~0x1);
    harness_->enterForeground();
    EXPECT_EQ(UILib_UIDef::getIsBackGroundState(), 0);
    EXPECT_EQ(SM_PlaySound(&prompt), 0);
}

TEST_F(AppShell, ReturnWithoutASavedRunRemovesTheCoverAndShowsNoPictures) {
    storeStartPicture(800);
    storeAdvertisement(picture(), 600);
    launch();
    ASSERT_TRUE(waitForEngine());
    harness_->advance(1400);
    ASSERT_TRUE(handedOver());
    // The launch's report refreshes the advertisements from the server: ours again after it.
    UserRegister::Instance().joinReports();
    clearAdvertisements();
    storeAdvertisement(picture(), 600);
    const int shown = advertisementCount();
    EDBManger& settings = EDBManger::Instance();

    struct Case {
        int slot11;
        bool pictures;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.slot11);
        harness_->enterBackground();
        EDBManger::Instance().edb_db_set_single_val_type(c.slot11, 11);
        harness_->enterForeground();
        EXPECT_EQ(app_->coverView()->superview(), nullptr);
        if (!c.pictures) {
            EXPECT_TRUE(!app_->logImageView() || app_->logImageView()->superview() == nullptr);
            EXPECT_TRUE(!app_->advImageView() || app_->advImageView()->superview() == nullptr);
            EXPECT_EQ(advertisementCount(), shown);
            const int launches = settings.edb_db_get_single_val(EDBSettingSlot::Int::LaunchCount);
            harness_->advance(2000);
            EXPECT_EQ(settings.edb_db_get_single_val(EDBSettingSlot::Int::LaunchCount), launches);  // no report
            continue;
        }
        // The start picture, then the advertisement (counted once more), then neither.
        ASSERT_TRUE(app_->logImageView());
        EXPECT_EQ(app_->logImageView()->superview(), &harness_->window());
        harness_->advance(800);
        EXPECT_FALSE(app_->logImageView());
        ASSERT_TRUE(app_->advImageView());
        EXPECT_EQ(app_->advImageView()->superview(), &harness_->window());
        EXPECT_EQ(advertisementCount(), shown + 1);
        const int launches = settings.edb_db_get_single_val(EDBSettingSlot::Int::LaunchCount);
        harness_->advance(600);
        EXPECT_FALSE(app_->advImageView());
        // The run's report went out when the pictures ended.
        EXPECT_EQ(settings.edb_db_get_single_val(EDBSettingSlot::Int::UseRecordWaiting), 0);
        EXPECT_EQ(settings.edb_db_get_single_val(EDBSettingSlot::Int::LaunchCount), launches + 1);
    }
}

// The content services' reports name the app's version as the version check reads it
// from the bundle.
TEST_F(AppShell, TheContentServicesCarryTheVersionNameOfTheVersionCheck) {
    launch();
    ASSERT_TRUE(waitForEngine());
    ASSERT_NE(VersionUpdata::Instance(), nullptr);
    const std::string name = VersionUpdata::Instance()->GetVersionName();
    EXPECT_FALSE(name.empty()) << "the bundle's version file names none";
    EXPECT_EQ(pellox::content::contentLinks().versionName, name);
}

// A quick engine may hand over to the main map while a headless launch settles (a fresh
// data folder shows no start picture): the start still counts the loading screen that
// showed, and goes on from the main map. The engine is held back and let go inside the settle.
TEST_F(AppShell, AHeadlessStartTakesAHandOverWithinItsSettle) {
    Gate gate;
    Cell_Load::setEngineStartedGate([&gate] { gate.pass(); });
    demo::HeadlessApp app(false);
    pellox::foundation::performOnMainThread([&] {
        gate.open();
        pellox::foundation::waitOnMainUntil([&] { return app.mainMapBelow(); }, kEngineWaitMs);
    });
    ASSERT_TRUE(app.launch()) << app.stack();
    EXPECT_TRUE(app.mainMapBelow()) << "the hand-over came inside the launch's settle";
    EXPECT_TRUE(app.loadingScreen()) << "the loading screen that showed first";
    std::string why;
    EXPECT_TRUE(app.reachMainMap(kEngineWaitMs, 30000, &why)) << why;
    app.close();
}

// A "signed in elsewhere" answer just before the network stops: the account work shows its
// dialog on the main thread and waits there, while the way out drains the account work on
// the main thread. The way out ends all the same, and the notice the dialog did not show is
// kept, as when no screen listens.
TEST_F(AppShell, TheWayOutEndsWhileAccountWorkWaitsOnTheMainThread) {
    launch();
    ASSERT_TRUE(waitForEngine());
    harness_->settle();
    std::weak_ptr<pellox::ui::ViewController> shown = app_->navigationController()->topViewController()->weak_from_this();
    std::atomic<bool> calling{false};
    accountwork::run([&] {
        calling = true;
        Cell::showUserUnlineHintFor(shown);
    });
    // In its call once the dialog is queued; the main thread runs nothing meanwhile.
    while (!calling || pellox::foundation::pendingMainQueue() == 0) std::this_thread::yield();
    App_Shutdown();  // drains the account work
    EXPECT_EQ(accountwork::running(), 0);
    EXPECT_EQ(UserDataSend::Instance().takeUntold(), std::optional<bool>(false));
}

}  // namespace
}  // namespace appshell
