// NetworkMonitor: the simulated status, read afresh, and its change
// notification on the main thread with the monitor as object.
#include "platform/net/NetworkMonitor.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

// Steps NetworkMonitor through simulated statuses and checks what its monitors report and whom
// they notify. An observer set up before each test appends the sender of each notification to
// `senders`, so the tests read off both the number and the origin of the changes. The status and
// the notification center are shared by the process and are put back afterwards.
class NetworkMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        ManualClock::installNew();
        NotificationCenter::defaultCenter().reset();
        // Set before the observer is added, so reaching this known start is not recorded, and the
        // first step away from Wi-Fi is a real change.
        NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
        NotificationCenter::defaultCenter().addObserver(kReachabilityChangedNotification, nullptr,
                                                        [this](const Notification& n) {
                                                            EXPECT_TRUE(RunLoop::isMainThread());
                                                            // Just the address is stored, for comparison; it
                                                            // does not keep the monitor alive.
                                                            senders.push_back(n.object.get());
                                                        });
    }
    void TearDown() override {
        // Goes first: the observer captures `this`, and restoring the status below must not reach
        // it.
        NotificationCenter::defaultCenter().reset();
        NetworkMonitor::resetSimulatedStatus();
        Clock::install(nullptr);
    }
    std::vector<const void*> senders;
};

TEST_F(NetworkMonitorTest, StatusIsReadAfreshByEveryMonitor) {
    auto internet = NetworkMonitor::reachabilityForInternetConnection();
    auto wifi = NetworkMonitor::reachabilityForLocalWiFi();
    const NetworkStatus steps[] = {NetworkStatusCellular, NetworkStatusNone, NetworkStatusWiFi};
    for (NetworkStatus s : steps) {
        NetworkMonitor::setSimulatedStatus(s);
        EXPECT_EQ(internet->currentReachabilityStatus(), s);
        // The local Wi-Fi monitor counts a cellular connection as none.
        EXPECT_EQ(wifi->currentReachabilityStatus(), s == NetworkStatusWiFi ? NetworkStatusWiFi : NetworkStatusNone);
        EXPECT_EQ(NetworkMonitor::isLocalWiFiReachable(), s == NetworkStatusWiFi);
    }
}

TEST_F(NetworkMonitorTest, ChangesNotifyEachStartedMonitorWithItselfAsObject) {
    auto started = NetworkMonitor::reachabilityForInternetConnection();
    auto stopped = NetworkMonitor::reachabilityForInternetConnection();
    auto idle = NetworkMonitor::reachabilityForInternetConnection();
    EXPECT_TRUE(started->startNotifier());
    stopped->startNotifier();
    stopped->stopNotifier();

    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    // On the main thread the notification arrives within the call, with no loop run. Of three
    // monitors, the stopped one and the one not started stay silent.
    EXPECT_EQ(senders, std::vector<const void*>{started.get()});
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);  // no change, no notification
    EXPECT_EQ(senders.size(), 1u);

    // From another thread the notification waits for the main loop.
    std::thread([] { NetworkMonitor::setSimulatedStatus(NetworkStatusNone); }).join();
    EXPECT_EQ(senders.size(), 1u);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(senders, (std::vector<const void*>{started.get(), started.get()}));

    // A monitor that has gone is not notified.
    started.reset();
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    EXPECT_EQ(senders.size(), 2u);
}

}  // namespace
}  // namespace platform
