// The phone's call-state source. There is no telephony here: call events come only from
// simulateCallState (tests, the demo), and reach every call centre's handler on that
// centre's own queue, never on the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/phone/SerialQueue.h"

namespace pellox::phone {

// Names of the call states as the platform gives them.
inline constexpr const char* kCallStateDialing = "CTCallStateDialing";
inline constexpr const char* kCallStateIncoming = "CTCallStateIncoming";
inline constexpr const char* kCallStateConnected = "CTCallStateConnected";
inline constexpr const char* kCallStateDisconnected = "CTCallStateDisconnected";

struct Call {
    std::string callID;
    std::string callState;
    // The platform's description text; the state stands in the first brackets.
    std::string description() const;
};

class CallCenter {
  public:
    using Handler = std::function<void(const Call&)>;

    CallCenter();
    // Waits for a handler that is running; events still queued are dropped.
    ~CallCenter();
    CallCenter(const CallCenter&) = delete;
    CallCenter& operator=(const CallCenter&) = delete;

    void setCallEventHandler(Handler handler);

    // A call of the phone changes state: every live centre hears of it.
    static void simulateCallState(const std::string& state, const std::string& callID = "1");

  private:
    void deliver(const Call& call);

    std::mutex mutex_;
    Handler handler_;
    SerialQueue queue_;  // last, so it is stopped before the handler goes
};

}  // namespace pellox::phone
