/*
 * Builds the window and its screen stack at launch, carries the app into the background and back,
 * and takes everything down in a fixed order at the end. Going to the background lays a cover over
 * the window and prepares up to two pictures; coming back lifts the cover and shows them in turn,
 * each ended by the same one-shot timer. Both passages read the background setting to choose
 * between stopping GPS and prompts at once and letting a GPS timer decide. State bits in
 * UILib_UIDef carry that choice from one passage to the next.
 */
#include "app/TarvaneAppDelegate.h"

#include <cstdio>

#include "app/AppImages.h"
#include "app/AppStartup.h"
#include "app/Cell_Load.h"
#include "app/PhoneIF.h"
#include "engine/os/UserNotice.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/sound/SoundManager.h"
#include "map/prefetch/MapDataPrefetchMng.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "screens/framework/Cell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "screens/widgets/NoticeDialogs.h"
#include "search/codetables/UIStartLog.h"
#include "search/version/VersionUpdata.h"
#include "userdata/content/Advertisement.h"
#include "userdata/content/UserRegister.h"

namespace {

namespace Slot = EDBSettingSlot;

// Bits of the background state. Entering the background adds 0x10 when it stops GPS and prompts;
// 0x1 is kept on return and holds the prompts off.
constexpr int kBackgroundStopped = 0x10;
constexpr int kBackgroundCall = 0x1;
// Bits of the location state: 2 starts the GPS timer on entering the background, 4 makes the
// return start GPS again.
constexpr int kLocationPoorFix = 2;
constexpr int kLocationStoppedByTimer = 4;

// Null when no advertisement id is stored. The record is looked up afresh on each call, so callers
// work on what the database holds now.
std::unique_ptr<AdvertisementInfo> currentAdvertisement() {
    const auto id = EDBManger::Instance().edb_db_get_single_val_str(Slot::Str::StartupAdId);
    return id ? AdvertisementEDB::Instance().db_AdvertisementEDB_get_one_allInfo(*id) : nullptr;
}

// Reuses the view it is given, so only its picture changes; a new one takes the window's present
// frame.
std::shared_ptr<pellox::ui::ImageView> windowSizedView(std::shared_ptr<pellox::ui::ImageView> view,
                                                       const pellox::ui::Window& window) {
    return view ? view : std::make_shared<pellox::ui::ImageView>(window.frame());
}

}  // namespace

TarvaneAppDelegate::TarvaneAppDelegate(std::shared_ptr<pellox::ui::Window> window)
    : m_window(std::move(window)) {}

TarvaneAppDelegate::~TarvaneAppDelegate() {
    pellox::notice::setHandler(nullptr);
    // The timer's callbacks hold a bare this, so it must not outlive the delegate.
    m_timer.invalidate();
    if (m_window) m_window->setRootViewController(nullptr);
}

bool TarvaneAppDelegate::application_didFinishLaunchingWithOptions() {
    // What the engine must tell the user shows in a dialog over whatever screen is up,
    // until the user closes it.
    pellox::notice::setHandler([](const std::string& text) {
        // The text is captured by value: the block may run after the handler has returned and its
        // reference is gone.
        pellox::foundation::performOnMainThread([text] { NoticeDialogs::Instance().show(text); });
    });
    // Made here: the window needs the running application.
    if (!m_window) m_window = std::make_shared<pellox::ui::Window>();
    m_navigationController = std::make_shared<UINavi>(std::make_shared<Cell_Load>());
    m_window->setRootViewController(m_navigationController);
    m_window->makeKeyAndVisible();
    // The store's review page opens from the screens' appraisal prompt.
    Cell::setAppraisePageOpener([] { PhoneIF::GetInstance()->openAppstoreAppraise(); });
    // No sharing or usage-statistics package is provided.
    return true;
}

void TarvaneAppDelegate::applicationWillTerminate() {
    // Later calls do nothing, so several ways out may each call this.
    if (m_terminated) return;
    m_terminated = true;
    m_timer.invalidate();
    // A start still under way ends first: the shutdown stops what it started.
    if (m_navigationController)
        for (const auto& screen : m_navigationController->viewControllers())
            if (auto* load = dynamic_cast<Cell_Load*>(screen.get())) load->waitForEngineStart();
    // The screens go before the modules they call into; what they queued on the way runs now.
    if (m_window) m_window->setRootViewController(nullptr);
    // The window has let go of the stack above; this drops the delegate's own hold on it.
    m_navigationController.reset();
    pellox::foundation::settleMainQueue();
    m_window.reset();
    App_Shutdown();
}

void TarvaneAppDelegate::applicationDidEnterBackground() {
    MapInterface::clearViewMemoryCache();
    MapInterface::pauseMap();
    MapDataPrefetchMng::Instance().onScreenStatusChanged(false);
    // The cover goes up before the pictures are loaded. It stays on the window until doShowImage
    // takes it off.
    addImage();
    doStartLogAndAdvImage();
    RoadMatchingService::setScreenState(0);
    LocationProvider& location = LocationProvider::GetInstance();
    if (location.getLocationStatus() == GpsLocationStatus::kOff) UserRegister::Instance().saveUseTime();
    if (EDBManger::Instance().edb_db_get_single_val(Slot::Int::BackgroundNaviOff) == 1) {
        location.StopGPS();
        SM_Enable(0);
        UILib_UIDef::setIsBackGroundState(UILib_UIDef::getIsBackGroundState() | kBackgroundStopped);
        UserRegister::Instance().saveUseTime();
    } else if (UILib_UIDef::getIsCellLoaction() & kLocationPoorFix) {
        // GPS keeps running here; only a poor fix (bit 2) starts the timer that the return stops
        // again.
        location.startGPStimer();
    }
    UILib_UIDef::setIsInProsceniumState(1);
    App_EnterBackground();
}

void TarvaneAppDelegate::applicationWillEnterForeground() {
    MapInterface::resumeMap();
    MapDataPrefetchMng::Instance().onScreenStatusChanged(true);
    doShowImage();
    RoadMatchingService::setScreenState(1);
    UILib_UIDef::setIsInProsceniumState(0);
    VersionUpdata::Instance()->checkVersionFromServiceSync(true);
    LocationProvider& location = LocationProvider::GetInstance();
    if (EDBManger::Instance().edb_db_get_single_val(Slot::Int::BackgroundNaviOff) == 1) {
        location.StartGPS();
        // Only the call bit survives: 0x11 becomes 0x1 and the prompts stay off, while 0x10
        // becomes 0 and they are enabled.
        const int held = UILib_UIDef::getIsBackGroundState() & kBackgroundCall;
        UILib_UIDef::setIsBackGroundState(held);
        if (held == 0) SM_Enable(1);
    } else {
        location.stopGPSTimer();
        const int bits = UILib_UIDef::getIsCellLoaction();
        // The bit is cleared once GPS runs again, so 6 becomes 2 and the next return does not
        // start it a second time.
        if (bits & kLocationStoppedByTimer) {
            location.StartGPS();
            UILib_UIDef::setIsCellLoaction(bits & ~kLocationStoppedByTimer);
        }
    }
}

bool TarvaneAppDelegate::application_handleOpenURL(const std::string& url) {
    const size_t colon = url.find(':');
    std::printf("[App] open URL scheme %s\n", colon == std::string::npos ? "" : url.substr(0, colon).c_str());
    const size_t query = url.find('?');
    if (query != std::string::npos) {
        size_t from = query + 1;
        // Splits at each '&': "a=1&b=2" prints two parts. The start may equal the length, where
        // substr gives an empty string, so a bare '?' prints one empty part; after the last part
        // it lies past the length and the loop ends.
        while (from <= url.size()) {
            const size_t amp = url.find('&', from);
            const size_t end = amp == std::string::npos ? url.size() : amp;
            std::printf("[App] query part %s\n", url.substr(from, end - from).c_str());
            from = end + 1;
        }
    }
    return false;
}

void TarvaneAppDelegate::addImage() {
    // The cover is made on first use and kept, so later passages only add it to the window again.
    if (!m_DefutView) {
        m_DefutView = std::make_shared<pellox::ui::ImageView>(m_window->frame());
        m_DefutView->setName("m_DefutView");
        m_DefutView->setImage(UILib_Common::Instance().initWithContentsOfResolutionIndependentFile("Default.png"));
    }
    m_window->addSubview(m_DefutView);
}

void TarvaneAppDelegate::doStartLogAndAdvImage() {
    if (auto adv = currentAdvertisement()) {
        m_advShowTime = adv->showTime;
        m_advImageView = windowSizedView(m_advImageView, *m_window);
        m_advImageView->setName("m_advImageView");
        m_advImageView->setImage(App_ImageFromBytes(adv->imageData));
    } else {
        // Only the view is dropped and the show time keeps its old value, which is why the code
        // showing the picture tests both.
        m_advImageView.reset();
    }
    StartLogRecord record;
    if (const auto path = UIStartLog::Instance()->getCurShowPicture(&record)) {
        m_logShowTime = record.showtime;
        m_logImgeView = windowSizedView(m_logImgeView, *m_window);
        m_logImgeView->setName("m_logImgeView");
        m_logImgeView->setImage(pellox::ui::Image::fromFile(*path));
    } else {
        m_logImgeView.reset();
    }
}

void TarvaneAppDelegate::doShowImage() {
    const int lastRunSaved = EDBManger::Instance().edb_db_get_single_val(Slot::Int::UseRecordWaiting);
    if (m_DefutView) m_DefutView->removeFromSuperview();
    // With no use record waiting, neither pictures nor the run report follow; the cover is already
    // off by then.
    if (lastRunSaved == 0) return;
    if (m_logShowTime >= 1 && m_logImgeView) {
        m_window->addSubview(m_logImgeView);
        // Show times are in milliseconds and the timer takes seconds; dividing by 1000.0 keeps the
        // fraction, so 2500 gives 2.5.
        m_timer = pellox::foundation::Timer::scheduledTimer(m_logShowTime / 1000.0, false,
                                                            [this] { dealShowAdvTimer(); });
        return;
    }
    if (m_advShowTime > 0 && m_advImageView) {
        showAdvertisement();
        return;
    }
    // Each path past the check above ends in this report once: here without pictures, otherwise
    // after the last one.
    UserRegister::Instance().sendAppRunInf(false);
}

void TarvaneAppDelegate::showAdvertisement() {
    // Counts the showing on a freshly read record. If that is gone by now, the picture prepared
    // earlier still shows, uncounted.
    if (auto adv = currentAdvertisement()) {
        ++adv->count;
        AdvertisementEDB::Instance().db_AdvertisementEDB_updatCount(*adv);
    }
    m_window->addSubview(m_advImageView);
    m_timer = pellox::foundation::Timer::scheduledTimer(m_advShowTime / 1000.0, false, [this] { dealShowLogTimer(); });
}

// Runs when the first picture's time is up, and passes on to the advertisement if one was
// prepared.
void TarvaneAppDelegate::dealShowAdvTimer() {
    if (m_logImgeView) m_logImgeView->removeFromSuperview();
    m_logImgeView.reset();
    if (m_advShowTime > 0 && m_advImageView) {
        showAdvertisement();
        return;
    }
    UserRegister::Instance().sendAppRunInf(false);
}

// Ends the advertisement and with it the chain, so the report goes out now.
void TarvaneAppDelegate::dealShowLogTimer() {
    if (m_advImageView) m_advImageView->removeFromSuperview();
    m_advImageView.reset();
    UserRegister::Instance().sendAppRunInf(false);
}
