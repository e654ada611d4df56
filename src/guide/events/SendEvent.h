// Guidance events for map code, passed to the application's UI event bridge, which posts
// them as notifications on the main thread.
#pragma once

#include <cstdint>
#include <functional>

class SendEvent {
  public:
    using Bridge = std::function<void(uint16_t id)>;

    // The screens' event bridge registers its fire operation here; without one, events
    // are dropped. The bridge is called on the sending thread.
    static void setEventBridge(Bridge bridge);

    // Fires the id, cut to 16 bits; the data is not used.
    static void sendEventMassage_data(uint32_t id, const void* data);

    // While one lives on a thread, the events that thread sends wait and go out in their
    // order when the outermost ends: guidance sends none while it holds its state, so that
    // a screen the event reaches at once finds that state free.
    class Held {
      public:
        Held();
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };
};
