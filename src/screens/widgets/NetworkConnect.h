// Network reachability for screens. Main thread only.
#pragma once

// The shared reader of network reachability: 0 not reachable, 1 through Wi-Fi or another
// non-cellular link, 2 through the cellular network.
class NetworkConnect {
  public:
    static constexpr unsigned kFlagReachable = 0x2;
    static constexpr unsigned kFlagConnectionRequired = 0x4;
    static constexpr unsigned kFlagIsWWAN = 0x40000;

    static NetworkConnect& Instance();
    int getNetworkConnectStatus() const;
    static int networkStatusForFlags(unsigned flags);

  private:
    NetworkConnect() = default;
};
