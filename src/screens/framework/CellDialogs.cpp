// Cell's dialogs, the activity overlay, the route-change confirmations and the prompts
// of application-wide events.
#include <functional>
#include <memory>

#include "engine/os/UPF.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/sound/SoundManager.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "search/version/VersionUpdata.h"
#include "screens/framework/Actor_Version_Update_Dialog.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UIRoutRGMethod.h"
#include "screens/framework/UIWebPage.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/QJCommendService.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserDataSend.h"

using pellox::ui::AlertView;
using pellox::ui::Rect;

namespace {

constexpr const char* kRouteStopText = "该操作将会停止当前导航，确定继续?";
constexpr const char* kRouteClearText = "该操作将会清除路线，确定继续?";
constexpr const char* kAppraiseTitle = "“对“峦汐导航”说出使用感受吧！”";
constexpr const char* kUnlineMessage = "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录";
constexpr const char* kLoginAgainMessage = "您的登录已失效，请重新登录";
// The two bits are kept apart so that the end of a call can clear its own bit and still see the
// background one.
constexpr int kPhoneCallBit = 0x01;
constexpr int kBackgroundBit = 0x10;

// Store addresses come from the server: only web pages reach the opener.
void openStoreAddress(const std::string& address) { UIWebPage::openAddress(address); }

// Null when there is no checker or it has no answer yet, so callers test the result before reading
// it.
std::shared_ptr<const VersionInfoRecord> versionAnswer() {
    VersionUpdata* check = VersionUpdata::Instance();
    return check ? check->getVersionInf() : nullptr;
}

// The spinner sits at the top of a clear box and lift adds empty height below it. With lift 6 the
// box is six units taller than the spinner; with 0 it fits exactly.
std::shared_ptr<pellox::ui::View> spinnerContent(double lift) {
    auto spinner = std::make_shared<pellox::ui::ActivityIndicatorView>(pellox::ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setName("dialogSpinner");
    spinner->startAnimating();
    const pellox::ui::Size s = spinner->sizeThatFits({});
    auto box = std::make_shared<pellox::ui::View>(Rect(0, 0, s.width, s.height + lift));
    box->setBackgroundColor(pellox::ui::clearColor());
    spinner->setFrame(Rect(0, 0, s.width, s.height));
    box->addSubview(std::move(spinner));
    return box;
}

std::function<void()>& appraisePageOpener() {
    // A function-local static is built on first use, so the opener can be set at any point of
    // start-up.
    static std::function<void()> opener;
    return opener;
}

void openAppraisePage() {
    // An empty function counts as no opener and leads to the log line instead of a call.
    if (appraisePageOpener()) appraisePageOpener()();
    else UPF_DebugLog("[Cell] no rating page opener\n");
}

}  // namespace

void Cell::setAppraisePageOpener(std::function<void()> opener) { appraisePageOpener() = std::move(opener); }

// Builds a dialog without showing it, or returns null when its data is absent or the type is
// unknown. areaText is written only for the update and recommendation types, and must not be null
// for those. The caller's message is used only by kDialogAppraise; the other types that take text
// show the title, which is why the route questions are passed as titles.
std::shared_ptr<AlertView> Cell::makeDialog(int type, const std::string& message, const std::string& title,
                                            std::string* areaText) {
    switch (type) {
        case kDialogWaitCancel: {
            auto alert = std::make_shared<AlertView>(title, " ", this, "取消");
            alert->setContentView(spinnerContent(6));
            return alert;
        }
        case kDialogYesNo:
            // The first button has index 0, so "是" is the answer that
            // dialogRespond_didDismissWithButtonIndex acts on.
            return std::make_shared<AlertView>(title, " ", this, "是", std::vector<std::string>{"否"});
        case kDialogWait: {
            auto alert = std::make_shared<AlertView>(title, " ", this);
            alert->setContentView(spinnerContent(0));
            return alert;
        }
        case kDialogUpdate: {
            const auto answer = versionAnswer();
            if (!answer) return nullptr;
            std::vector<std::string> later;
            // Only a required update lacks "下次提示".
            if (answer->stUpdater.iUpdatelevel != kUpdateLevelRequired) later.push_back("下次提示");
            auto dialog = std::make_shared<Actor_Version_Update_Dialog>("", this, "立即更新", later);
            // Kept as a member as well, because alertView_clickedButtonAtIndex tells the dialogs
            // apart by comparing addresses.
            m_UpdateAlert_ = dialog;
            *areaText = answer->stUpdater.pcdesc;
            return dialog;
        }
        case kDialogRecommendApp: {
            const auto apps = QJCommendService::getCommendInf();
            // The list is fetched again when the button is pressed, so both places check for an
            // empty one.
            if (!apps || apps->empty()) return nullptr;
            auto dialog = std::make_shared<Actor_Version_Update_Dialog>(apps->front().title, this, "立即下载",
                                                                        std::vector<std::string>{"取消"});
            m_RecommendAppAlert_ = dialog;
            *areaText = apps->front().description;
            return dialog;
        }
        case kDialogLocationOff:
            return std::make_shared<AlertView>("定位服务没有打开", title, this, "我知道了");
        case kDialogAppraise: {
            auto alert = std::make_shared<AlertView>(
                title, message, this, "以后再说",
                std::vector<std::string>{"“很好用，给个好评！”", "“不够好，说说意见！”"});
            m_AppraiseAlert_ = alert;
            return alert;
        }
        default:
            return nullptr;
    }
}

void Cell::creatDialog_message_title_type(int dialogId, const std::string& message, const std::string& title,
                                          int type) {
    // One dialog at a time: a request made while another is up is dropped, not queued. Callers
    // that must get through cancel the open one first.
    if (m_isDialogShow) return;
    std::string areaText;
    auto dialog = makeDialog(type, message, title, &areaText);
    if (!dialog) {
        // A prompt without its data shows nothing and leaves the dialog state as it was.
        if (type != kDialogUpdate && type != kDialogRecommendApp) m_iFlag = 0;
        return;
    }
    // The dialog and its id are stored before show, since the delegate callbacks compare against
    // mcancelAlert and read m_iFlag.
    mcancelAlert = dialog;
    m_iFlag = dialogId;
    // Dialogs with a text area take their long text through their own show; the plain alerts
    // already hold theirs.
    if (auto* withArea = dynamic_cast<Actor_Version_Update_Dialog*>(dialog.get())) {
        withArea->show(areaText);
    } else {
        dialog->show();
    }
    m_isDialogShow = true;
}

void Cell::cancelDialog() {
    if (!m_isDialogShow) return;
    // The id goes first, so that the close runs no dialog action.
    m_iFlag = 0;
    // Index 0 is also "是" in a yes/no dialog, so this dismissal would count as consent if the id
    // were still set.
    if (mcancelAlert) mcancelAlert->dismissWithClickedButtonIndex_animated(0, false);
    m_isDialogShow = false;
}

void Cell::dialogRespond_clickedButtonAtIndex(AlertView& /*dialog*/, int /*index*/) {}

// Route changes are answered after the dialog has closed, not on the click, so a follow-up screen
// or prompt does not meet the old dialog. The test covers the whole range of ids between the two
// bounds: a new id placed between them would be treated as a route change too.
void Cell::dialogRespond_didDismissWithButtonIndex(AlertView& /*dialog*/, int index) {
    if (index == 0 && m_iFlag >= kDialogIdReplaceDestination && m_iFlag <= kDialogIdReplaceStart)
        answerRouteChange(m_iFlag);
}

void Cell::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // The signed-out notice is shown without creatDialog_message_title_type, so its click must
    // leave m_isDialogShow alone: that flag may belong to another dialog.
    if (&alert == m_dialogUnline.get()) {
        dialogRespond_clickedButtonAtIndex(alert, index);
        return;
    }
    // Cleared before the branches, because the update case shows its dialog again and
    // creatDialog_message_title_type refuses while the flag is set.
    m_isDialogShow = false;
    if (&alert == m_UpdateAlert_.get()) {
        if (index == 0) {
            if (const auto answer = versionAnswer()) openStoreAddress(answer->stTarget.url);
            // The dialog stays until the update is made or "下次提示" is chosen.
            creatDialog_message_title_type(0, "", "", kDialogUpdate);
        }
    } else if (&alert == m_RecommendAppAlert_.get()) {
        const auto apps = QJCommendService::getCommendInf();
        if (index == 0 && apps && !apps->empty()) openStoreAddress(apps->front().URL);
    } else if (&alert == m_AppraiseAlert_.get()) {
        // Index 0 is "以后再说" and needs no action. Index 1 is the favourable answer and 2 the
        // critical one, in the order makeDialog lists them.
        if (index == 1) {
            openAppraisePage();
        } else if (index == 2) {
            pushCellNamed_animated("Cell_Set_Opinion", true);
        }
    } else {
        dialogRespond_clickedButtonAtIndex(alert, index);
    }
}

void Cell::alertView_didDismissWithButtonIndex(AlertView& alert, int index) {
    auto keep = weak_from_this().lock();  // a dialog action may take this screen off the stack
    // Runs before the reset below, since it reads m_iFlag to learn which question was answered.
    dialogRespond_didDismissWithButtonIndex(alert, index);
    // A dialog that closes after a newer one was shown leaves the newer one's state.
    if (&alert == mcancelAlert.get()) {
        m_iFlag = 0;
        m_isDialogShow = false;
    }
    // The cut back to the account screen waits until the notice has closed.
    if (&alert == m_dialogUnline.get()) changeUserUnlineCellStack();
}

// The overlay shares m_isDialogShow with the dialogs, so it does not appear over one, and no
// dialog opens while it is up.
void Cell::showActivityAlert() {
    if (m_isDialogShow) return;
    m_isDialogShow = true;
    // Built once and kept; hiding only takes it out of the window, so later calls add the same
    // view again.
    if (!mActivityView) {
        mActivityView = std::make_shared<pellox::ui::View>(pellox::ui::Screen::bounds());
        mActivityView->setName("mActivityView");
        mActivityView->setBackgroundColor(pellox::ui::blackColor());
        mActivityView->setAlpha(0.3);
        auto spinner =
            std::make_shared<pellox::ui::ActivityIndicatorView>(pellox::ui::ActivityIndicatorViewStyle::WhiteLarge);
        const pellox::ui::Size size = spinner->sizeThatFits({});
        const Rect area = mActivityView->bounds();
        spinner->setFrame(Rect((area.size.width - size.width) / 2, (area.size.height - size.height) / 2, size.width,
                               size.height));
        spinner->startAnimating();
        mActivityView->addSubview(std::move(spinner));
    }
    if (auto* window = pellox::ui::Application::shared().keyWindow()) window->addSubview(mActivityView);
}

void Cell::hideActivityAlert() {
    if (mActivityView) mActivityView->removeFromSuperview();
    m_isDialogShow = false;
}

// States 1 to 4 count as having a route, the same set for which askRouteChange puts its question.
bool Cell::getDistHasRoute() {
    const int state = UILib_UIDef::getGuideState();
    return state >= 1 && state <= 4;
}

namespace {

// True means that a route exists and the change has to wait for the user's answer; false lets the
// caller go ahead at once. States 1 and 2 ask about stopping guidance, 3 and 4 about clearing the
// route.
bool askRouteChange(Cell& cell, int dialogId) {
    const int state = UILib_UIDef::getGuideState();
    if (state == 1 || state == 2) {
        cell.creatDialog_message_title_type(dialogId, "", kRouteStopText, kDialogYesNo);
    } else if (state == 3 || state == 4) {
        cell.creatDialog_message_title_type(dialogId, "", kRouteClearText, kDialogYesNo);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool Cell::setDistIfHasRoute() { return askRouteChange(*this, kDialogIdReplaceDestination); }

bool Cell::setStartIfHasRoute() { return askRouteChange(*this, kDialogIdReplaceStart); }

// Carries out a confirmed change: the old route is ended, the temporary point becomes the start or
// the destination, and setDist goes on from there.
void Cell::answerRouteChange(int dialogId) {
    RGServer::setRouteDispState_state(19, false);
    UICalcMethod& calc = UICalcMethod::Instance();
    const auto takeTemporaryPoint = [&] {
        if (dialogId == kDialogIdReplaceStart) calc.setStartByTempDestination();
        else calc.setDestinationByTempDestination();
    };
    // Read once and kept, because setAllStateNone resets the guide state while the choice of
    // display state below still depends on the old value.
    const int state = UILib_UIDef::getGuideState();
    if (state == 3 || state == 4) {
        UILib_UIDef::clearBusWalkInfo();
        UILib_UIDef::setAllStateNone();
        UIRoutRGMethod::Instance().clearBusDetailData();
        takeTemporaryPoint();
        // From guide state 3 the display state switched off is 5, from guide state 4 it is 4.
        RGServer::setRouteDispState_state(state == 3 ? 5 : 4, false);
    } else if (state == 1) {
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
        // Guidance is stopped before the states are cleared and the point is replaced, so it does
        // not run on with a changed destination.
        calc.rgStopGuide();
        UILib_UIDef::setAllStateNone();
        takeTemporaryPoint();
        RGServer::setRouteDispState_state(6, false);
        RGServer::setRouteDispState_state(8, false);
    }
    // Replacing the end point stops at releasing the end information; the other two ids continue
    // with planning.
    if (dialogId == kDialogIdReplaceEnd) calc.releaseEndPointInfo();
    else setDist();
}

void Cell::openRoutePlanner() {
    // The factory returns null for a class that is not registered, and then the screen stack stays
    // as it is.
    if (auto planner = CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit"))
        addCellOnMainWhitoutOther_admin(std::move(planner), false);
}

// Picks the next step from m_iSetDistHasRoutState, which has to be set before the question is
// asked. Values other than 1, 2 and 3 do nothing.
void Cell::setDist() {
    UICalcMethod& calc = UICalcMethod::Instance();
    switch (m_iSetDistHasRoutState) {
        case 3:
            // Without an end point there is nothing to plan, so the user goes back instead of to
            // the planner.
            if (!calc.getHasEndInfo()) MaxReturnCell(false);
            else openRoutePlanner();
            break;
        case 2:
            dealMapToolSetDist();
            break;
        case 1:
            if (calc.getHasStartInfo()) {
                openRoutePlanner();
                break;
            }
            // Without a start point the saved location is handed over as the route destination and
            // the user is asked to choose a start. Display state 19, which answerRouteChange
            // switched off, is turned on here.
            RGServer::setRouteDispState_state(18, false);
            RGServer::setRouteDestLocation(calc.getSaveLocation());
            showToast("未定位，请设置起点");
            RGServer::setRouteDispState_state(19, true);
            MapInterface::deleteAnimate();
            MaxReturnCell(false);
            break;
        default:
            break;
    }
}

void Cell::dealUpdateForce() {
    // An open modal dialog would make the request below a silent no-op, so it is cancelled first.
    // The other handlers of this group begin the same way.
    cancelModalDialog();
    creatDialog_message_title_type(0, "", "", kDialogUpdate);
}

void Cell::dealUpdateForceNO() {
    cancelModalDialog();
    showToast("您已是最新版本！");
}

void Cell::dealUpdateForceError() {
    cancelModalDialog();
    showToast("网络连接错误，请稍候重试。");
}

void Cell::dealRecommendApp() {
    cancelModalDialog();
    creatDialog_message_title_type(0, "", "", kDialogRecommendApp);
}

// Decides whether the rating question may be put now. A pending update or recommendation goes
// first, and a stored "done" value ends the matter for good.
bool Cell::isPopUpAppraiseDailog() {
    VersionUpdata* check = VersionUpdata::Instance();
    if ((check && check->getVersionUpdataFlag()) || QJCommendService::getCommendServiceFlag()) return false;
    EDBManger& settings = EDBManger::Instance();
    if (settings.edb_db_get_single_val(EDBSettingSlot::Int::RatingPromptDone) == EDBSettingSlot::Int::RatingDoneValue)
        return false;
    // Counts 1 and 2 are too early; the third launch is the first that can ask.
    if (settings.edb_db_get_single_val(EDBSettingSlot::Int::LaunchCount) <= 2) return false;
    // Refuses only when both guidance flags are set, so that the question does not come up during
    // active guidance.
    return !RGServer::getDriveIsStartGuide() || !RGServer::getDriveGuideState();
}

void Cell::dealApprase() {
    if (!isPopUpAppraiseDailog()) return;
    cancelModalDialog();
    creatDialog_message_title_type(0, "", kAppraiseTitle, kDialogAppraise);
    // Asked once, whatever the answer, also when another dialog dropped it.
    EDBManger::Instance().edb_db_set_single_val_type(EDBSettingSlot::Int::RatingDoneValue,
                                                     EDBSettingSlot::Int::RatingPromptDone);
}

void Cell::phoneCallNow() {
    // Adds the call bit and keeps the others: 0x10 becomes 0x11.
    UILib_UIDef::setIsBackGroundState(UILib_UIDef::getIsBackGroundState() | kPhoneCallBit);
    SM_Enable(0);
}

void Cell::phoneCallHandOn() {
    // Only the background bit survives. From 0x11 the result is 0x10 and sound stays off; from
    // 0x01 it is 0 and sound comes back on.
    const int bits = UILib_UIDef::getIsBackGroundState() & kBackgroundBit;
    UILib_UIDef::setIsBackGroundState(bits);
    if (bits == 0) SM_Enable(1);
}

void Cell::dealShortCutMaxNum() { showToast("我的足迹只能保存50条，开始记录前请先删除以前的部分记录！"); }

void Cell::showUserUnlineHint() { showUserUnlineHintFor(weak_from_this()); }

// Signs the user out and then tells them. The account data is changed first, on the calling
// thread, so the sign-out holds even if no screen can show the notice. The screen is held weakly,
// so waiting for the main thread does not keep it alive.
void Cell::showUserUnlineHintFor(std::weak_ptr<pellox::ui::ViewController> screen, bool refused) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // Must come before setUserAccount: the stored password is cleared under the old account name,
    // which is replaced two steps later.
    UserQJEDBManger::Instance().setAutoLoginPassword_account(std::string(), user.userAccount());
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    // On the main thread this runs inline: waiting for itself would hang. Refused once the
    // way out has begun: the notice is then kept, as when no screen listens.
    const bool ran = pellox::foundation::performOnMainThreadAndWait([weak = std::move(screen), refused] {
        auto self = std::dynamic_pointer_cast<Cell>(weak.lock());
        // When the given screen is gone or is not a Cell, the one now shown takes over the notice.
        if (!self) self = shownCell();
        if (!self) {
            UserDataSend::Instance().keepUntold(refused);
            return;
        }
        self->loginStateChanged();
        if (!self->m_dialogUnline)
            self->m_dialogUnline = std::make_shared<AlertView>("提示", refused ? kLoginAgainMessage : kUnlineMessage,
                                                               self.get(), "确定");
        // Shown directly, so an open dialog does not suppress it as it would an ordinary prompt.
        self->m_dialogUnline->show();
    });
    // Covers the case where the block was refused; the block itself keeps the notice when it runs
    // but finds no screen.
    if (!ran) UserDataSend::Instance().keepUntold(refused);
}

void Cell::changeUserUnlineCellStack() {
    auto* nav = navigation();
    if (!nav) return;
    // Collects the screens from the bottom up to and including the first account screen, then
    // makes that the whole stack: A, Cell_Set_UserQJ, B becomes A, Cell_Set_UserQJ. If none is
    // found, the stack is left unchanged.
    Stack kept;
    for (const auto& screen : nav->viewControllers()) {
        kept.push_back(screen);
        if (CellFactory::Instance().isKindOf(*screen, "Cell_Set_UserQJ")) {
            setStack(std::move(kept), true);
            return;
        }
    }
}

void Cell::saveLogToFile(const std::string& text) { UIEventSendAndBind::saveLogToFile(text.c_str()); }
