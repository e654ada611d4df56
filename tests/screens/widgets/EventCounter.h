// Counts the postings of one event id on the bridge for its own life.
#pragma once

#include <cstdint>

#include "platform/foundation/NotificationCenter.h"
#include "screens/framework/UIEventSendAndBind.h"

namespace pellox::test {

class EventCounter {
  public:
    explicit EventCounter(uint16_t id) {
        UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const auto&) { ++count; }, id, this);
    }
    ~EventCounter() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    int count = 0;
};

}  // namespace pellox::test
