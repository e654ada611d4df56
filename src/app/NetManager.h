// The network-status monitor: watches reachability and keeps the last status, so that
// callers can ask whether the network is there.
#pragma once

#include <atomic>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/phone/Reachability.h"

class NetManager {
  public:
    static NetManager* GetInstance();

    // Main thread: status 0, then a monitor whose reports arrive on this run loop.
    void Init();
    void UnInit() {}
    bool IsConnect() const { return m_NetWorkStatus != 0; }

    // Handler of the change notification: its object must be a monitor.
    void UpdateNetStatus(const pellox::foundation::Notification& notification);
    // Records the monitor's status when it is this manager's.
    void UpdateInterfaceWithReachability(pellox::phone::Reachability* monitor);

    NetManager() = default;
    ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

  private:
    std::atomic<int> m_NetWorkStatus{0};
    std::unique_ptr<pellox::phone::Reachability> m_poHostReach;
};
