// The registry of guidance delegates. Events sent from any thread are delivered on the
// main thread, in the order sent, to the delegates newest first, until one answers 0.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class RGProtocol;

class RGDelegate {
  public:
    static RGDelegate& Instance();

    // Appends the delegate; the list does not own it, and a delegate removes itself
    // before it is destroyed. Registered twice, it is called twice per event.
    void setRGDelegate(RGProtocol* delegate);
    // Removes every entry of the delegate.
    void deallocRGDelegate(RGProtocol* delegate);

    // Any thread: queues the delivery of the id on the main thread and returns at once.
    // The kind is the sender's tag and is not used.
    void sendEventMessage_type(uint16_t id, int kind);
    // Main thread: the delivery.
    void dealDelegate(uint16_t id);
    // The handler of the id on the delegate: its answer; non-zero without calling anything
    // when the id has no handler.
    static int dealDelegateByType_delegateType(RGProtocol* delegate, uint16_t id);

    size_t delegateCount();

  private:
    RGDelegate() = default;

    std::mutex rgLock;  // "RGDelegate": guards the list, never held while a handler runs
    std::vector<RGProtocol*> rgDelegateArray;  // oldest first
};
