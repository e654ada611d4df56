/*
 * Turns the platform's reachability status into flags and the flags into the number screens ask
 * for, so that one function holds the rule.
 */
#include "screens/widgets/NetworkConnect.h"

#include "platform/phone/Reachability.h"

NetworkConnect& NetworkConnect::Instance() {
    static NetworkConnect instance;
    return instance;
}

int NetworkConnect::getNetworkConnectStatus() const {
    // The zero address: the internet as a whole, not one host.
    const auto monitor = pellox::phone::Reachability::reachabilityWithHostName("0.0.0.0");
    if (!monitor) return 0;
    switch (monitor->currentReachabilityStatus()) {
        case pellox::phone::ReachableViaWWAN: return networkStatusForFlags(kFlagReachable | kFlagIsWWAN);
        case pellox::phone::ReachableViaWiFi: return networkStatusForFlags(kFlagReachable);
        default: return networkStatusForFlags(0);
    }
}

int NetworkConnect::networkStatusForFlags(unsigned flags) {
    // Reachable must be set and connection-required clear: 0x2 gives 1, 0x6 gives 0, and 0x40002
    // gives 2.
    if ((flags & (kFlagReachable | kFlagConnectionRequired)) != kFlagReachable) return 0;
    return (flags & kFlagIsWWAN) ? 2 : 1;
}
