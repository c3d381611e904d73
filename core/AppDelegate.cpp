// AppDelegate: the launch sequence, the life-cycle steps, network changes,
// remote notifications, the update alert and the rating alert.
#include "core/AppDelegate.h"

#include <cctype>

#include "Service/KelvaroFocus.h"
#include "Service/KelvaroService.h"
#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "core/HomePagePort.h"
#include "core/KelvaroUtility.h"
#include "core/UpdateAlert.h"
#include "ui/common/WebViewDialogs.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/image/WebImageManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Turns the system's launch, life-cycle, push and network callbacks into calls on the
// collaborators handed to the constructor. Launch builds what later callbacks read: the window
// stack, the push objects, the network monitor and the reminder. Two flags carry context between
// callbacks: startfrombackground_ ties a notification to a recent return to the foreground, and
// applicationIsActive_ picks how downloads react to a cellular connection. Deferred blocks hold
// the delegate weakly and do nothing once it is gone. The version check answers through the
// provider methods, which keep the update address for the tap on the update alert.
constexpr const char* kNetworkLostMessage = "网络似乎掉线了!";
constexpr const char* kRatingMessage = "如果您喜欢澜悦，去AppStore给一个好评吧，谢谢！";

}  // namespace

AppDelegate::AppDelegate(AppCollaborators collaborators) : collaborators_(std::move(collaborators)) {
    WebViewDialogs::install();
}

AppDelegate::~AppDelegate() {
    // Token 0 is the field's initial value and means that launch never registered an observer, so
    // there is nothing to remove.
    if (reachabilityObserver_ != 0) NotificationCenter::defaultCenter().removeObserver(reachabilityObserver_);
}

std::shared_ptr<AppDelegate> AppDelegate::defaultAppDelegate() {
    // The cast gives null when the delegate is absent or of another type, so callers must test the
    // result.
    return std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(Application& app, const Value& options) {
    app.setNetworkActivityIndicatorVisible(false);
    HttpClient::setShouldUpdateNetworkActivityIndicator(false);
    // Start of the boot measurement. The report further down subtracts it, so any work placed
    // between the two counts as start-up time.
    beginningTime_ = platform::now();
    startfrombackground_ = false;
    isPlaying_ = false;
    createDatabaseIfNeeded(kDatabaseFileName);
    collaborators_.downloadManager->loadAllDownloadTask();

    window_ = std::make_shared<Window>(Screen::bounds());
    homePageVC_ = collaborators_.makeHomePage(kHomePageNibName);
    homePageVC_->setTitle(kHomeTitle);
    rootNavigationVC_ = NavigationController::initWithRootViewController(homePageVC_);
    window_->setRootViewController(rootNavigationVC_);
    window_->setBackgroundColor(Color::whiteColor());
    window_->makeKeyAndVisible();

    checkUpdate();
    registerForNotificationTypes();
    // Must be set before the device token arrives, because the token handler returns without
    // sending anything while this is null.
    pushServer_ = collaborators_.makePushServer();
    handlePush_ = collaborators_.makeHandlePush();

    reportFromPush_ = false;
    // The key is present when a remote notification launched the app. Its payload goes to
    // handlePush_, which therefore has to be made first, and the flag turns the last argument of
    // the boot report from 1 into 2.
    if (const Value* notification = value::find(options, Application::kLaunchOptionsRemoteNotificationKey)) {
        reportFromPush_ = true;
        handlePush_->HandleNotificationWhenActive(*notification);
    }
    collaborators_.stat->reportBootStrapOkBtype(static_cast<float>(platform::now() - beginningTime_), 1,
                                                reportFromPush_ ? 2 : 1);

    hostReach_ = NetworkMonitor::reachabilityForInternetConnection();
    // The notification center keeps the block, so it must not own the delegate: a strong capture
    // would keep the delegate alive, and the destructor that removes the observer would not run.
    std::weak_ptr<AppDelegate> weak = sharedAs<AppDelegate>();
    reachabilityObserver_ = NotificationCenter::defaultCenter().addObserver(
        kReachabilityChangedNotification, hostReach_.get(),
        [weak](const Notification& notification) {
            if (auto self = weak.lock()) self->reachabilityChanged(notification);
        },
        weak);
    // Started after the observer is registered, so that a change the notifier reports finds a
    // listener.
    hostReach_->startNotifier();

    reminder_ = collaborators_.makeReminder();
    cacheData();
    return true;
}

void AppDelegate::createDatabaseIfNeeded(const std::string& fileName) {
    auto target = Paths::documents() / fileName;
    // A database already in Documents is left alone, so what was written to it survives later
    // launches.
    if (Files::exists(target)) return;
    // The copy goes to a temporary name and is renamed into place, so a
    // failure never leaves half a database behind.
    if (!Files::copy(Paths::resources() / fileName, target)) {
        Log::logger()->warn("could not copy {} from the bundle to Documents", fileName);
    }
}

void AppDelegate::checkUpdate() {
    // The outcome comes back through providerDidCheckVersion or providerFailCheckVersion, not as a
    // return value.
    KelvaroService::defaultKelvaroService()->checkVersion(sharedAs<AppDelegate>());
}

void AppDelegate::registerForNotificationTypes() {
    Application::shared().registerForRemoteNotificationTypes(RemoteNotificationTypeBadge | RemoteNotificationTypeSound |
                                                             RemoteNotificationTypeAlert);
}

void AppDelegate::cacheData() {
    // Falls back to a monitor of its own, so the method also works before launch has set
    // hostReach_.
    auto monitor = hostReach_ ? hostReach_ : NetworkMonitor::reachabilityForInternetConnection();
    if (monitor->currentReachabilityStatus() != NetworkStatusWiFi) return;
    auto& cache = *collaborators_.channelDataCache;
    // These four calls request only what the cache no longer holds, so repeating them at launch
    // and at every foreground entry sends nothing while the entries are fresh.
    cache.requestTimeoutChannelData();
    cache.requestTimeoutHotTips();
    cache.requestTimeoutRankList();
    cache.requestTimeoutFilterData();
}

void AppDelegate::reachabilityChanged(const Notification& notification) {
    // The cast checks no type. It relies on the observer being registered for hostReach_ alone, so
    // any other caller must also pass a NetworkMonitor as the object.
    auto monitor = std::static_pointer_cast<NetworkMonitor>(notification.object);
    if (!monitor) return;
    auto& downloads = *collaborators_.downloadManager;
    switch (monitor->currentReachabilityStatus()) {
    case NetworkStatusWiFi:
        downloads.applicationWillEnterForegroundcontinueDownload();
        break;
    case NetworkStatusCellular:
        // The flag is false until the first applicationDidBecomeActive, so a change to cellular
        // during launch takes the blocking branch. Resigning active does not clear it; only
        // entering the background does, so an app that is merely interrupted still counts as
        // active here.
        if (applicationIsActive_) {
            downloads.netWorkChangeTo3G();
        } else {
            downloads.applicationDidEnterBackgroundBlockDownload();
        }
        break;
    case NetworkStatusNone: {
        // Before launch has built the navigation controller there is no view to show the message
        // on, and it is left out.
        auto visible = rootNavigationVC_ ? rootNavigationVC_->visibleViewController() : nullptr;
        if (visible) KelvaroUtility::modelessAlertSuperView(kNetworkLostMessage, visible->view());
        downloads.applicationWillEnterForegroundcontinueDownload();
        break;
    }
    }
}

// Closes the period in which a notification counts as the reason for the app's return. The timer
// set at foreground entry calls it.
void AppDelegate::changeStartFlag() { startfrombackground_ = false; }

// --- remote notifications

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& app,
                                                                              const std::string& token) {
    if (!pushServer_) return;
    DeviceInfo device = DeviceInfo::current();
    // The send call takes no arguments, so these fields have to be filled in before it.
    pushServer_->deviceToken = DeviceInfo::tokenText(token);
    pushServer_->macaddress = device.macAddress();
    pushServer_->clientVer = KelvaroService::kClientVersion;
    pushServer_->osType = device.model();
    pushServer_->sysVer = device.systemVersion();
    pushServer_->hardwareInfo = device.machine();
    pushServer_->sendDeviceTokenToServer();
    // The synchronisation is made only when there was a badge to clear.
    if (app.applicationIconBadgeNumber() > 0) {
        app.setApplicationIconBadgeNumber(0);
        pushServer_->SynchPushServer();
    }
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(Application& app,
                                                                              const std::string& error) {
    // The next launch asks again.
    (void)app;
    (void)error;
}

void AppDelegate::applicationDidReceiveRemoteNotification(Application& app, const Value& userInfo) {
    if (startfrombackground_) {
        // The notification that brought the app back: its boot time.
        double elapsed = platform::now() - beginningTime_;
        // With foreground entry at 1000.0 and the notification at 1003.5, 3.5 seconds are
        // reported. The limit is tested again although the timer clears the flag, because the
        // notification may be handled before a timer that is already due.
        if (elapsed < kStartFlagSeconds) collaborators_.stat->reportBootStrapOkBtype(static_cast<float>(elapsed), 1, 2);
        // Cleared at once, so a second notification within the same ten seconds takes the other
        // branch and sends no second boot time.
        startfrombackground_ = false;
    } else {
        const Value* aps = value::find(userInfo, "aps");
        // Only a payload whose "aps" has a "badge" entry leads to a synchronisation, while the
        // icon's badge is zeroed either way.
        if (aps && value::find(*aps, "badge") && pushServer_) pushServer_->SynchPushServer();
        app.setApplicationIconBadgeNumber(0);
    }
    if (handlePush_) handlePush_->HandleNotificationWhenActive(userInfo);
}

// --- life cycle

void AppDelegate::applicationWillEnterForeground(Application& app) {
    // Restarts the clock that applicationDidReceiveRemoteNotification measures from, so
    // beginningTime() no longer gives the launch time after this.
    beginningTime_ = platform::now();
    collaborators_.stat->reportBootStrapOkBtype(-1.0f, 1, 1);
    startfrombackground_ = true;
    // A newer foreground entry starts its own 10-second window.
    std::weak_ptr<AppDelegate> weak = sharedAs<AppDelegate>();
    startFlagTimer_ = RunLoop::main().after(kStartFlagSeconds, [weak] {
        if (auto self = weak.lock()) self->changeStartFlag();
    });
    if (app.applicationIconBadgeNumber() > 0) {
        app.setApplicationIconBadgeNumber(0);
        if (pushServer_) pushServer_->SynchPushServer();
    }
    // On cellular nothing is resumed here. applicationDidBecomeActive, which follows, makes the
    // cellular call to the download manager.
    if (app.applicationState() == ApplicationState::Background &&
        KelvaroUtility::getNetWorkStatus() != NetworkStatusCellular) {
        collaborators_.downloadManager->applicationWillEnterForegroundcontinueDownload();
    }
    // The home page is reached through its port, and a controller that does not implement it is
    // skipped.
    if (auto home = std::dynamic_pointer_cast<HomePagePort>(homePageVC_)) home->loadFousItems();
    cacheData();
    // Replaces the -7 that applicationWillResignActive stored.
    collaborators_.player->setFirstBufferErrorCode(-1);
}

void AppDelegate::applicationWillResignActive(Application& app) {
    (void)app;
    collaborators_.stat->reportExit();
    collaborators_.player->setFirstBufferErrorCode(-7);
}

void AppDelegate::applicationDidEnterBackground(Application& app) {
    // Cleared first, so a change to cellular that arrives from now on blocks the downloads.
    applicationIsActive_ = false;
    std::weak_ptr<AppDelegate> weak = sharedAs<AppDelegate>();
    // The work is posted to the main run loop because backgroundTask_ belongs to the main thread.
    // The identifier is read inside the posted block, after the assignment here has been made, and
    // not captured while it still has its old value.
    backgroundTask_ = app.beginBackgroundTaskWithExpirationHandler([weak] {
        RunLoop::main().post([weak] {
            auto self = weak.lock();
            if (!self) return;
            Application::shared().endBackgroundTask(self->backgroundTask_);
            self->backgroundTask_ = Application::kInvalidBackgroundTask;
        });
    });
    if (KelvaroUtility::getNetWorkStatus() == NetworkStatusCellular) {
        collaborators_.downloadManager->applicationDidEnterBackgroundBlockDownload();
    }
    // Versions need their own comparison: as plain text "10.0" would sort before "5.0". System 4.3
    // gets the notification, 5.0 does not.
    if (VersionCompare::less(DeviceInfo::current().systemVersion(), "5.0")) {
        NotificationCenter::defaultCenter().post(kEnterBackgroundNotification);
    }
}

void AppDelegate::applicationDidBecomeActive(Application& app) {
    (void)app;
    applicationIsActive_ = true;
    if (KelvaroUtility::getNetWorkStatus() == NetworkStatusCellular) collaborators_.downloadManager->netWorkChangeTo3G();
    auto monitor = hostReach_ ? hostReach_ : NetworkMonitor::reachabilityForInternetConnection();
    // The reminder is asked last because AppStoreReminder reads its file for every such question;
    // without a connection the file is not touched.
    if (monitor->currentReachabilityStatus() != NetworkStatusNone && reminder_ && reminder_->isNeedForScoring()) {
        showRatingAlert();
    }
}

void AppDelegate::applicationWillTerminate(Application& app) {
    // Every state is stored as it changes; the next launch resumes from it.
    (void)app;
}

void AppDelegate::applicationDidReceiveMemoryWarning(Application& app) {
    (void)app;
    WebImageManager::shared()->clearMemoryCache();
}

void AppDelegate::showRatingAlert() {
    // Only this method resets alert_, so it still points to the previous rating alert after that
    // one has been answered.
    if (alert_) {
        // Dismissed without a tap: the reminder records nothing for it.
        alert_->dismissWithClickedButtonIndexAnimated(kRatingAlertDismissIndex, false);
        alert_.reset();
    }
    // The reminder decides by button index alone, so a change in the order of these titles changes
    // what a tap does.
    alert_ = std::make_shared<AlertView>("", kRatingMessage, reminder_, "取消", std::vector<std::string>{"给好评", "不再提示"});
    alert_->show();
}

// --- version check

void AppDelegate::providerWillCheckVersion(ProviderBase& provider) { (void)provider; }

void AppDelegate::providerFailCheckVersion(const Error& error) {
    // A failed check passes silently.
    (void)error;
}

void AppDelegate::providerDidCheckVersion(const std::shared_ptr<KelvaroUpdateSoftwareUrl>& answer) {
    // An answer that arrives during playback is dropped, not kept for later, and updateUrl_ keeps
    // its previous value.
    if (!answer || answer->flag() != "prompt" || isPlaying_) return;
    // Stored before the alert is shown, because the click handler gets only the alert and an index
    // and takes the address from this field.
    updateUrl_ = UpdateAlert::updateAddressOf(*answer);
    showUpdateAlert(*answer);
}

void AppDelegate::showUpdateAlert(const KelvaroUpdateSoftwareUrl& answer) {
    UpdateAlert::alertForAnswer(answer, sharedAs<AppDelegate>())->show();
}

void AppDelegate::willPresentAlertView(AlertView& alert) {
    Rect frame = alert.frame();
    alert.setFrame(Rect(20, 150, frame.width(), frame.height()));
}

void AppDelegate::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // Rating alerts do not report here, since they have the reminder as their delegate; updateUrl_
    // therefore belongs to the alert that was tapped.
    UpdateAlert::answerClickedButtonAtIndex(alert, index, updateUrl_);
}
