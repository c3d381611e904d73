// The application's life cycle as the device drives it, remote-notification
// registration and delivery, background tasks and opening addresses.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

// Plays the device's part against the shared Application (launch, home, lock, push, time passing)
// and checks which delegate calls follow and in what order. The delegate appends life-cycle calls
// to one list, which take() hands over and empties, so each check covers just the events since the
// last one. Registration results go to separate fields because they arrive later, through the run
// loop. Background time is moved by the fixture's manual clock.
struct RecordingDelegate : ApplicationDelegate {
    std::vector<std::string> calls;
    Value launchOptions;
    std::vector<Value> notifications;
    std::string token, error;
    // Starts as Active, so a Background value found later can only have been written by the hook.
    ApplicationState stateInWillEnterForeground = ApplicationState::Active;

    bool applicationDidFinishLaunchingWithOptions(Application&, const Value& options) override {
        calls.push_back("launch");
        launchOptions = options;
        return true;
    }
    void applicationWillEnterForeground(Application& app) override {
        calls.push_back("willEnterForeground");
        // Sampled inside the call, because the state has already moved on to active when
        // returnToForeground() returns.
        stateInWillEnterForeground = app.applicationState();
    }
    void applicationDidEnterBackground(Application&) override { calls.push_back("didEnterBackground"); }
    void applicationWillResignActive(Application&) override { calls.push_back("willResignActive"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("didBecomeActive"); }
    void applicationWillTerminate(Application&) override { calls.push_back("willTerminate"); }
    void applicationDidReceiveMemoryWarning(Application&) override { calls.push_back("memoryWarning"); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& t) override {
        token = t;
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& e) override {
        error = e;
    }
    void applicationDidReceiveRemoteNotification(Application&, const Value& info) override {
        calls.push_back("notification");
        notifications.push_back(info);
    }
    // Returns the calls so far and leaves the list empty in one step. Using it without looking at
    // the result is a way to skip calls a test does not care about.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class ApplicationTest : public test::UiFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, and then the delegate is installed on the shared
        // application for each test afresh.
        UiFixture::SetUp();
        delegate = std::make_shared<RecordingDelegate>();
        app.setDelegate(delegate);
    }
    Application& app = Application::shared();
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(ApplicationTest, LifeCycleFollowsTheDevice) {
    int backgroundPosts = 0;
    NotificationCenter::defaultCenter().addObserver(Application::kDidEnterBackgroundNotification, nullptr,
                                                    [&](const Notification&) { ++backgroundPosts; });
    EXPECT_TRUE(app.launch());
    // A second launch is refused and reaches nobody: the list below has a single "launch".
    EXPECT_FALSE(app.launch());
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"launch", "didBecomeActive"}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);

    EXPECT_TRUE(app.pressHome());
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"willResignActive", "didEnterBackground"}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    EXPECT_EQ(backgroundPosts, 1);
    // Already in the background, so there is nothing to leave and the answer is false.
    EXPECT_FALSE(app.pressHome());

    EXPECT_TRUE(app.returnToForeground());
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"willEnterForeground", "didBecomeActive"}));
    // The hook runs before the state changes. Code in it that asks the application still sees
    // Background, and Active comes with didBecomeActive.
    EXPECT_EQ(delegate->stateInWillEnterForeground, ApplicationState::Background);

    // Locking only resigns active; unlocking makes the app active again.
    EXPECT_TRUE(app.lock());
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    EXPECT_TRUE(app.returnToForeground());
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"willResignActive", "didBecomeActive"}));

    app.memoryWarning();
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"memoryWarning", "willTerminate"}));
}

TEST_F(ApplicationTest, RemoteNotificationsAtLaunchInTheBackgroundAndWhileActive) {
    Value push = {{"aps", {{"alert", "hi"}, {"badge", 3}}}};
    // The launch list holds no "notification" entry. The payload comes through the launch options
    // alone, and a delegate that ignores them misses this push.
    app.deliverRemoteNotification(push);  // not running: it launches the app
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"launch", "didBecomeActive"}));
    // Stops the test if the key is missing, before the next line reads the value under it.
    ASSERT_NE(value::find(delegate->launchOptions, Application::kLaunchOptionsRemoteNotificationKey), nullptr);
    EXPECT_EQ(delegate->launchOptions[Application::kLaunchOptionsRemoteNotificationKey], push);

    app.deliverRemoteNotification(push);
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"notification"}));

    app.pressHome();
    delegate->take();
    app.deliverRemoteNotification(push);  // the user opens it from the background
    // The notification arrives between the two foreground calls, so the application is not yet
    // active when it is handled.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"willEnterForeground", "notification", "didBecomeActive"}));
    // Three pushes were delivered and two counted, as the one that launched the app went into the
    // options.
    EXPECT_EQ(delegate->notifications.size(), 2u);
}

TEST_F(ApplicationTest, RegistrationAnswersLaterWithTheTokenOrTheError) {
    app.registerForRemoteNotificationTypes(RemoteNotificationTypeBadge | RemoteNotificationTypeSound |
                                           RemoteNotificationTypeAlert);
    EXPECT_TRUE(delegate->token.empty());  // not during the call
    // The answer is queued on the main loop, so nothing arrives until the loop runs.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->token, app.simulatedDeviceToken());
    EXPECT_EQ(delegate->token.size(), 32u);
    // The three flags combine to 7, the plain number used in the second registration.
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 7u);

    // With an error set, the next registration answers through the failure call. The token from
    // the first one is not looked at again.
    app.setSimulatedRegistrationError("no push service");
    app.registerForRemoteNotificationTypes(7);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->error, "no push service");
}

TEST_F(ApplicationTest, BackgroundTasksExpireAfterTheTimeLimit) {
    app.launch();
    // Declared before the task begins because the handler captures it by reference: the handler
    // needs the identifier that the call returns only afterwards.
    BackgroundTaskIdentifier id = Application::kInvalidBackgroundTask;
    int expired = 0;
    id = app.beginBackgroundTaskWithExpirationHandler([&] {
        ++expired;
        // The handler ends its own task, which is why the count checked below is 0.
        app.endBackgroundTask(id);
        id = Application::kInvalidBackgroundTask;
    });
    EXPECT_NE(id, Application::kInvalidBackgroundTask);
    app.pressHome();
    // One second short of the limit nothing expires; the 2 seconds after it go one past the limit
    // and the handler runs once.
    clock->advance(Application::kBackgroundTimeLimit - 1);
    EXPECT_EQ(expired, 0);
    clock->advance(2);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(id, Application::kInvalidBackgroundTask);
    EXPECT_EQ(app.backgroundTaskCount(), 0u);

    // Back in the foreground in time: nothing expires.
    app.returnToForeground();
    app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    app.pressHome();
    clock->advance(10);
    app.returnToForeground();
    // Twice the limit passes in the foreground and the count stays at 1, so returning after 10
    // seconds stopped the countdown for this task.
    clock->advance(Application::kBackgroundTimeLimit * 2);
    EXPECT_EQ(expired, 1);
}

TEST_F(ApplicationTest, OpenURLHandsTheAddressToTheOpener) {
    std::vector<std::string> handed;
    app.setURLOpener([&](const std::string& address) {
        handed.push_back(address);
        // The opener refuses, which shows that openURL passes its answer back to the caller.
        return false;
    });
    // Holds a space, a semicolon and shell words. The opener must receive it as one string,
    // unchanged, with nothing split or escaped on the way.
    std::string hostile = "http://x/a b;rm -rf ~";
    EXPECT_FALSE(app.openURL(hostile));
    EXPECT_EQ(handed, (std::vector<std::string>{hostile}));
    // The address is recorded although the opener answered false, so this list tells what was
    // asked for, not what was opened.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{hostile}));
}

}  // namespace
}  // namespace platform
