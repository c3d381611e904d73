// The network-status monitor. On this platform the status is simulated: one
// process-wide value that starts as Wi-Fi and that tests and the device console change with
// setSimulatedStatus(). Every started monitor then gets
// kReachabilityChangedNotification on the main thread, with itself as object.
//
//   auto monitor = NetworkMonitor::reachabilityForInternetConnection();
//   NotificationCenter::defaultCenter().addObserver(..., kReachabilityChangedNotification, monitor, ...);
//   monitor->startNotifier();
//   if (monitor->currentReachabilityStatus() == NetworkStatusWiFi) ...
#pragma once

#include <memory>

namespace platform {

enum NetworkStatus {
    NetworkStatusNone = 0,
    NetworkStatusCellular = 1,
    NetworkStatusWiFi = 2,
};

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class NetworkMonitor : public std::enable_shared_from_this<NetworkMonitor> {
public:
    // A monitor of the internet connection, or of local Wi-Fi only.
    static std::shared_ptr<NetworkMonitor> reachabilityForInternetConnection();
    static std::shared_ptr<NetworkMonitor> reachabilityForLocalWiFi();
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // Read afresh on every call. A local Wi-Fi monitor answers Wi-Fi or none.
    NetworkStatus currentReachabilityStatus() const;
    // Whether local Wi-Fi is reachable (the simulated status is Wi-Fi).
    static bool isLocalWiFiReachable();

    // Change notifications for this monitor; main thread. Answers true.
    bool startNotifier();
    void stopNotifier();

    // The simulated status; setting a different one posts the notification to
    // every started monitor (from the main loop when called off it). Any thread.
    static void setSimulatedStatus(NetworkStatus status);
    static NetworkStatus simulatedStatus();
    // Back to the starting status, Wi-Fi (between tests).
    static void resetSimulatedStatus();

private:
    explicit NetworkMonitor(bool localWiFi) : localWiFi_(localWiFi) {}
    bool localWiFi_;
    bool notifying_ = false;
};

}  // namespace platform
