// AppDelegate: the application's delegate. At launch it puts the database in
// place, has the download manager load its tasks, builds the window and the
// navigation controller around the home page, checks for a newer client,
// registers for remote notifications, sends the start-up beacon, starts the
// network-status monitor and the rating reminder, and refreshes the
// catalogue cache on Wi-Fi. Afterwards it reacts to every life-cycle step,
// to network changes and to remote notifications, and owns the update alert
// and the rating alert.
//
// One instance, held by the application; defaultAppDelegate() finds it.
// Main-thread object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Service/CheckVersionProviderProtocol.h"
#include "core/AppCollaborators.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Responder.h"

namespace platform {
class AlertView;
class NavigationController;
class NetworkMonitor;
class ViewController;
class Window;
}  // namespace platform

class AppDelegate : public platform::Responder,
                    public platform::ApplicationDelegate,
                    public CheckVersionProviderProtocol,
                    public platform::AlertViewDelegate {
public:
    static constexpr const char* kDatabaseFileName = "history.db.sqlite";
    static constexpr const char* kHomePageNibName = "HomePageViewController";
    static constexpr const char* kHomeTitle = "澜悦";
    static constexpr const char* kEnterBackgroundNotification = "ApplicationEnterBackgroundNotification";
    static constexpr double kStartFlagSeconds = 10.0;
    static constexpr int kRatingAlertDismissIndex = -1001;

    explicit AppDelegate(AppCollaborators collaborators = AppCollaborators::standIns());
    ~AppDelegate() override;

    // The shared application's delegate, when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> defaultAppDelegate();

    // --- application delegate
    bool applicationDidFinishLaunchingWithOptions(platform::Application& app, const platform::Value& options) override;
    void applicationWillEnterForeground(platform::Application& app) override;
    void applicationWillResignActive(platform::Application& app) override;
    void applicationDidEnterBackground(platform::Application& app) override;
    void applicationDidBecomeActive(platform::Application& app) override;
    void applicationWillTerminate(platform::Application& app) override;
    void applicationDidReceiveMemoryWarning(platform::Application& app) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& app,
                                                                     const std::string& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(platform::Application& app,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(platform::Application& app, const platform::Value& userInfo) override;

    // --- launch steps and helpers
    // Copies the bundle's file of that name to Documents when Documents lacks it.
    void createDatabaseIfNeeded(const std::string& fileName);
    void checkUpdate();
    void registerForNotificationTypes();
    // On Wi-Fi only: the catalogue cache re-requests its expired entries.
    void cacheData();
    void reachabilityChanged(const platform::Notification& notification);
    void changeStartFlag();

    // --- version check
    void providerWillCheckVersion(ProviderBase& provider) override;
    void providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& answer) override;
    void providerFailCheckVersion(const platform::Error& error) override;

    // --- the update alert
    void willPresentAlertView(platform::AlertView& alert) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // --- properties
    const std::shared_ptr<platform::NavigationController>& rootNavigationVC() const { return rootNavigationVC_; }
    const std::shared_ptr<platform::ViewController>& homePageVC() const { return homePageVC_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    double beginningTime() const { return beginningTime_; }
    bool reportFromPush() const { return reportFromPush_; }
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing) { isPlaying_ = playing; }
    const std::optional<std::string>& updateUrl() const { return updateUrl_; }
    const std::shared_ptr<platform::ViewController>& channelVC() const { return channelVC_; }
    void setChannelVC(std::shared_ptr<platform::ViewController> channelVC) { channelVC_ = std::move(channelVC); }
    bool startfrombackground() const { return startfrombackground_; }
    bool applicationIsActive() const { return applicationIsActive_; }
    const std::shared_ptr<AppStoreReminderPort>& reminder() const { return reminder_; }

private:
    // The update alert, with the release notes in a text view when there are any.
    void showUpdateAlert(const KelvaroUpdateSoftwareUrl& answer);
    void showRatingAlert();

    AppCollaborators collaborators_;

    std::shared_ptr<platform::NavigationController> rootNavigationVC_;
    std::shared_ptr<platform::ViewController> homePageVC_;
    double beginningTime_ = 0;
    std::shared_ptr<ConnectPushServerPort> pushServer_;
    std::shared_ptr<HandlePushNotificationPort> handlePush_;
    bool reportFromPush_ = false;
    bool isPlaying_ = false;
    std::optional<std::string> updateUrl_;
    std::shared_ptr<platform::ViewController> channelVC_;
    bool startfrombackground_ = false;
    bool applicationIsActive_ = false;
    std::shared_ptr<platform::NetworkMonitor> hostReach_;
    std::shared_ptr<AppStoreReminderPort> reminder_;
    std::shared_ptr<platform::AlertView> alert_;
    std::shared_ptr<platform::Window> window_;

    platform::NotificationCenter::Token reachabilityObserver_ = 0;
    platform::Timer startFlagTimer_;
    platform::BackgroundTaskIdentifier backgroundTask_ = platform::Application::kInvalidBackgroundTask;
};
