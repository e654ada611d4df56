// The engine's object form of a named event flag: one per long-lived worker, which
// waits on it for work and quit bits while other threads set bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/os/UPF.h"

class NSEvent {
public:
    // Creates (or shares, by name) the OS-layer flag of that name.
    explicit NSEvent(const std::string& name);
    ~NSEvent();  // gives up this owner's share of the flag
    NSEvent(const NSEvent&) = delete;
    NSEvent& operator=(const NSEvent&) = delete;

    static std::unique_ptr<NSEvent> initWithName(const std::string& name) {
        return std::make_unique<NSEvent>(name);
    }

    // 0 when the condition holds, 16 on time-out, -1 when the flag is gone.
    int EventWaitOption_RetEvent_EventMask_OutTime(uint32_t mode, uint32_t* matchedBits, uint32_t wantedBits,
                                                   uint32_t timeoutMs);
    int EventSetOption_SetEvent(int operation, uint32_t bits);

    const std::string& EventName() const { return EventName_; }
    void setEventName(const std::string& name) { EventName_ = name; }

private:
    UPF_Handle m_iEventHandle = 0;
    std::string EventName_;
    std::string flagName_;  // the flag this event owns a share of
};
