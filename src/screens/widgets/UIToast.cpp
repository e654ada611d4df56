/*
 * Turns the outcomes of searches, route calculation, guidance and long presses into short messages
 * on the screen. The constructor registers the object as search delegate, as guidance delegate and
 * for the keyboard and long-press events, so with Instance() nothing is heard before its first
 * call. Delegate callbacks choose a text and pass it to toastAndPassOn, while event handlers call
 * showToast directly. The keyboard handlers keep the size that showToast reads to place the
 * message.
 */
#include "screens/widgets/UIToast.h"

#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "platform/ui/Keyboard.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "search/hub/SrchServerIF.h"

namespace {

// "Network error". Search, route and long-press failures share it, so a change of wording shows up
// in all of them.
constexpr const char* kNetError = "网络错误";
// "Search failed", the fallback for search codes without a text of their own.
constexpr const char* kSearchFailed = "搜索失败";
// "The system found no suitable route", used for first calculations and for recalculations.
constexpr const char* kNoRoute = "系统未找到合适路线";

}  // namespace

// The instance is never deleted, so its destructor does not run at exit and cannot touch delegates
// or a notification centre that are already gone.
UIToast& UIToast::Instance() {
    // Made once (the static's own lock) and kept for the process.
    static UIToast* instance = new UIToast;
    return *instance;
}

UIToast::UIToast() {
    SrchServerIF::Srch_setSrchDelegate(this);
    RGDelegate::Instance().setRGDelegate(this);
    using pellox::foundation::Notification;
    // The handlers capture a bare this, so no subscription may outlive the object. Each one also
    // passes this as its object, the same key the destructor gives to removeObserver.
    UIEventSendAndBind::SubscribeEvent_strEventID_object(
        [this](const Notification& note) { keyboardWillShow(note); }, pellox::ui::kKeyboardWillShowNotification, this);
    UIEventSendAndBind::SubscribeEvent_strEventID_object(
        [this](const Notification& note) { keyboardWillHide(note); }, pellox::ui::kKeyboardWillHideNotification, this);
    UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const Notification&) { LongPassNetError(); },
                                                        EVENT_ID_LONG_PRESS_NET_ERROR, this);
    UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const Notification&) { longPassFailed(); },
                                                        EVENT_ID_LONG_PRESS_FAILED, this);
    UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const Notification&) { longPassNoResult(); },
                                                        EVENT_ID_LONG_PRESS_NO_RESULT, this);
}

UIToast::~UIToast() {
    RGDelegate::Instance().deallocRGDelegate(this);
    SrchServerIF::Srch_deallocSrchDelegate(this);
    pellox::foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void UIToast::keyboardWillShow(const pellox::foundation::Notification& note) {
    // Takes the frame the keyboard will have once it has finished moving, so a message shown
    // during the animation is placed for the final size.
    const pellox::ui::Rect end = note.value<pellox::ui::Rect>(pellox::ui::kKeyboardFrameEndUserInfoKey);
    m_keyboardSize = end.size;
    m_keyboardHeight = static_cast<float>(end.size.height);
}

void UIToast::keyboardWillHide(const pellox::foundation::Notification& /*note*/) {
    m_keyboardSize = {};
    m_keyboardHeight = 0;
}

void UIToast::showToast(const std::string& text) {
    Toast* toast = Toast::makeText(text);
    // A height of 0, as keyboardWillHide leaves it, puts the message at the bottom; a height of
    // 216 hands the keyboard's size to the toast instead. Anything under 1 counts as no keyboard.
    if (m_keyboardHeight < 1) toast->setGravity_view(ToastGravityBottom, nullptr);
    else toast->setKeyboardSize_view(m_keyboardSize, nullptr);
    toast->show();
}

// Returns 1 whatever the text, so the delegate methods can end in a single call. The value does
// not tell whether a message was shown: dealRerouteSuccess also returns 1 when it stays silent.
int UIToast::toastAndPassOn(const std::string& text) {
    showToast(text);
    return 1;
}

// The code alone decides the text, not the callback that brought it: 0 gives "search succeeded", 3
// the network text, and any other value, such as 7 or −1, the general failure.
const char* UIToast::searchResultText(int32_t code) {
    if (code == 0) return "搜索成功";
    if (code == 3) return kNetError;
    return kSearchFailed;
}

int UIToast::srchNameFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
// The search type is ignored, so every kind of nearby search reports a failure in the same words.
int UIToast::srchAroundFailProtocol_srchType(int32_t state, SrchType /*type*/) {
    return toastAndPassOn(searchResultText(state));
}
int UIToast::srchPickUpFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchBusRouteFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchBusStationFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchBusDetailFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchBusAccurateFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchRoadFailProtocol(int32_t state) { return toastAndPassOn(searchResultText(state)); }
int UIToast::srchIntersectionFailProtocol_srchType(int32_t state, SrchType /*type*/) {
    return toastAndPassOn(searchResultText(state));
}

int UIToast::dealCalcRouteFail() { return toastAndPassOn(kNoRoute); }
int UIToast::dealReCalcRouteFail() {
    // Every attempt failed on the network: that, not a missing road, is what the user hears.
    return toastAndPassOn(RGServer::getDriveReRouteFailedOnNet() ? kNetError : kNoRoute);
}
// For a first calculation the network failure arrives as its own callback. A recalculation has one
// failure callback for both causes and has to ask RGServer which it was.
int UIToast::dealCalcRouteNetFail() { return toastAndPassOn(kNetError); }
int UIToast::dealGuideArrive() { return toastAndPassOn("抵达目的地"); }
// Whether guidance runs is asked when the callback arrives, not when the new route was requested.
int UIToast::dealRerouteSuccess() {
    // A new route for guidance stopped since says nothing.
    return RGServer::getDriveGuidanceRuns() ? toastAndPassOn("算路成功") : 1;
}
int UIToast::dealLongGuidFail() { return toastAndPassOn("长距离算路失败"); }
// Tells the user that at most 50 tracks can be kept and that older ones must be deleted first. The
// 50 is part of the string and is not checked here, so a change of the limit has to be made in
// this text too.
int UIToast::dealShortCutMaxNum() { return toastAndPassOn("我的足迹只能保存50条，开始记录前请先删除以前的部分记录！"); }
int UIToast::dealChatRecondFail() { return toastAndPassOn("反馈意见发送失败"); }

void UIToast::LongPassNetError() { showToast(kNetError); }
void UIToast::longPassFailed() { showToast(kSearchFailed); }
// "No results found": the search ran but came back empty, which is kept apart from a failed
// search.
void UIToast::longPassNoResult() { showToast("未搜索到结果"); }
