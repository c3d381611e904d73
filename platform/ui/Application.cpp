// The shared application's state machine, background tasks and system services.
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// A fixed 32-byte token: the simulated push service's answer.
std::string defaultDeviceToken() {
    std::string bytes;
    // The mask wraps each value into one byte: i = 0 gives 11, and i = 7 gives 270, which wraps to
    // 14.
    for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return bytes;
}

// Every controller on the key window: the root, its children and what they present.
void visitControllers(const std::shared_ptr<ViewController>& vc, const std::function<void(ViewController&)>& fn) {
    // Ends the recursion, and also covers a window without a root controller. Each controller is
    // visited before its children, and what it presents comes last.
    if (!vc) return;
    fn(*vc);
    for (const auto& child : vc->childViewControllers()) visitControllers(child, fn);
    visitControllers(vc->presentedViewController(), fn);
}

}  // namespace

Application& Application::shared() {
    // Built on first use and never deleted, so code running during process exit can still reach
    // it.
    static Application* app = [] {
        auto* a = new Application();  // lives for the whole process
        a->deviceToken_ = defaultDeviceToken();
        return a;
    }();
    return *app;
}

void Application::addPresentedPanel(std::shared_ptr<ModalPanel> panel) {
    if (!panel) return;
    // A panel is listed once however often it is added, so a single removal is enough.
    if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(std::move(panel));
}

void Application::removePresentedPanel(const ModalPanel* panel) {
    // Matches by address, so the caller needs no shared pointer. Dropping the entry may destroy
    // the panel if nothing else holds it.
    panels_.erase(std::remove_if(panels_.begin(), panels_.end(), [panel](const auto& p) { return p.get() == panel; }),
                  panels_.end());
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    // Captured now and compared when the answer runs: reset() raises the counter, so a
    // registration made before it reaches neither the new state nor a new delegate.
    uint64_t generation = generation_;
    RunLoop::main().post([this, types, generation] {
        if (generation != generation_) return;  // the application was reset meanwhile
        auto delegate = delegate_;
        // Token and error are read when the answer runs, so a simulated error set after
        // registering still counts if it is set before the loop gets here.
        if (registrationError_) {
            enabledTypes_ = RemoteNotificationTypeNone;
            if (delegate) delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, *registrationError_);
            return;
        }
        // Set before the callback, so a delegate that asks for the enabled types sees the new
        // ones.
        enabledTypes_ = types;
        if (delegate) delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken_);
    });
}

BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    // Numbering starts at 1, which keeps 0 free for kInvalidBackgroundTask.
    BackgroundTaskIdentifier id = nextTask_++;
    tasks_[id] = std::move(handler);
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) { tasks_.erase(identifier); }

void Application::expireBackgroundTasks() {
    // Works on a copy because handlers normally call endBackgroundTask(), which would erase
    // entries from the map under the loop.
    auto pending = tasks_;
    for (auto& [id, handler] : pending) {
        // Skips a task that an earlier handler in this pass has already ended, as well as one
        // without a handler.
        if (handler && tasks_.count(id)) handler();
    }
    // The system takes back the time of tasks nobody ended.
    for (auto& [id, handler] : pending) {
        // erase() returns 1 only for a task still open, so ended tasks log nothing. Tasks begun by
        // a handler are not in the copy and stay open.
        if (tasks_.erase(id)) Log::logger()->warn("background task {} was not ended before it expired", id);
    }
}

bool Application::openURL(const std::string& address) {
    // Recorded before the opener is asked, so refused addresses are listed too.
    opened_.push_back(address);
    return opener_ ? opener_(address) : true;
}

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name); }

void Application::becomeActive() {
    // The state changes before the callback and the notification, so both already read Active.
    state_ = ApplicationState::Active;
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::enterBackground() {
    state_ = ApplicationState::Background;
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
    post(kDidEnterBackgroundNotification);
    // Started after the delegate has run. The timer is kept in a member so that coming back to the
    // foreground, or reset(), can cancel the expiry.
    expiryTimer_ = RunLoop::main().after(kBackgroundTimeLimit, [this] { expireBackgroundTasks(); });
}

bool Application::launch(const Value& options) {
    if (launched_) return false;
    launched_ = true;
    terminated_ = false;
    state_ = ApplicationState::Inactive;
    // Options that are not an object are replaced by an empty one, so the delegate can look up
    // keys without checking the type.
    if (auto d = delegate_) d->applicationDidFinishLaunchingWithOptions(*this, options.is_object() ? options : Value::object());
    post(kDidFinishLaunchingNotification);
    becomeActive();
    return true;
}

bool Application::pressHome() {
    if (!launched_ || state_ == ApplicationState::Background) return false;
    // From the lock screen the app is already Inactive and lock() has sent the resign step, so it
    // is not sent twice. When it is sent here, the state still reads Active during the callback.
    if (state_ == ApplicationState::Active) {
        if (auto d = delegate_) d->applicationWillResignActive(*this);
        post(kWillResignActiveNotification);
        state_ = ApplicationState::Inactive;
    }
    enterBackground();
    return true;
}

bool Application::lock() {
    if (!launched_ || state_ != ApplicationState::Active) return false;
    if (auto d = delegate_) d->applicationWillResignActive(*this);
    post(kWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
    return true;
}

bool Application::returnToForeground() {
    if (!launched_ || state_ == ApplicationState::Active) return false;
    if (state_ == ApplicationState::Background) {
        // Cancelled first, so tasks that are still running are not expired once the app is back.
        expiryTimer_.cancel();
        // The state reads Background during this callback, as on the phone.
        if (auto d = delegate_) d->applicationWillEnterForeground(*this);
        post(kWillEnterForegroundNotification);
        state_ = ApplicationState::Inactive;
    }
    becomeActive();
    return true;
}

bool Application::rotateDevice(InterfaceOrientation orientation) {
    if (orientation == deviceOrientation_) return false;
    // Stored before posting, so observers read the new orientation. It is kept even if the window
    // then declines to turn.
    deviceOrientation_ = orientation;
    post(kDeviceOrientationDidChangeNotification);
    if (auto window = keyWindow()) window->rotateToInterfaceOrientation(orientation);
    return true;
}

void Application::memoryWarning() {
    if (auto d = delegate_) d->applicationDidReceiveMemoryWarning(*this);
    post(kDidReceiveMemoryWarningNotification);
    if (auto window = keyWindow()) {
        // Controllers come last, after the delegate and the observers, and are reached only
        // through the key window.
        visitControllers(window->rootViewController(), [](ViewController& vc) { vc.didReceiveMemoryWarning(); });
    }
}

void Application::deliverRemoteNotification(const Value& userInfo) {
    if (!launched_) {
        Value options = Value::object();
        options[kLaunchOptionsRemoteNotificationKey] = userInfo;
        launch(options);
        // The launch options already carry the notification, so the receive callback below is not
        // called as well.
        return;
    }
    if (state_ == ApplicationState::Background) {
        expiryTimer_.cancel();
        if (auto d = delegate_) d->applicationWillEnterForeground(*this);
        post(kWillEnterForegroundNotification);
        state_ = ApplicationState::Inactive;
    }
    if (auto d = delegate_) d->applicationDidReceiveRemoteNotification(*this, userInfo);
    // An app in use is already Active and gets no second become-active step; one coming from the
    // background or the lock screen becomes active only after receiving the notification.
    if (state_ != ApplicationState::Active) becomeActive();
}

bool Application::terminate() {
    if (!launched_ || terminated_) return false;
    // Set before the callback, so a nested terminate() call returns false instead of announcing
    // the end twice.
    terminated_ = true;
    if (auto d = delegate_) d->applicationWillTerminate(*this);
    post(kWillTerminateNotification);
    return true;
}

void Application::reset() {
    // Invalidates registration answers still waiting on the loop, which would otherwise write into
    // the fresh state.
    ++generation_;
    delegate_.reset();
    keyWindow_.reset();
    panels_.clear();
    state_ = ApplicationState::Inactive;
    launched_ = false;
    terminated_ = false;
    badge_ = 0;
    enabledTypes_ = RemoteNotificationTypeNone;
    deviceToken_ = defaultDeviceToken();
    registrationError_.reset();
    tasks_.clear();
    nextTask_ = 1;
    expiryTimer_.cancel();
    opener_ = nullptr;
    opened_.clear();
    activityIndicator_ = false;
    statusBarHidden_ = false;
    statusBarStyle_ = 0;
    orientation_ = InterfaceOrientation::Portrait;
    deviceOrientation_ = InterfaceOrientation::Portrait;
    idleTimerDisabled_ = false;
    // The toolkit's own app-wide state.
    Animation::reset();
    LayerAnimation::reset();
    WebView::resetJavaScriptDialogHandlers();
}

}  // namespace platform
