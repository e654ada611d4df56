/*
 * Ties a UPF flag to an object's lifetime and forwards waits and sets to it, handing their result
 * codes back unchanged.
 */
#include "engine/os/NSEvent.h"

NSEvent::NSEvent(const std::string& name) : EventName_(name), flagName_(name) {
    UPF_Flag_Create(&m_iEventHandle, flagName_.c_str());
}

// Deletes by flagName_, because setEventName may have changed EventName_ since the flag was
// created.
NSEvent::~NSEvent() { UPF_Flag_Delete(&m_iEventHandle, flagName_.c_str()); }

int NSEvent::EventWaitOption_RetEvent_EventMask_OutTime(uint32_t mode, uint32_t* matchedBits,
                                                        uint32_t wantedBits, uint32_t timeoutMs) {
    return UPF_Flag_Wait(mode, matchedBits, m_iEventHandle, wantedBits, timeoutMs);
}

int NSEvent::EventSetOption_SetEvent(int operation, uint32_t bits) {
    return UPF_Flag_Set(operation, nullptr, m_iEventHandle, bits);
}
