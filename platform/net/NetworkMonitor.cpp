// NetworkMonitor: the simulated network status and its change notifications.
#include "platform/net/NetworkMonitor.h"

#include <mutex>
#include <optional>
#include <vector>

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

std::mutex gMutex;
std::optional<NetworkStatus> gStatus;  // nothing: not read from the host yet
std::vector<std::weak_ptr<NetworkMonitor>> gStarted;

// The simulated phone starts on Wi-Fi whatever the host's interfaces are:
// with the network off every request fails at once, so a host that has only
// loopback (a build sandbox, a laptop offline) must not start the phone in
// airplane mode, or the demo service on 127.0.0.1 could not be reached.
constexpr NetworkStatus kStartStatus = NetworkStatusWiFi;

NetworkStatus statusLocked() {
    if (!gStatus) gStatus = kStartStatus;
    return *gStatus;
}

}  // namespace

std::shared_ptr<NetworkMonitor> NetworkMonitor::reachabilityForInternetConnection() {
    return std::shared_ptr<NetworkMonitor>(new NetworkMonitor(false));
}

std::shared_ptr<NetworkMonitor> NetworkMonitor::reachabilityForLocalWiFi() {
    return std::shared_ptr<NetworkMonitor>(new NetworkMonitor(true));
}

NetworkMonitor::~NetworkMonitor() = default;

NetworkStatus NetworkMonitor::currentReachabilityStatus() const {
    NetworkStatus status = simulatedStatus();
    if (localWiFi_ && status != NetworkStatusWiFi) return NetworkStatusNone;
    return status;
}

bool NetworkMonitor::isLocalWiFiReachable() { return simulatedStatus() == NetworkStatusWiFi; }

bool NetworkMonitor::startNotifier() {
    if (notifying_) return true;
    notifying_ = true;
    std::lock_guard lock(gMutex);
    std::erase_if(gStarted, [](const auto& w) { return w.expired(); });
    gStarted.push_back(weak_from_this());
    return true;
}

void NetworkMonitor::stopNotifier() {
    notifying_ = false;
    std::lock_guard lock(gMutex);
    std::erase_if(gStarted, [this](const auto& w) {
        auto m = w.lock();
        return !m || m.get() == this;
    });
}

void NetworkMonitor::setSimulatedStatus(NetworkStatus status) {
    std::vector<std::weak_ptr<NetworkMonitor>> monitors;
    {
        std::lock_guard lock(gMutex);
        if (statusLocked() == status) return;
        gStatus = status;
        monitors = gStarted;
    }
    DeviceInfo::hostChanged();  // another network may bring another interface
    auto notify = [monitors] {
        for (const auto& weak : monitors) {
            auto monitor = weak.lock();
            if (monitor && monitor->notifying_)
                NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, monitor);
        }
    };
    if (RunLoop::isMainThread()) notify();
    else RunLoop::main().post(notify);
}

NetworkStatus NetworkMonitor::simulatedStatus() {
    std::lock_guard lock(gMutex);
    return statusLocked();
}

void NetworkMonitor::resetSimulatedStatus() {
    std::lock_guard lock(gMutex);
    gStatus.reset();
}

}  // namespace platform
