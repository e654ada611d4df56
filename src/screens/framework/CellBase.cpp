/*
 * Maps platform life-cycle calls to the hooks a screen overrides. Loading resets the
 * first-appearance flag and then calls initSetDelegate; an appearance binds events, runs the first
 * or later hook and finally places the views. Event handlers are registered with this screen as
 * observer, so one removeObserver call drops them all, at each disappearance and again on
 * destruction.
 */
#include "screens/framework/CellBase.h"

#include "engine/geo/SysFlags.h"
#include "platform/ui/Application.h"
#include "screens/framework/Toast.h"

namespace {

bool isLandscapeOrientation(int orientation) { return orientation == 3 || orientation == 4; }

}  // namespace

CellBase::~CellBase() {
    // A screen that never disappeared must not leave handlers behind.
    UnsubscribeAllEvent();
}

void CellBase::viewDidLoad() {
    ViewController::viewDidLoad();
    initMemberVal();
}

void CellBase::viewWillAppear(bool animated) {
    // Disappearing drops the subscriptions, so bindME has to make them again on each appearance,
    // not just once after loading.
    bindME();
    ViewController::viewWillAppear(animated);
    willJustAppear();
    if (m_bisNotFristIn) {
        notFirstInCell();
    } else {
        fristInCell();
        m_bisNotFristIn = true;
    }
    doUpdataFace(pellox::ui::Application::shared().statusBarOrientation());
}

void CellBase::viewWillDisappear(bool animated) {
    UnsubscribeAllEvent();
    ViewController::viewWillDisappear(animated);
}

bool CellBase::shouldAutorotateToInterfaceOrientation(int orientation) {
    // The range check keeps the shift below defined for an int. With the default mask 2,
    // orientation 1 gives 1 << 1 = 2 and passes, while orientation 3 gives 8 and is refused.
    if (!couldUIRotate() || orientation < 0 || orientation > 30) return false;
    return (supportedUIRotate() & (1 << orientation)) != 0;
}

void CellBase::willRotateToInterfaceOrientation_duration(int orientation, double /*duration*/) {
    Toast::setToastOrientation(orientation);
    doUpdataFace(orientation);
}

void CellBase::SubscribeEvent_usEventID(uint16_t eventId, UIEventSendAndBind::Handler handler) {
    UIEventSendAndBind::SubscribeEvent_usEventID_object(std::move(handler), eventId, this, weak_from_this());
}

void CellBase::SubscribeEvent_strEventID(const std::string& name, UIEventSendAndBind::Handler handler) {
    UIEventSendAndBind::SubscribeEvent_strEventID_object(std::move(handler), name, this, weak_from_this());
}

void CellBase::UnsubscribeAllEvent() { pellox::foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void CellBase::doUpdataFace(int orientation) {
    const bool landscape = isLandscapeOrientation(orientation);
    // This branch returns early, so setStatusOriention is not called on these devices.
    if (Sys_IsIPhone5()) {
        if (landscape) orientationActorPostionInIOS6(orientation);
        else portraitActorPostionInIOS6(orientation);
        return;
    }
    if (landscape) orientationActorPostion(orientation);
    else portraitActorPostion(orientation);
    setStatusOriention(orientation);
}

void CellBase::initMemberVal() {
    m_bisNotFristIn = false;
    // An override of initMemberVal that skips the base version also loses this call.
    initSetDelegate();
}
