// The shared application: the delegate, the application state, the key window
// and the alerts presented over it, the icon badge number, remote-notification
// registration, background tasks, opening addresses "in the system" and the
// status bar's settings.
//
// The simulated device drives it: launch(), pressHome(), returnToForeground(),
// lock(), memoryWarning(), deliverRemoteNotification(), terminate(), and
// rotateDevice() (which posts the device's orientation change and has the key
// window turn its screens when the one on top accepts it). Each runs
// the delegate's callbacks in the platform's order and posts the matching
// notification on the default notification centre. During
// applicationWillEnterForeground the state still reads Background (2), as on
// the phone. lock() only resigns active (the app stays Inactive under the lock
// screen); returnToForeground() from there just becomes active again.
//
// Main-thread object, like every UI object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace platform {

class ApplicationDelegate;
class ModalPanel;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

inline bool isLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

enum RemoteNotificationType : unsigned {
    RemoteNotificationTypeNone = 0,
    RemoteNotificationTypeBadge = 1 << 0,
    RemoteNotificationTypeSound = 1 << 1,
    RemoteNotificationTypeAlert = 1 << 2,
};

using BackgroundTaskIdentifier = uint64_t;

class Application {
public:
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "LaunchOptionsRemoteNotificationKey";
    static constexpr const char* kDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActiveNotification";
    static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "ApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";
    static constexpr const char* kDeviceOrientationDidChangeNotification = "DeviceOrientationDidChangeNotification";
    static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
    // Running time a background task gets before its expiry handler runs.
    static constexpr double kBackgroundTimeLimit = 600;

    static Application& shared();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application keeps its delegate alive.
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    ApplicationState applicationState() const { return state_; }
    bool isLaunched() const { return launched_; }

    // The key window (held weakly: the delegate owns its window).
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

    // Alerts and action sheets on screen, oldest first. The application holds
    // each while it is shown.
    const std::vector<std::shared_ptr<ModalPanel>>& presentedPanels() const { return panels_; }
    void addPresentedPanel(std::shared_ptr<ModalPanel> panel);
    void removePresentedPanel(const ModalPanel* panel);

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number; }

    // Registration answers later on the main loop: the delegate receives the
    // simulated device token, or the simulated error when one is set.
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return enabledTypes_; }
    void setSimulatedDeviceToken(std::string bytes) { deviceToken_ = std::move(bytes); }
    const std::string& simulatedDeviceToken() const { return deviceToken_; }
    void setSimulatedRegistrationError(std::optional<std::string> error) { registrationError_ = std::move(error); }

    // Background running time. A task's expiry handler runs on the main loop
    // when the app has been in the background for kBackgroundTimeLimit
    // seconds; a task the handler does not end is ended after it.
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    size_t backgroundTaskCount() const { return tasks_.size(); }

    // Hands the address to the opener (as an argument; nothing goes through a
    // shell) and records it. Answers the opener's answer; true without one.
    bool openURL(const std::string& address);
    void setURLOpener(std::function<bool(const std::string& address)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& openedURLs() const { return opened_; }

    bool isNetworkActivityIndicatorVisible() const { return activityIndicator_; }
    void setNetworkActivityIndicatorVisible(bool visible) { activityIndicator_ = visible; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    int statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(int style) { statusBarStyle_ = style; }
    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // --- the device. Each answers false (and does nothing) when the step
    // does not apply in the current state.
    bool launch(const Value& options = Value::object());
    bool pressHome();
    bool returnToForeground();
    bool lock();
    void memoryWarning();
    // While active: delivered at once. In the background or locked: the user
    // opens the notification, the app comes to the front and receives it
    // before it becomes active. Not launched: the app launches with it.
    void deliverRemoteNotification(const Value& userInfo);
    bool terminate();
    // The device turns: posts kDeviceOrientationDidChangeNotification, then
    // the key window turns the screen on top when it accepts the orientation
    // (Window::rotateToInterfaceOrientation; the status bar follows). False
    // when the device already is in that orientation.
    bool rotateDevice(InterfaceOrientation orientation);
    InterfaceOrientation deviceOrientation() const { return deviceOrientation_; }

    // Back to a fresh, unlaunched application (tests).
    void reset();

private:
    Application() = default;
    void post(const char* name);
    void becomeActive();
    void enterBackground();
    void expireBackgroundTasks();

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::shared_ptr<ModalPanel>> panels_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    int badge_ = 0;
    unsigned enabledTypes_ = RemoteNotificationTypeNone;
    std::string deviceToken_;
    std::optional<std::string> registrationError_;
    std::map<BackgroundTaskIdentifier, std::function<void()>> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    Timer expiryTimer_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::string> opened_;
    bool activityIndicator_ = false;
    bool statusBarHidden_ = false;
    int statusBarStyle_ = 0;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    InterfaceOrientation deviceOrientation_ = InterfaceOrientation::Portrait;
    bool idleTimerDisabled_ = false;
    uint64_t generation_ = 0;
};

}  // namespace platform
