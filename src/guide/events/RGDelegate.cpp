/*
 * Moves guidance events from the sending thread to the main thread and turns each id into a
 * handler call on the registered delegates. sendEventMessage_type queues dealDelegate, which walks
 * a copy of the list and calls through dealDelegateByType_delegateType, where handlerOf maps the
 * id to an RGProtocol method. rgLock guards the list alone and is released before a handler runs,
 * so a handler can register or remove delegates.
 */
#include "guide/events/RGDelegate.h"

#include <algorithm>
#include <cassert>

#include "guide/events/GuideEventIds.h"
#include "guide/events/RGProtocol.h"
#include "platform/foundation/RunLoop.h"

namespace {

using Handler = int (RGProtocol::*)();

// An id without a case here is still queued, but its delivery calls nothing, so a new event needs
// its own case.
Handler handlerOf(uint16_t id) {
    switch (id) {
        case kRGEventCalcRouteFinish:
            return &RGProtocol::dealCalcRouteFinish;
        case kRGEventCalcRouteFail:
            return &RGProtocol::dealCalcRouteFail;
        case kRGEventRerouteSuccess:
            return &RGProtocol::dealRerouteSuccess;
        case kRGEventReCalcRouteFail:
            return &RGProtocol::dealReCalcRouteFail;
        case kRGEventCalcRouteNetFail:
            return &RGProtocol::dealCalcRouteNetFail;
        case kRGEventGuideArrive:
            return &RGProtocol::dealGuideArrive;
        case kRGEventGuideUpdate:
            return &RGProtocol::dealGuideUpdate;
        case kRGEventMatchStatus:
            return &RGProtocol::dealRGMatchStatus;
        case kRGEventDownLoadFinish:
            return &RGProtocol::dealDownLoadFinish;
        case kRGEventLongGuidFail:
            return &RGProtocol::dealLongGuidFail;
        case kRGEventHighRoadICUpdata:
            return &RGProtocol::dealHighRoadICUpdata;
        case kRGEventHighRoadSAUpdata:
            return &RGProtocol::dealHighRoadSAUpdata;
        case kRGEventEyeeChanged:
            return &RGProtocol::eyeeChanged;
        case kRGEventBroadenShow:
            return &RGProtocol::dealBroadenShow;
        case kRGEventBroadenClose:
            return &RGProtocol::dealBroadenClose;
        case kRGEventBroadenDraw:
            return &RGProtocol::dealBroadenDraw;
        case kRGEventChatRecondFail:
            return &RGProtocol::dealChatRecondFail;
        case kRGEventShortCutMaxNum:
            return &RGProtocol::dealShortCutMaxNum;
        default:
            return nullptr;
    }
}

}  // namespace

RGDelegate& RGDelegate::Instance() {
    static RGDelegate* registry = new RGDelegate;  // deliveries may still be queued at exit
    return *registry;
}

void RGDelegate::setRGDelegate(RGProtocol* delegate) {
    if (!delegate) return;
    std::lock_guard<std::mutex> lock(rgLock);
    rgDelegateArray.push_back(delegate);
}

void RGDelegate::deallocRGDelegate(RGProtocol* delegate) {
    std::lock_guard<std::mutex> lock(rgLock);
    std::erase(rgDelegateArray, delegate);
}

size_t RGDelegate::delegateCount() {
    std::lock_guard<std::mutex> lock(rgLock);
    return rgDelegateArray.size();
}

void RGDelegate::sendEventMessage_type(uint16_t id, int /*kind*/) {
    // Capturing this is enough, since the registry made by Instance() is not deleted.
    pellox::foundation::performOnMainThread([this, id] { dealDelegate(id); });
}

void RGDelegate::dealDelegate(uint16_t id) {
    assert(pellox::foundation::isMainThread());
    // The delegates of the moment the delivery starts, newest first. A handler may remove
    // delegates meanwhile: one no longer registered when its turn comes is skipped.
    std::vector<RGProtocol*> order;
    {
        std::lock_guard<std::mutex> lock(rgLock);
        // A delegate that a handler adds is not in this copy and first hears the next delivery.
        order.assign(rgDelegateArray.rbegin(), rgDelegateArray.rend());
    }
    for (RGProtocol* delegate : order) {
        {
            std::lock_guard<std::mutex> lock(rgLock);
            // Only the pointer value is compared, so a delegate destroyed after removing itself is
            // not touched.
            if (std::find(rgDelegateArray.begin(), rgDelegateArray.end(), delegate) == rgDelegateArray.end())
                continue;
        }
        // With A, B and C registered in that order, C is asked first; if C answers 1 and B answers
        // 0, A hears nothing.
        if (dealDelegateByType_delegateType(delegate, id) == 0) return;
    }
}

int RGDelegate::dealDelegateByType_delegateType(RGProtocol* delegate, uint16_t id) {
    const Handler handler = handlerOf(id);
    // The 1 lets the walk go on, so an unknown id passes over the whole list without effect.
    if (!handler) return 1;
    return (delegate->*handler)();
}
