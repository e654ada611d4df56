/*
 * Gathers the phone services behind one shared object: screen idling, text messages, calls,
 * carrier data, and web or store pages. Init starts the network monitor and must run before
 * IsConnect can report a connection. A message's result returns through the message record to one
 * method that informs the user and closes the composer, while call states are turned into engine
 * events once phoneCalling has set its handler.
 */
#include "app/PhoneIF.h"

#include <memory>
#include <vector>

#include "app/EngineEvents.h"
#include "app/NetManager.h"
#include "engine/config/Config.h"
#include "engine/os/UPF.h"
#include "platform/phone/Recorders.h"
#include "platform/phone/Telephony.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/ViewController.h"
#include "screens/framework/UIWebPage.h"

namespace {

// The application's identifier in the store, for its review page.
constexpr const char* kStoreAppId = "980000001";

// The first text between "[" and "]"; empty when there is none.
std::string firstBracketed(const std::string& text) {
    // The closing bracket is sought after the opening one, so a stray "]" earlier in the text does
    // no harm: "a] [b]" gives "b".
    const size_t open = text.find('[');
    if (open == std::string::npos) return {};
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos) return {};
    return text.substr(open + 1, close - open - 1);
}

// The composer of this application: upright portrait only.
class MFCustomMessageComposeViewController : public pellox::ui::MessageComposeViewController {
  public:
    bool shouldAutorotate() override { return false; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override {
        return orientation == pellox::ui::kOrientationPortrait;
    }
    int supportedInterfaceOrientations() override { return pellox::ui::kOrientationMaskPortrait; }
};

}  // namespace

PhoneIF* PhoneIF::GetInstance() {
    static PhoneIF instance;
    return &instance;
}

PhoneIF::PhoneIF() : m_center_(std::make_unique<pellox::phone::CallCenter>()) {}

PhoneIF::~PhoneIF() = default;

void PhoneIF::Init() {
    m_bUseScreenSaveFlag = 0;
    m_cell.reset();
    // Disables the idle timer, so the screen stays on from the start.
    SetScreenSaveFlag(1);
    NetManager::GetInstance()->Init();
}

void PhoneIF::SetScreenSaveFlag(int flag) {
    m_bUseScreenSaveFlag = flag;
    // Only 1 disables the idle timer; any other flag lets the screen idle again.
    pellox::ui::PlatformServices::shared().setIdleTimerDisabled(flag == 1);
}

bool PhoneIF::IsConnect() const {
    return NetManager::GetInstance()->IsConnect();
}

bool PhoneIF::canSendMessage() const {
    return pellox::phone::MessageComposer::composerAvailable() &&
           pellox::phone::MessageComposer::canSendText();
}

void PhoneIF::sendMessage_Cell(const std::string& body, pellox::ui::ViewController* cell) {
    // Held weakly, so that a pending message does not keep a closed screen alive. Without a cell
    // the pointer is emptied, which also drops the one from an earlier message.
    m_cell = cell ? cell->weak_from_this() : std::weak_ptr<pellox::ui::ViewController>();
    if (canSendMessage()) {
        // The record is what tests read and answer; the screen is what the user sees.
        pellox::phone::MessageComposer::present(
            body, [this](int result) { messageComposeViewController_didFinishWithResult(result); });
        // Without a cell only the record is presented, and no composer appears on the screen.
        if (cell) {
            auto composer = std::make_shared<MFCustomMessageComposeViewController>();
            // The composer reports to the two-argument callback, which finishes the record; the
            // record's own callback above then reaches the one-argument method.
            composer->setMessageComposeDelegate(this);
            composer->setBody(body);
            cell->presentViewController_animated_completion(std::move(composer), true);
        }
        return;
    }
    // Two causes lead here: the composer exists but the device cannot send text, or there is no
    // composer at all.
    const char* title = pellox::phone::MessageComposer::composerAvailable()
                            ? "设备没有短信功能"
                            : "iOS版本过低,iOS4.0以上才支持程序内发送短信";
    alertWithTitle_msg(title, "关闭");
}

void PhoneIF::alertWithTitle_msg(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<pellox::ui::AlertView>(title, message, nullptr, "确定");
    alert->show();  // the window keeps it while it is shown
}

void PhoneIF::messageComposeViewController_didFinishWithResult(int result) {
    // Only a sent message is announced; any other result closes the composer without a word.
    if (result == pellox::phone::kMessageComposeResultSent) alertWithTitle_msg("发送成功", "关闭");
    auto cell = m_cell.lock();
    // The cast makes sure that only a message composer is dismissed, so another screen presented
    // by the cell in the meantime stays. If the cell itself is gone, lock gave null and nothing is
    // closed.
    if (cell && dynamic_cast<pellox::ui::MessageComposeViewController*>(cell->presentedViewController()))
        cell->dismissViewControllerAnimated_completion(true);
    m_cell.reset();
}

void PhoneIF::messageComposeViewController_didFinishWithResult(pellox::ui::MessageComposeViewController&,
                                                               pellox::ui::MessageComposeResult result) {
    // Through the record, so that it forgets the composer too; a record already answered
    // leaves the screen to be closed here.
    if (!pellox::phone::MessageComposer::finish(static_cast<int>(result)))
        messageComposeViewController_didFinishWithResult(static_cast<int>(result));
}

// The desktop dials nothing: the opener records the number and tells the user so.
void PhoneIF::callTelephoneNum(const std::string& number) { UIWebPage::callNumber(number); }

// Reads the values by position, not by label: line breaks are dropped, the text is cut at each
// "]", and what follows the first "[" of each piece is kept. "name [A] country [cn] network [01]
// iso [x]" gives A, cn, 01 and x, so the carrier is A, the country code cn, and 01 selects the
// operator name.
bool PhoneIF::parseCarrierDescription(const std::string& description, tagPhoneProprietorInfo* info) {
    std::string text;
    for (char c : description) {
        if (c != '\n') text += c;
    }
    std::vector<std::string> values;
    size_t start = 0;
    for (size_t close = text.find(']'); close != std::string::npos; close = text.find(']', start)) {
        const std::string piece = text.substr(start, close - start);
        const size_t open = piece.find('[');
        // A piece without "[" still adds an empty value, so that the later ones keep their
        // positions.
        values.push_back(open == std::string::npos ? std::string() : piece.substr(open + 1));
        start = close + 1;
    }
    // Four values are required although three are used. On false, info has not been touched.
    if (values.size() <= 3) return false;
    info->strCarrierName = values[0];
    info->strCountryCode = values[1];
    const std::string& network = values[2];
    // For a code not listed here strOperatorName keeps what the caller had in it, and the result
    // is still true.
    if (network == "00") {
        info->strOperatorName = "中国移动TD";
    } else if (network == "01") {
        info->strOperatorName = "中国联通GSM";
    } else if (network == "02") {
        info->strOperatorName = "中国移动GSM";
    } else if (network == "03") {
        info->strOperatorName = "中国电信CDMA";
    }
    return true;
}

bool PhoneIF::getProprietorInfo(tagPhoneProprietorInfo* info) const {
    if (!info) return false;
    const auto carrier = pellox::phone::NetworkInfo::subscriberCellularProvider();
    // False when there is no carrier or its description holds too few values.
    return carrier && parseCarrierDescription(carrier->description(), info);
}

void PhoneIF::openAppstoreUpdataApp(const std::string& address) {
    if (!pellox::phone::StorePages::open(address))
        UPF_DebugLog("[Phone] not a store address: %s\n", address.c_str());
}

void PhoneIF::openWebSiteURL(const std::string& address) { UIWebPage::openAddress(address); }

void PhoneIF::openAppstoreAppraise() {
    // A desktop has no store: the review page is the store service's web page of the
    // application, opened as every web page is.
    std::string base = UPF_Config_GetAppStoreURL();
    // Adds the slash only where it is missing, so a base with or without one gives the same page
    // address.
    if (!base.empty() && base.back() != '/') base += '/';
    openWebSiteURL(base + "apps/" + kStoreAppId + "?action=write-review");
}

void PhoneIF::phoneCalling() {
    if (!m_center_) return;
    // Dialing, incoming and connected raise the same event, so an outgoing call that is answered
    // can raise it twice before the single one for its end. Other states raise nothing.
    m_center_->setCallEventHandler([](const pellox::phone::Call& call) {
        // The state is taken from the bracketed part of the call's description, so the comparisons
        // below depend on that text's form.
        const std::string state = firstBracketed(call.description());
        if (state == pellox::phone::kCallStateDialing || state == pellox::phone::kCallStateIncoming ||
            state == pellox::phone::kCallStateConnected) {
            EngfireEventCallback(EVENT_ID_PHONE_CALL_ACTIVE, nullptr);
        } else if (state == pellox::phone::kCallStateDisconnected) {
            EngfireEventCallback(EVENT_ID_PHONE_CALL_ENDED, nullptr);
        }
    });
}
