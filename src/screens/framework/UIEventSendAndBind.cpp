/*
 * Turns event ids into notifications of the default centre. The fire calls all end in post,
 * directly or by way of the main queue, and subscribe registers handlers under the same names. The
 * guarded handlers and post share one DeliveryHold, which keeps observers alive until the
 * outermost posting is done.
 */
#include "screens/framework/UIEventSendAndBind.h"

#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

using pellox::foundation::Notification;
using pellox::foundation::NotificationCenter;

// Observers kept alive while a posting is delivered: released after the outermost
// posting returns, never inside a handler (a handler may pop its own screen).
struct DeliveryHold {
    // Counts nested postings: a handler that fires another event raises it from 1 to 2, and only
    // the return to 0 releases the observers.
    int depth = 0;
    std::vector<std::shared_ptr<const void>> held;
};

DeliveryHold& deliveryHold() {
    static DeliveryHold hold;  // main thread only
    return hold;
}

void post(uint16_t eventId, std::any object) {
    DeliveryHold& hold = deliveryHold();
    ++hold.depth;
    NotificationCenter::defaultCenter().post(EventNotificationName(eventId), std::move(object),
                                             {{kEventUserInfoKey, eventId}});
    if (--hold.depth == 0) {
        // Moved out first so that the destructors run at the end of this block, when the depth is
        // 0 and the shared list is empty. An event fired from a destructor then starts a posting
        // of its own and does not touch a list being destroyed.
        auto released = std::move(hold.held);
        hold.held.clear();
    }
}

void subscribe(UIEventSendAndBind::Handler handler, const std::string& name, const void* observer,
               std::weak_ptr<const void> keepAlive) {
    if (!handler) return;
    // Tells a keeper never given from one that has already died. Both are expired, but only the
    // first is equivalent to a default weak pointer in ownership order. A dead keeper therefore
    // takes the guarded path, where its handler is skipped.
    const bool noKeeper = !keepAlive.owner_before(std::weak_ptr<const void>{}) &&
                          !std::weak_ptr<const void>{}.owner_before(keepAlive);
    if (noKeeper) {
        NotificationCenter::defaultCenter().addObserver(observer, name, std::move(handler));
        return;
    }
    NotificationCenter::defaultCenter().addObserver(
        observer, name, [handler = std::move(handler), keepAlive = std::move(keepAlive)](const Notification& n) {
            // This local reference covers the handler call itself, also when nothing is added to
            // the hold.
            auto alive = keepAlive.lock();
            if (!alive) return;
            // Named system notifications may be posted outside a bridge posting; only
            // a bridge posting on the main thread defers the release.
            if (pellox::foundation::isMainThread()) {
                DeliveryHold& hold = deliveryHold();
                if (hold.depth > 0) hold.held.push_back(alive);
            }
            handler(n);
        });
}

}  // namespace

UIEventSendAndBind& UIEventSendAndBind::Instance() {
    static UIEventSendAndBind instance;
    return instance;
}

void UIEventSendAndBind::fireEvent(uint16_t eventId) {
    if (pellox::foundation::isMainThread()) {
        _fireEventInMainThread(eventId);
        return;
    }
    pellox::foundation::performOnMainThread([eventId] { _fireEventInMainThread(eventId); });
}

void UIEventSendAndBind::fireEventWithObject_object(uint16_t eventId, std::any object) {
    if (pellox::foundation::isMainThread()) {
        _fireEventInMainThreadWithObject_object(eventId, std::move(object));
        return;
    }
    // The lambda is mutable so that the object can be moved out of the capture when it is posted.
    pellox::foundation::performOnMainThread([eventId, object = std::move(object)]() mutable {
        _fireEventInMainThreadWithObject_object(eventId, std::move(object));
    });
}

void UIEventSendAndBind::EngfireEvent(uint16_t eventId) {
    pellox::foundation::performOnMainThread([eventId] { _fireEventInMainThread(eventId); });
}

void UIEventSendAndBind::_fireEventInMainThread(uint16_t eventId) { post(eventId, {}); }

void UIEventSendAndBind::_fireEventInMainThreadWithObject_object(uint16_t eventId, std::any object) {
    post(eventId, std::move(object));
}

void UIEventSendAndBind::SubscribeEvent_usEventID_object(Handler handler, uint16_t eventId, const void* observer,
                                                         std::weak_ptr<const void> keepAlive) {
    subscribe(std::move(handler), EventNotificationName(eventId), observer, std::move(keepAlive));
}

void UIEventSendAndBind::SubscribeEvent_strEventID_object(Handler handler, const std::string& name,
                                                          const void* observer, std::weak_ptr<const void> keepAlive) {
    subscribe(std::move(handler), name, observer, std::move(keepAlive));
}

void UIEventSendAndBind::saveLogToFile(const char* /*text*/) {}
