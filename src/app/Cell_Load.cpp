/*
 * Runs the loading screen as two strands that meet on the main thread: the pictures, timed one
 * after the other, and the engine bring-up on its own thread. Each strand sets its flag,
 * m_IsLogoEnd or m_IsEngineStartUpEnd, and calls startUI if the other flag is already set, so
 * whichever ends last does the hand-over. The engine thread leaves both flags alone and posts its
 * end to the main thread, which is why they need no lock. viewDidLoad has to come before
 * viewDidAppear, since it loads the configuration and sets the pictures and their times.
 */
#include "app/Cell_Load.h"

#include <algorithm>
#include <mutex>

#include "app/AppContent.h"
#include "app/AppImages.h"
#include "app/AppStartup.h"
#include "app/PhoneIF.h"
#include "engine/geo/SysFlags.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/area/AreaGuide.h"
#include "matching/location/LocationProvider.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/life/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/framework/UseAndStudyManger.h"
#include "search/codetables/UIStartLog.h"
#include "userdata/content/Advertisement.h"
#include "userdata/layers/UserDataMapSource.h"

namespace {

// The system this stands in for reports itself as this version.
constexpr float kOsVersion = 6.0f;
namespace Slot = EDBSettingSlot;

// Guards the gate below, which one thread may set while the engine thread copies it.
std::mutex gateLock;
std::function<void()> engineStartedGate;

struct PixelSize {
    int32_t width, height;
};

// Turns the frame from points into whole pixels: 320 by 480 points at scale 2 give 640 by 960. The
// cast cuts off a fraction.
PixelSize screenPixels() {
    const pellox::ui::Rect frame = pellox::ui::Screen::applicationFrame();
    const double scale = pellox::ui::Screen::scale();
    return {static_cast<int32_t>(frame.size.width * scale), static_cast<int32_t>(frame.size.height * scale)};
}

}  // namespace

Cell_Load::Cell_Load() {
    m_IsEngineStartUpEnd = false;
    m_IsLogoEnd = false;
}

Cell_Load::~Cell_Load() {
    // The engine thread only posts back; it is waited for, never left running on a dead screen.
    waitForEngineStart();
}

void Cell_Load::waitForEngineStart() {
    // With no thread begun, or one already joined, this returns at once, so the way out and the
    // destructor may both call it.
    if (m_engineThread.joinable()) m_engineThread.join();
}

void Cell_Load::setEngineStartedGate(std::function<void()> gate) {
    std::lock_guard lock(gateLock);
    engineStartedGate = std::move(gate);
}

void Cell_Load::loadView() {
    ViewController::loadView();
    m_logoview = std::make_shared<pellox::ui::ImageView>(view()->bounds());
    m_logoview->setName("logoview");
    // The bundle's start picture shows until a downloaded one replaces it.
    m_logoview->setImage(UILib_Common::Instance().getIPhone5UIImageObject("Default.png"));
    m_logoview->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    view()->addSubview(m_logoview);
}

void Cell_Load::viewDidLoad() {
    m_IsNeedSleep = false;
    const PixelSize px = screenPixels();
    Sys_SetIOS6OrLater(kOsVersion >= 6.0f);
    const pellox::ui::Size mode = pellox::ui::Screen::currentModeSize();
    // Only this exact mode counts; a larger screen leaves the flag false.
    Sys_SetIPhone5(mode.width == 640 && mode.height == 1136);
    Sys_SetOSVersion(kOsVersion);
    App_InitPlatform(px.width, px.height);

    // The settings are read after App_InitPlatform, which loads the configuration that names the
    // data folder.
    EDBManger& settings = EDBManger::Instance();
    if (const auto advId = settings.edb_db_get_single_val_str(Slot::Str::StartupAdId)) {
        if (auto adv = AdvertisementEDB::Instance().db_AdvertisementEDB_get_one_allInfo(*advId)) {
            m_advImage = App_ImageFromBytes(adv->imageData);
            m_iShowADVTime = adv->showTime;
            ++adv->count;
            AdvertisementEDB::Instance().db_AdvertisementEDB_updatCount(*adv);
        }
    }

    StartLogRecord record;
    if (const auto path = UIStartLog::Instance()->getCurShowPicture(&record)) {
        // A stored time below 1 counts as none: 0 becomes 3000 ms, while 1500 stays 1500.
        m_iShowTime = record.showtime < 1 ? kDefaultShowTimeMs : record.showtime;
        m_IsNeedSleep = true;
        m_feastImage = pellox::ui::Image::fromFile(*path);
        m_logoview->setImage(m_feastImage);
    }
}

void Cell_Load::viewWillAppear(bool /*animated*/) {
    if (pellox::ui::NavigationController* navi = navigationController()) navi->setNavigationBarHidden(true);
}

void Cell_Load::viewDidAppear(bool /*animated*/) {
    const PixelSize px = screenPixels();
    auto& clock = pellox::foundation::UiClock::shared();
    const int64_t before = clock.nowMs();
    m_engineThread = pellox::life::startThread("engine-start", [this, px] { startEngine(px.width, px.height); });
    // The time spent starting the thread is taken off the picture's: 3000 ms less 40 leaves a
    // timer of 2.96 s. The max below keeps the delay from going negative.
    const int64_t took = clock.nowMs() - before;
    // Waits out the start picture on a timer: the main thread stays free to paint.
    if (m_iShowTime > 0 && !m_feastImage.isNull()) {
        // The timer holds the screen weakly, so it neither keeps it alive nor touches it once it
        // is gone.
        std::weak_ptr<ViewController> self = weak_from_this();
        m_timer = pellox::foundation::Timer::scheduledTimer(
            static_cast<double>(std::max<int64_t>(m_iShowTime - took, 0)) / 1000.0, false, [self] {
                if (auto cell = std::static_pointer_cast<Cell_Load>(self.lock())) cell->startPictureEnded();
            });
        return;
    }
    // With no start picture to wait for, the advertisement's turn comes at once.
    startPictureEnded();
}

void Cell_Load::startPictureEnded() {
    // Needs both a positive time and a decoded picture; otherwise the pictures count as ended
    // right here. The time is in milliseconds, so 2500 gives a timer of 2.5 s.
    if (m_iShowADVTime > 0 && !m_advImage.isNull()) {
        m_logoview->setImage(m_advImage);
        std::weak_ptr<ViewController> self = weak_from_this();
        m_timer = pellox::foundation::Timer::scheduledTimer(m_iShowADVTime / 1000.0, false, [self] {
            if (auto cell = std::static_pointer_cast<Cell_Load>(self.lock())) cell->goToFuTime();
        });
        return;
    }
    m_IsLogoEnd = true;
    if (m_IsEngineStartUpEnd) startUI();
}

void Cell_Load::startEngine(int32_t widthPx, int32_t heightPx) {
    // The data versions are compared inside the bring-up, before any store is in use.
    App_StartEngine(widthPx, heightPx);
    std::function<void()> gate;
    {
        // The gate is copied under the lock and run outside it, so one that blocks does not also
        // block setEngineStartedGate.
        std::lock_guard lock(gateLock);
        gate = engineStartedGate;
    }
    if (gate) gate();
    // The destructor's join keeps this object valid for the thread itself, but the posted block
    // may run after the screen is gone and so carries a weak pointer.
    std::weak_ptr<ViewController> self = weak_from_this();
    pellox::foundation::performOnMainThread([self] {
        if (auto cell = std::static_pointer_cast<Cell_Load>(self.lock())) cell->engineStartUpend();
    });
}

void Cell_Load::engineStartUpend() {
    LocationProvider& location = LocationProvider::GetInstance();
    location.Init();
    location.StartGPS();
    location.StartGyro();
    // The first automatic version check was already let run by the bring-up.
    LocationService::LocationServiceStart();
    initEDB();
    // The launch report and the first fetch of pushed messages.
    App_StartContentServices();
    EDBManger& settings = EDBManger::Instance();
    // The marker is stored only in the first-launch branch, so later launches pass false. The
    // setter takes the value first and the slot second.
    if (settings.edb_db_get_single_val(Slot::Int::FirstLaunchDone) == Slot::Int::FirstLaunchDoneValue) {
        UseAndStudyManger::Instance().dealUpDataUseAndStudy(false);
    } else {
        UseAndStudyManger::Instance().dealUpDataUseAndStudy(true);
        settings.edb_db_set_single_val_type(Slot::Int::FirstLaunchDoneValue, Slot::Int::FirstLaunchDone);
        settings.edb_db_set_single_val_type(0, Slot::Int::LaunchCount);
    }
    // The map's user-data layers and lists read the stores opened above.
    UserDataMapSource::attach();
    App_AttachMap();
    m_IsEngineStartUpEnd = true;
    // If a picture is still showing, nothing happens yet: the end of its timer finds the flag set
    // and hands over.
    if (m_IsLogoEnd) startUI();
}

void Cell_Load::goToFuTime() {
    m_IsLogoEnd = true;
    if (m_IsEngineStartUpEnd) startUI();
}

void Cell_Load::startUI() {
    // The old count is tested, so the first call sees 0 and goes on, and later ones only raise the
    // count.
    if (m_handOvers++ > 0) return;
    pellox::ui::NavigationController* navi = navigationController();
    if (!navi) return;
    pellox::ui::NavigationController::Stack stack;
    // The map goes in first and lies at the bottom; a study screen that is due covers it.
    if (auto map = CellFactory::Instance().makeCell("Cell_Map_FU_Normal")) stack.push_back(map);
    if (auto study = Cell_Spectaular_Study::studyCellDueFor(UseAndStudyManger::Instance(), "Cell_Load"))
        stack.push_back(study);
    // Without a main map (its screens not linked) the loading screen stays rather than an empty stack.
    if (stack.empty()) return;
    // The stack change releases this screen; it stays alive until the change is done.
    auto keep = shared_from_this();
    navi->setViewControllers_animated(std::move(stack), false);
}

void Cell_Load::initEDB() {
    // The sense is turned round for the phone: a nonzero setting passes flag 0, and zero passes 1.
    const bool autoOff = EDBManger::Instance().edb_db_get_single_val(Slot::Int::AutoScreenOff) != 0;
    PhoneIF::GetInstance()->SetScreenSaveFlag(autoOff ? 0 : 1);
}
