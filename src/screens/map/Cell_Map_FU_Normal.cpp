#include "screens/map/Cell_Map_FU_Normal.h"

#include <atomic>

#include "engine/geo/GeoRect.h"
#include "engine/settings/EDBManger.h"
#include "guide/events/RGDelegate.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Toolbar.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/MapEeyeIcon.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/map/MapUnreadBar.h"
#include "screens/widgets/MediaVoice.h"
#include "screens/widgets/UIToast.h"
#include "search/version/VersionUpdata.h"
#include "userdata/account/AccountWork.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/migrate/ConvertData.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"

using namespace pellox::ui;

namespace {

// Set by the first appearance of any main map; the login runs once per process.
std::atomic<bool> g_autoLoginStarted{false};

std::function<void()>& phoneWatcherStarter() {
    static std::function<void()> starter;
    return starter;
}

constexpr double kLowVolume = 0.3;

}  // namespace

Cell_Map_FU_Normal::Cell_Map_FU_Normal() = default;

Cell_Map_FU_Normal::~Cell_Map_FU_Normal() {
    if (volumeDialog) volumeDialog->setHintDialogDelegate(nullptr);
}

void Cell_Map_FU_Normal::setPhoneWatcherStarter(std::function<void()> starter) {
    phoneWatcherStarter() = std::move(starter);
}

void Cell_Map_FU_Normal::resetAutoLoginForTest() { g_autoLoginStarted = false; }
bool Cell_Map_FU_Normal::autoLoginStarted() { return g_autoLoginStarted; }

// --- life cycle --------------------------------------------------------------------------

void Cell_Map_FU_Normal::loadView() { setView(std::make_shared<View>(Rect(0, 0, 320, 460))); }

void Cell_Map_FU_Normal::viewDidLoad() {
    Cell_MapBase::viewDidLoad();

    m_carSpeedView = std::make_shared<View>(Rect(240, 50, 74, 30));
    m_carSpeedView->setName("m_carSpeedView");
    m_carSpeedView->setBackgroundColor(Color{0, 0, 0, 0.6f});
    m_carSpeedLabel = std::make_shared<Label>(Rect(0, 0, 74, 30));
    m_carSpeedLabel->setName("m_carSpeedLabel");
    m_carSpeedLabel->setTextColor(whiteColor());
    m_carSpeedLabel->setTextAlignment(TextAlignment::Center);
    m_carSpeedLabel->setText("0km/h");
    m_carSpeedView->addSubview(m_carSpeedLabel);
    auto speedTap = std::make_shared<Button>(m_carSpeedView->bounds());
    speedTap->setName("speedBoardBtn");
    speedTap->addTarget(ControlEvent::TouchUpInside, [this] { goToSpeedCell(); });
    m_carSpeedView->addSubview(speedTap);
    view()->addSubview(m_carSpeedView);
    // Matched positions reach the board from the loading of the view on.
    m_speedBoard = MapSpeedBoard::make(m_carSpeedLabel);
    m_speedBoard->attach();

    m_guideEyeeBtn = std::make_shared<Button>(Rect(266, 90, 44, 44));
    m_guideEyeeBtn->setName("m_guideEyeeBtn");
    m_guideEyeeBtn->setHidden(true);
    view()->addSubview(m_guideEyeeBtn);

    m_sysMessage = MapUnreadBarView::make(*view(), [this] { dealSysMessage(); });

    m_toolbar = addMapToolbar();
    m_opinionItem = std::make_shared<BarButtonItem>("反馈", BarButtonItemStyle::Plain, [this] { dealFourBar(); });
    setToolbarItems();

    showVolumeHintIfLow();
}

void Cell_Map_FU_Normal::setToolbarItems() { m_toolbar->setItems_animated(mapToolbarItems(m_opinionItem), false); }

void Cell_Map_FU_Normal::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    RGDelegate::Instance().setRGDelegate(this);
    PushServerMessageManger::Instance().setPushServerMessageDelegate(this);
}

void Cell_Map_FU_Normal::deallocDelegate() {
    RGDelegate::Instance().deallocRGDelegate(this);
    PushServerMessageManger::Instance().deallocPushServerMessageDelegate(this);
    if (m_speedBoard) m_speedBoard->detach();
    Cell_MapBase::deallocDelegate();
}

void Cell_Map_FU_Normal::bindME() {
    SubscribeEvent_usEventID(EVENT_ID_GPS_CHANGED, [this](const auto&) { gpsChanged(); });
    SubscribeEvent_usEventID(EVENT_ID_EEYE_CHANGED, [this](const auto&) { setGuideEyeeImage(); });
    Cell_MapBase::bindME();
}

void Cell_Map_FU_Normal::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    m_carSpeedView->setHidden(!UILib_UIDef::getIsShowSpeedBoard());
    setGuideEyeeImage();
    dealPushSysMessage(MapUnreadBar::readUnreadCount());
}

void Cell_Map_FU_Normal::willJustAppear() { loadMainMapInfo(); }

void Cell_Map_FU_Normal::fristInCell() {
    Cell_MapBase::fristInCell();
    UIToast::Instance();
    if (VersionUpdata* check = VersionUpdata::Instance()) check->checkVersionFromServiceSync(true);
    UIUserFeedBack::Instance().receiveFeedDataIsSync(true);
    if (phoneWatcherStarter()) phoneWatcherStarter()();
    MapInterface::returnUserLocation_state_animated(kDefaultScale, static_cast<uint32_t>(kNorthUp), false);
}

void Cell_Map_FU_Normal::notFirstInCell() {
    Cell_MapBase::notFirstInCell();
    restoreMapView();
}

void Cell_Map_FU_Normal::viewDidAppear(bool animated) {
    Cell_MapBase::viewDidAppear(animated);
    fitSearchArea();
    if (!g_autoLoginStarted.exchange(true)) userLogin();
}

void Cell_Map_FU_Normal::viewWillDisappear(bool animated) {
    Cell_MapBase::viewWillDisappear(animated);
    saveMainMapInfo();
}

void Cell_Map_FU_Normal::viewDidUnload() {
    Cell_MapBase::viewDidUnload();
    if (m_speedBoard) m_speedBoard->detach();
    m_speedBoard.reset();
    m_carSpeedLabel.reset();
    m_carSpeedView.reset();
    m_guideEyeeBtn.reset();
    m_opinionItem.reset();
    m_toolbar.reset();
    m_sysMessage = {};
}

// --- what the screen shows ---------------------------------------------------------------

void Cell_Map_FU_Normal::showVolumeHintIfLow() {
    if (volumeDialog) return;
    const double volume = MediaVoice::Instance().getVolumeNum();
    if (volume > kLowVolume) return;
    if (EDBManger::Instance().edb_db_get_single_val(kSlotVolumeHintOff) != 0) return;
    volumeDialog = std::make_shared<Actor_Hint_Dialog>("提示", kVolumeHintText, this, "确定");
    volumeDialog->setHintDialogDelegate(this);
    volumeDialog->show();
}

void Cell_Map_FU_Normal::clickedHintButton_checked(Actor_Hint_Dialog& dialog, bool checked) {
    if (&dialog != volumeDialog.get()) return;
    EDBManger::Instance().edb_db_set_single_val_type(checked ? 1 : 0, kSlotVolumeHintOff);
}

void Cell_Map_FU_Normal::fitSearchArea() {
    SrchAreaRect* area = UILib_UIDef::getSrchAreaRect();
    if (!area || !area->isSet) return;
    GeoRect rect;
    rect.setLocationA(GeoLocation(area->minLongitude, area->minLatitude));
    rect.setLocationB(GeoLocation(area->maxLongitude, area->maxLatitude));
    MapInterface::openMapByRect_mapAzimuth_animated(rect, -1, false);
    *area = SrchAreaRect();
}

void Cell_Map_FU_Normal::onLocationChanged(const LocationOut& location) {
    if (m_speedBoard) m_speedBoard->onLocationChanged(location);
}

int Cell_Map_FU_Normal::curSpeed() const { return m_speedBoard ? m_speedBoard->curSpeed() : 0; }

void Cell_Map_FU_Normal::showTextSpeed() {
    if (m_speedBoard) m_speedBoard->showTextSpeed();
}

void Cell_Map_FU_Normal::setGuideEyeeImage() {
    if (m_guideEyeeBtn) MapEeyeIcon::setGuideEyeeImage(*m_guideEyeeBtn);
}

int Cell_Map_FU_Normal::eyeeChanged() {
    setGuideEyeeImage();
    return 0;
}

int Cell_Map_FU_Normal::dealLongGuidFail() {
    popToMainCell(false);
    return 1;
}

View* Cell_Map_FU_Normal::sysMessageView() const { return m_sysMessage.bar.get(); }

int Cell_Map_FU_Normal::dealPushSysMessage(int unread) { return m_sysMessage.show(unread) ? 1 : 0; }

void Cell_Map_FU_Normal::receiveNewUserOpinion() {
    UILib_UIDef::setNewOpinion(1);
    setOpinionBarItemImage();
}

void Cell_Map_FU_Normal::setOpinionBarItemImage() {
    if (!m_toolbar) return;
    const Image picture = UILib_Common::Instance().getUIImageObject("collection_new.png");
    const Size size = picture.isNull() ? Size(0, 0) : picture.size();
    auto button = std::make_shared<Button>(Rect(0, 0, size.width, size.height));
    button->setName("opinionBtn");
    button->setBackgroundImage_forState(picture, kControlStateNormal);
    button->addTarget(ControlEvent::TouchUpInside, [this] { dealFourBar(); });
    m_opinionItem = std::make_shared<BarButtonItem>(button);
    setToolbarItems();
}

void Cell_Map_FU_Normal::goToSpeedCell() {
    auto speed = CellFactory::Instance().makeCell("Cell_Set_SpeedMeasure");
    if (speed && navigationController()) navigationController()->pushViewController_animated(speed, true);
}

// --- automatic login ---------------------------------------------------------------------

namespace {

std::atomic<int> g_renewalsRunning{0};

// The stored account's tokens renewed as the start-up login does, sharing any renewal in
// flight (a sync request queued meanwhile asks for one too); true when the account can no
// longer be used and the login screen is due. Account work.
bool renewStoredLogin(const OptText& account) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    TokenRenewal& renewal = TokenRenewal::Instance();
    TokenRenewal::Outcome outcome = renewal.renew(account);
    if (outcome.status == RespondStatus::RenewToken) {
        outcome = renewal.renew(account);
        // The tokens of a second success are as good as those of a first one.
        if (outcome.status != RespondStatus::Success) return false;
    }
    if (outcome.status == RespondStatus::Success) {
        // The renewal put the tokens into the user; a logout or another login meanwhile
        // keeps its own state.
        if (!user.setOnlineIfStill(account)) return false;
        UserDataSend& worker = UserDataSend::Instance();
        worker.addRequest(kAllCategory);
        worker.sendUserData();
        return false;
    }
    if (outcome.status == RespondStatus::LoginAgain || outcome.status == RespondStatus::ElsewhereIn) {
        user.setUserLogined(UserLoginState::Nobody);
        user.setUserAccount(std::string(kPublicAccount));
        // Old data the engine still holds lands in the logged-out store.
        ConvertData::convertOldDataToNewData();
        // The login screen that opens next says why, unless the caller that shared the
        // refused renewal told it already.
        if (outcome.toTell) UserDataSend::Instance().keepUntold(outcome.status == RespondStatus::LoginAgain);
        return true;
    }
    // Still offline on the account (a logout meanwhile ends it): the timer tries again.
    if (user.userLogined() == UserLoginState::NotRenewed && user.userAccount() == account)
        Login::Instance().startAutoLoginTimer();
    return false;
}

}  // namespace

bool Cell_Map_FU_Normal::autoLoginRunning() { return g_renewalsRunning.load() > 0; }

void Cell_Map_FU_Normal::userLogin() {
    UserQJEDBManger& accounts = UserQJEDBManger::Instance();
    const OptText account = accounts.getAutoLoginAccount();
    const int32_t state = accounts.getLoginState();
    const bool present = account && !account->empty();
    if (!accounts.userSkip() && present) {
        if (state != UserLoginState::Nobody) {
            std::weak_ptr<ViewController> weak = weak_from_this();
            ++g_renewalsRunning;
            // Account work: the way out drains it once the network has stopped, so a renewal
            // the server holds ends within the shutdown, not in the process's exit.
            accountwork::run([account, weak] {
                if (renewStoredLogin(account)) {
                    pellox::foundation::performOnMainThread([weak] {
                        if (auto self = std::dynamic_pointer_cast<Cell>(weak.lock()))
                            self->pushCellNamed_animated("Cell_Set_UserLogin", true);
                    });
                }
                --g_renewalsRunning;
            });
            return;
        }
        pushCellNamed_animated("Cell_Set_UserLogin", true);
        return;
    }
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
}
