/*
 * Brings the app up for each case and takes it down again, with steps to store pictures beforehand
 * and to follow the launch to the main map. SetUp resets stores and settings that belong to the
 * process, so whatever a case wants different has to be written after SetUp and before launch().
 * launch() fills harness_, app_ and load_, which waitForEngine() and handedOver() then read
 * unchecked. TearDown releases those three, while the copied bundle carries over to the next case.
 */
#include "AppShellCase.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/AppStartup.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "engine/settings/EDBManger.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_UIDef.h"
#include "search/codetables/CodeTableStore.h"
#include "search/codetables/UIStartLog.h"
#include "userdata/content/Advertisement.h"

namespace fs = std::filesystem;

namespace appshell {
namespace {

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const fs::path& AppShell::processBundle() {
    // The copy is made once, at the first call; the static folder keeps it on disk for later
    // cases. PELLOX_BUNDLE must be set by then.
    static const fs::path bundle = [] {
        static edbfixture::TempFolder folder;
        fs::path b = folder.path() / "Pellox.app";
        fs::copy(std::getenv("PELLOX_BUNDLE"), b, fs::copy_options::recursive);
        return b;
    }();
    return bundle;
}

void AppShell::SetUp() {
    ASSERT_TRUE(server_.ready());
    const fs::path& bundle = processBundle();
    // Overwrites because the shared bundle still holds the previous case's configuration; it has
    // to be in place before App_LoadConfig is given the bundle.
    fs::copy_file(server_.clientConfig(), bundle / "PelloxConfig", fs::copy_options::overwrite_existing);
    setenv("PELLOX_AUDIO_DIR", (bundle.parent_path() / "audio").c_str(), 1);
    pellox::foundation::setBundlePath(bundle.string());
    UPF_Config_Reset();
    App_LoadConfig(bundle.c_str());
    CellFactory::Instance().registerCell<MainMapScreen>("Cell_Map_FU_Normal");
    MainMapScreen::made = 0;
    clearAdvertisements();
    // Not the first launch, no advertisement, no start picture, unless a case says so.
    EDBManger& settings = EDBManger::Instance();
    // The value comes first, the slot second: slot 12 gets 98, which a first launch also leaves
    // there after starting from 0.
    settings.edb_db_set_single_val_type(98, 12);
    settings.edb_db_set_single_str_val_type("", 0);
    settings.edb_db_set_single_val_type(0, 0);
    UIStartLog::Instance()->deleteStartLogTable();
    UILib_UIDef::setIsBackGroundState(0);
    UILib_UIDef::setIsCellLoaction(0);
}

void AppShell::TearDown() {
    // The engine's start ends before the harness resets the application it was started from.
    if (load_) load_->waitForEngineStart();
    harness_.reset();
    load_.reset();
    // The gate is static: left set, it would hold up the next case's engine start.
    Cell_Load::setEngineStartedGate(nullptr);
    app_.reset();
    App_Shutdown();
    EDB_SetListener(nullptr, nullptr);
    pellox::foundation::settleMainQueue();
    CellFactory::Instance().remove("Cell_Map_FU_Normal");
}

void AppShell::clearAdvertisements() {
    AdvertisementEDB& ads = AdvertisementEDB::Instance();
    // The count is read once, so the loop ends after that many deletes even if one removes
    // nothing.
    for (int left = ads.db_AdvertisementEDB_cnt(); left > 0; --left) ads.db_AdvertisementEDB_delete();
}

void AppShell::storeAdvertisement(const std::string& imageData, double showTimeMs) {
    AdvertisementInfo ad;
    ad.ID = kAdId;
    ad.title = "ad";
    ad.imageData = imageData;
    ad.showTime = showTimeMs;
    AdvertisementEDB::Instance().db_AdvertisementEDB_insert_data(ad);
    EDBManger::Instance().edb_db_set_single_str_val_type(kAdId, 0);
}

// A stored advertisement not shown yet gives 0, a missing one -1.
int AppShell::advertisementCount() {
    auto ad = AdvertisementEDB::Instance().db_AdvertisementEDB_get_one_allInfo(kAdId);
    return ad ? ad->count : -1;
}

void AppShell::storeStartPicture(int showTimeMs) {
    UIStartLog& log = *UIStartLog::Instance();
    // As a download leaves it: the user copy with its version table and the picture's row.
    ASSERT_EQ(CodeTableStore::Instance().openUser(), 0);
    log.cache_version_tbl();
    log.cache_create_startlog_tbl();
    StartLog_Info info;
    info.beginTime = 0;
    info.finishTime = 4e9;
    info.showTime = showTimeMs;
    ASSERT_TRUE(log.insert_data(info));
    // The user copy's version above the packaged one makes the picture current.
    VersionCityRow pak;
    log.get_version_data_data(kVersionKeyStartPicture, &pak);
    VersionCityRow edb;
    // An earlier case may have left a version row, which is then updated instead of inserted. With
    // a packaged version of 3, both ways write 4.
    if (log.get_version_dataOfEDB_data(kVersionKeyStartPicture, &edb) == 0 && edb.version > 0)
        log.updata_version_data_version(kVersionKeyStartPicture, pak.version + 1);
    else
        log.insert_version_data_version_table(kVersionKeyStartPicture, pak.version + 1, "startlog");
    // A different file from the one picture() returns, so a case can tell the start picture from
    // the advertisement.
    fs::copy_file(processBundle() / "study_load_1@2x.png", CodeTableStore::Instance().dataFolder() + UIStartLog::kPictureName,
                  fs::copy_options::overwrite_existing);
    log.init();  // takes the user copy up
    ASSERT_TRUE(log.getCurShowPicture(nullptr).has_value());
}

std::string AppShell::picture() {
    return fileBytes(processBundle() / "study_load_2@2x.png");
}

void AppShell::launch(bool loadingFirst) {
    harness_ = std::make_unique<pellox::test::UiHarness>();
    auto window = std::static_pointer_cast<pellox::ui::Window>(harness_->window().shared_from_this());
    app_ = std::make_unique<TarvaneAppDelegate>(window);
    // The application is given a bare pointer, so app_ must outlive its use there; TearDown resets
    // harness_ first.
    pellox::ui::Application::shared().setDelegate(app_.get());
    ASSERT_TRUE(app_->application_didFinishLaunchingWithOptions());
    // Taken before the main queue runs: a quick engine may hand over to the main map while
    // the launch settles.
    const auto& stack = app_->navigationController()->viewControllers();
    ASSERT_EQ(stack.size(), 1u);
    // Null if another screen is in front; a launch(false) case should then wait through harness_,
    // not waitForEngine().
    load_ = std::dynamic_pointer_cast<Cell_Load>(stack.front());
    if (loadingFirst) {
        ASSERT_TRUE(load_);
    }
    harness_->settle();
}

// Looks at the bottom of the stack, not the top, as the tutorial may lie over the main map.
bool AppShell::handedOver() const {
    const auto& stack = app_->navigationController()->viewControllers();
    return !stack.empty() && dynamic_cast<MainMapScreen*>(stack.front().get()) != nullptr;
}

// True means the engine has ended, not that the map is up: a 2000 ms advertisement still delays
// the hand-over until its time has passed.
bool AppShell::waitForEngine() {
    return harness_->waitUntil([this] { return load_->IsEngineStartUpEnd(); }, kEngineWaitMs);
}

// Relies on no pictures being stored, so that the map is in front once the engine ends. The
// navigation stack owns the returned screen.
MainMapScreen* AppShell::launchToTheRatingPrompt() {
    launch();
    if (!waitForEngine()) return nullptr;
    auto* map = dynamic_cast<MainMapScreen*>(app_->navigationController()->viewControllers().front().get());
    if (!map) return nullptr;
    map->creatDialog_message_title_type(0, "", "", kDialogAppraise);
    harness_->settle();
    return map;
}

}  // namespace appshell
