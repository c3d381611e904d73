// ClientWorld: the small world the client's service and start-up tests run
// in: a fresh home folder with the bundle's resources, the manual clock, a
// fresh application, Wi-Fi, a fixed device, and the loopback origin standing
// for the catalogue and update servers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Service/ProviderBase.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackOrigin.h"
#include "tests/support/TempDir.h"

class ClientWorld : public ::testing::Test {
protected:
    static constexpr const char* kMac = "0A:1B:2C:3D:4E:5F";

    void SetUp() override {
        platform::RunLoop::main().reset();
        clock = platform::ManualClock::installNew();
        platform::Application::shared().reset();
        platform::NetworkMonitor::setSimulatedStatus(platform::NetworkStatusWiFi);
        platform::Paths::setHome(home.path());
        platform::Paths::setResources(KELVARO_TEST_RESOURCE_DIR);
        platform::Settings settings;
        settings.catalogueServer = origin.baseURL();
        settings.updateServer = origin.baseURL();
        platform::Settings::setCurrent(settings);
        platform::DeviceInfo device;
        device.setMacAddress(kMac);
        device.setModel("Phone");
        device.setSystemVersion("6.0");
        device.setMachine("Phone4,1");
        platform::DeviceInfo::setCurrent(device);
    }

    void TearDown() override {
        shownWindow.reset();
        ProviderBase::setRequestTimeout(ProviderBase::kRequestTimeoutSeconds);
        platform::Application::shared().reset();
        platform::NetworkMonitor::resetSimulatedStatus();
        platform::DeviceInfo::resetCurrent();
        platform::Settings::setCurrent(platform::Settings{});
        platform::RunLoop::main().reset();
        platform::Clock::install(nullptr);
    }

    // Runs the main loop until `done` answers true or 5 s of real time passed.
    bool waitFor(const std::function<bool()>& done, double seconds = 5) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    // Lets late answers arrive for a moment of real time.
    void settle(double seconds = 0.2) { platform::RunLoop::main().runFor(seconds); }
    // Points the statistics server at the origin too (beacons stay unsent
    // otherwise, so launch tests see only the catalogue's requests).
    void sendBeaconsToOrigin() {
        platform::Settings settings = platform::Settings::current();
        settings.statServer = origin.baseURL();
        platform::Settings::setCurrent(settings);
    }

    // Shows the screen as the root of a navigation controller in a visible
    // window of the screen's size (kept in shownWindow until the test ends)
    // and answers the navigation controller.
    std::shared_ptr<platform::NavigationController> showInWindow(const std::shared_ptr<platform::ViewController>& root) {
        auto navigation = platform::NavigationController::initWithRootViewController(root);
        shownWindow = std::make_shared<platform::Window>(platform::Screen::bounds());
        shownWindow->setRootViewController(navigation);
        shownWindow->makeKeyAndVisible();
        return navigation;
    }

    std::shared_ptr<platform::Window> shownWindow;
    platform::test::TempDir home;
    platform::test::LoopbackOrigin origin;
    std::shared_ptr<platform::ManualClock> clock;
};
