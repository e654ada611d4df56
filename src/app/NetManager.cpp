/*
 * Keeps the last reachability status in an atomic that IsConnect reads. Init creates the monitor,
 * and its notifications come back through UpdateNetStatus to the method that stores the status.
 */
#include "app/NetManager.h"

#include "engine/os/UPF.h"

namespace {
// Only remembered by the monitor: reachability comes from the network interfaces.
constexpr const char* kWatchedHost = "www.example.com";
}  // namespace

NetManager* NetManager::GetInstance() {
    static NetManager instance;
    return &instance;
}

NetManager::~NetManager() {
    pellox::foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void NetManager::Init() {
    auto& centre = pellox::foundation::NotificationCenter::defaultCenter();
    // Init may run again; without this the handler would be registered twice.
    centre.removeObserver(this);
    m_NetWorkStatus = 0;
    m_poHostReach = pellox::phone::Reachability::reachabilityWithHostName(kWatchedHost);
    // Observed before the notifier starts, so that its first report is not missed.
    centre.addObserver(this, pellox::phone::kReachabilityChangedNotification,
                       [this](const pellox::foundation::Notification& n) { UpdateNetStatus(n); });
    m_poHostReach->startNotifier();
}

void NetManager::UpdateNetStatus(const pellox::foundation::Notification& notification) {
    // The pointer form of any_cast gives null for another type instead of throwing, and the second
    // test catches a null monitor.
    auto* const* monitor = std::any_cast<pellox::phone::Reachability*>(&notification.object);
    if (!monitor || !*monitor) {
        UPF_DebugLog("[Net] reachability notice without a monitor\n");
        return;
    }
    UpdateInterfaceWithReachability(*monitor);
}

void NetManager::UpdateInterfaceWithReachability(pellox::phone::Reachability* monitor) {
    // A late report from a monitor that a newer Init has replaced is ignored.
    if (monitor == m_poHostReach.get()) m_NetWorkStatus = monitor->currentReachabilityStatus();
}
