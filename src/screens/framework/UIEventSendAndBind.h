// The event bridge between engine services and screens: a 16-bit id (with an optional
// object) fired on any thread reaches its subscribers on the main thread, as a
// notification of the default centre named after the id.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/events/EventIds.h"
#include "platform/foundation/NotificationCenter.h"

class UIEventSendAndBind {
  public:
    using Handler = std::function<void(const pellox::foundation::Notification&)>;

    static UIEventSendAndBind& Instance();

    // On the main thread the handlers run before the call returns; from any other thread
    // the posting is queued on the main queue (the object is kept until it is posted).
    static void fireEvent(uint16_t eventId);
    static void fireEventWithObject_object(uint16_t eventId, std::any object);
    // The engine's entry: always queued, also on the main thread.
    static void EngfireEvent(uint16_t eventId);

    // The posting step (main thread).
    static void _fireEventInMainThread(uint16_t eventId);
    static void _fireEventInMainThreadWithObject_object(uint16_t eventId, std::any object);

    // Adds the observer for the id's notification (or a named system notification), from
    // any sender. The observer is only the key for removal. When keepAlive is given, the
    // handler is skipped once it has expired, and otherwise the object stays alive until
    // the whole posting has been delivered, so a handler may drop its own screen.
    static void SubscribeEvent_usEventID_object(Handler handler, uint16_t eventId, const void* observer,
                                                std::weak_ptr<const void> keepAlive = {});
    static void SubscribeEvent_strEventID_object(Handler handler, const std::string& name, const void* observer,
                                                 std::weak_ptr<const void> keepAlive = {});

    // Logging hook: does nothing.
    static void saveLogToFile(const char* text);

  private:
    UIEventSendAndBind() = default;
};
