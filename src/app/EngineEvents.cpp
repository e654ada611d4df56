/*
 * Hands each engine event to the content handler first, then to the current sink, both on the
 * raising thread.
 */
#include "app/EngineEvents.h"

#include <mutex>

#include "app/AppContent.h"
#include "engine/os/UPF.h"
#include "screens/framework/UIEventSendAndBind.h"

namespace {

std::mutex& sinkMutex() {
    static std::mutex* m = new std::mutex;  // events may still come during exit
    return *m;
}

App_EventSink& sink() {
    static auto* s = new App_EventSink(UIEventSendAndBind::EngfireEvent);
    return *s;
}

}  // namespace

void App_SetEventSink(App_EventSink newSink) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

void EngfireEventCallback(uint16_t eventId, void* /*context*/) {
    UPF_DebugLog("EngfireEvent:%d\n", eventId);
    App_HandContentEvent(eventId);
    App_EventSink target;
    {
        // Copied under the lock but called outside it, so a sink may replace itself or raise
        // another event without a deadlock on this mutex.
        std::lock_guard lock(sinkMutex());
        target = sink();
    }
    if (target) target(eventId);
}
