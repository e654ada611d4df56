// Network reachability, read from the machine's network interfaces. The host a monitor
// is made for is only remembered: nothing is ever sent to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"

namespace pellox::phone {

enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// Posted on the default notification centre with the monitor (Reachability*) as object.
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

struct NetInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasRoutableAddress = false;  // an IPv4 address, or IPv6 outside fe80::/10
};

// Reachable when an interface other than loopback is up, running and has a routable
// address; cellular when every such interface is a modem's (ppp, wwan, rmnet).
NetworkStatus statusFromInterfaces(const std::vector<NetInterface>& interfaces);
std::vector<NetInterface> readNetInterfaces();

class Reachability {
  public:
    static std::unique_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    const std::string& hostName() const { return hostName_; }
    NetworkStatus currentReachabilityStatus() const;

    // Main thread: reports the status once it is known (queued on the main run loop),
    // then checks the interfaces every few seconds and posts each change.
    bool startNotifier();
    void stopNotifier();

    // Tests: the status every monitor reads instead of the interfaces (nullopt: the
    // interfaces again). Notifying monitors check at once, on the main queue.
    static void setStatusOverride(std::optional<NetworkStatus> status);

  private:
    explicit Reachability(std::string hostName) : hostName_(std::move(hostName)) {}
    void check();
    static void checkNotifyingSoon();

    std::string hostName_;
    int lastStatus_ = -1;  // none reported yet
    bool notifying_ = false;
    foundation::Timer poll_;
};

}  // namespace pellox::phone
