/*
 * Keeps a registry of live call centres and fans each simulated call out to them.
 * simulateCallState queues one delivery per centre, and the delivery looks up the handler only
 * when it runs, so a handler set or cleared in the meantime counts.
 */
#include "platform/phone/CallCenter.h"

#include <algorithm>
#include <vector>

namespace pellox::phone {

namespace {

std::mutex& registryMutex() {
    static std::mutex* m = new std::mutex;  // centres owned by single instances leave during exit
    return *m;
}

std::vector<CallCenter*>& registry() {
    static auto* r = new std::vector<CallCenter*>;
    return *r;
}

}  // namespace

std::string Call::description() const {
    return "CTCall (" + callID + ") {\n\tcallState [" + callState + "]\n\tCall ID [" + callID + "]\n}";
}

CallCenter::CallCenter() {
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

CallCenter::~CallCenter() {
    {
        std::lock_guard lock(registryMutex());
        std::erase(registry(), this);
    }
    std::lock_guard lock(mutex_);
    handler_ = nullptr;
}

void CallCenter::setCallEventHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void CallCenter::deliver(const Call& call) {
    // Copied out so that the handler runs without mutex_ held and may itself call
    // setCallEventHandler.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        handler = handler_;
    }
    if (handler) handler(call);
}

void CallCenter::simulateCallState(const std::string& state, const std::string& callID) {
    const Call call{callID, state};
    // Held while queueing: a centre being destroyed must wait here to leave the registry, so its
    // queue still exists.
    std::lock_guard lock(registryMutex());
    for (CallCenter* centre : registry()) {
        centre->queue_.async([centre, call] { centre->deliver(call); });
    }
}

}  // namespace pellox::phone
