/*
 * Derives a reachability status from the network interfaces and tells observers when it changes. A
 * started monitor is checked by its repeating timer and by tasks queued on the main thread; both
 * end in check, which posts only when the status differs from the last one seen. An override,
 * shared by the monitors under a mutex, takes the place of the interfaces while it is set.
 */
#include "platform/phone/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace pellox::phone {

namespace {

constexpr double kPollSeconds = 2.0;

struct Shared {
    std::mutex mutex;
    std::optional<NetworkStatus> override;
    std::set<Reachability*> notifying;  // main thread only
};

Shared& shared() {
    static Shared* s = new Shared;  // monitors may stop during exit
    return *s;
}

bool isModem(const std::string& name) {
    for (const char* prefix : {"ppp", "wwan", "rmnet"}) {
        // Matches only at the start of the name: ppp0 is a modem, eth0 is not.
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

NetworkStatus statusFromInterfaces(const std::vector<NetInterface>& interfaces) {
    bool any = false;
    bool nonModem = false;
    for (const NetInterface& i : interfaces) {
        if (!i.up || !i.running || i.loopback || !i.hasRoutableAddress) continue;
        any = true;
        // One usable interface that is not a modem's decides for WiFi: ppp0 with eth0 gives
        // ReachableViaWiFi, ppp0 alone ReachableViaWWAN.
        nonModem = nonModem || !isModem(i.name);
    }
    if (!any) return NotReachable;
    return nonModem ? ReachableViaWiFi : ReachableViaWWAN;
}

std::vector<NetInterface> readNetInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    // A failed query gives an empty list, which statusFromInterfaces turns into NotReachable.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // The list has an entry per address, so an interface with both IPv4 and IPv6 appears twice
        // in the result; ifa_addr may be null.
        if (!a->ifa_name || !a->ifa_addr) continue;
        bool routable = false;
        if (a->ifa_addr->sa_family == AF_INET) {
            routable = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            routable = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
        } else {
            continue;
        }
        NetInterface i;
        i.name = a->ifa_name;
        i.up = (a->ifa_flags & IFF_UP) != 0;
        i.running = (a->ifa_flags & IFF_RUNNING) != 0;
        i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        i.hasRoutableAddress = routable;
        out.push_back(std::move(i));
    }
    freeifaddrs(list);
    return out;
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName) {
    return std::unique_ptr<Reachability>(new Reachability(hostName));
}

Reachability::~Reachability() {
    stopNotifier();
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    {
        std::lock_guard lock(shared().mutex);
        if (shared().override) return *shared().override;
    }
    return statusFromInterfaces(readNetInterfaces());
}

bool Reachability::startNotifier() {
    if (notifying_) return true;
    notifying_ = true;
    // Equals no status, so the first check after a start posts even when the answer is
    // NotReachable.
    lastStatus_ = -1;
    shared().notifying.insert(this);
    poll_ = foundation::Timer::scheduledTimer(kPollSeconds, true, [this] { check(); });
    checkNotifyingSoon();
    return true;
}

void Reachability::stopNotifier() {
    if (!notifying_) return;
    notifying_ = false;
    shared().notifying.erase(this);
    poll_.invalidate();
}

void Reachability::check() {
    const int now = currentReachabilityStatus();
    if (now == lastStatus_) return;
    // Stored before the post, because an observer may destroy this monitor; no member is touched
    // afterwards.
    lastStatus_ = now;
    foundation::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status) {
    {
        std::lock_guard lock(shared().mutex);
        shared().override = status;
    }
    checkNotifyingSoon();
}

void Reachability::checkNotifyingSoon() {
    foundation::performOnMainThread([] {
        // Copied: an observer may stop or drop a monitor while it hears of the change.
        const std::set<Reachability*> monitors = shared().notifying;
        for (Reachability* r : monitors) {
            // stopNotifier, which the destructor also calls, erases the monitor from the set, so
            // this lookup skips pointers that went stale earlier in the loop.
            if (shared().notifying.count(r)) r->check();
        }
    });
}

}  // namespace pellox::phone
