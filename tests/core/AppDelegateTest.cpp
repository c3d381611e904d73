// The application delegate: the launch sequence in order, the boot beacons,
// the database copy, the update alert, network changes, the life-cycle steps
// under the manual clock, remote notifications and the rating alert. The
// parts not built yet are recording fakes; the loopback origin is the
// catalogue and update server.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Service/KelvaroFocus.h"
#include "Service/KelvaroUpdateSoftwareUrl.h"
#include "core/AppDelegate.h"
#include "tests/core/HomePageStandIn.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Each fake appends one line per call to the Log it is given. Tests pass the same vector to all of
// them, so calls to different collaborators can be compared as one sequence.
struct FakeDownloads : DownloadManagerPort {
    explicit FakeDownloads(Log& log) : log(log) {}
    void loadAllDownloadTask() override {
        // The file is looked up at the moment of the call, so the line proves the order of two
        // steps: "in place" means the database copy was finished before the download tasks were
        // loaded.
        log.push_back(std::string("load tasks, database ") +
                      (Files::exists(Paths::documents() / "history.db.sqlite") ? "in place" : "missing"));
    }
    void applicationWillEnterForegroundcontinueDownload() override { log.push_back("continue download"); }
    void netWorkChangeTo3G() override { log.push_back("3G alert"); }
    void applicationDidEnterBackgroundBlockDownload() override { log.push_back("block download"); }
    Log& log;
};

struct FakeCache : ChannelDataCachePort {
    explicit FakeCache(Log& log) : log(log) {}
    void requestTimeoutChannelData() override { log.push_back("refresh channels"); }
    void requestTimeoutHotTips() override { log.push_back("refresh tips"); }
    void requestTimeoutRankList() override { log.push_back("refresh ranks"); }
    void requestTimeoutFilterData() override { log.push_back("refresh filters"); }
    Log& log;
};

struct FakeStat : KelvaroStatPort {
    explicit FakeStat(Log& log) : log(log) {}
    // The time is rounded to one decimal, so a boot after 3 s on the manual clock reads "boot 3.0
    // ok 1 type 2". A return to the foreground shows up as "boot -1.0".
    void reportBootStrapOkBtype(float seconds, int ok, int btype) override {
        char text[64];
        std::snprintf(text, sizeof text, "boot %.1f ok %d type %d", seconds, ok, btype);
        log.push_back(text);
    }
    void reportExit() override { log.push_back("exit beacon"); }
    Log& log;
};

struct FakePlayer : PlayerPort {
    explicit FakePlayer(Log& log) : log(log) {}
    void setFirstBufferErrorCode(int code) override { log.push_back("buffer code " + std::to_string(code)); }
    Log& log;
};

struct FakePushServer : ConnectPushServerPort {
    explicit FakePushServer(Log& log) : log(log) {}
    // The token is a field of the port that the delegate must fill before this call. Logging its
    // value here shows that it was set in time, not just at some point.
    void sendDeviceTokenToServer() override { log.push_back("register " + deviceToken); }
    void SynchPushServer() override { log.push_back("sync badge"); }
    Log& log;
};

struct FakeHandlePush : HandlePushNotificationPort {
    explicit FakeHandlePush(Log& log) : log(log) {}
    // The whole payload goes into the log as text, so a test can compare it with the dump of the
    // value it delivered and see that nothing was dropped or changed on the way.
    void HandleNotificationWhenActive(const Value& userInfo) override { log.push_back("handle " + userInfo.dump()); }
    Log& log;
};

// Unlike the other fakes this one writes no log lines. A test sets due before the launch to ask
// for the rating alert and reads clicks afterwards.
struct FakeReminder : AppStoreReminderPort {
    bool due = false;
    int clicks = 0;
    bool isNeedForScoring() const override { return due; }
    // Counts an answer whatever the button index, so an alert that is taken down without a click
    // has to leave the count unchanged.
    void alertViewClickedButtonAtIndex(AlertView&, int) override { ++clicks; }
};

// The stand-in home page (it asks for the focus list), noting each request.
struct RecordingHome : HomePageStandIn {
    explicit RecordingHome(Log& log) : log(log) {}
    void loadFousItems() override {
        log.push_back("load focus");
        HomePageStandIn::loadFousItems();
    }
    Log& log;
};

// Fixture that launches a real AppDelegate around the recording fakes. makeDelegate wires them up,
// launch puts the delegate into the shared application, and the tests then drive that application
// and compare the log.
class AppDelegateTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        origin.serveJSON("/", R"({"return":"succ","data":[{"mid":"m1","image":"http://img/1.jpg"}]})");
        // The flag "none" keeps the version check of an ordinary launch from raising an alert, so
        // alerts() starts empty unless a test asks for one.
        origin.serveJSON("/update/check_ios.php", R"({"flag":"none"})");
        app().setURLOpener([](const std::string&) { return true; });
    }

    Application& app() { return Application::shared(); }

    // Builds the delegate with four ready collaborators and four factories. The factories capture
    // the fixture and log when they are called, so the log shows the moment at which the delegate
    // creates each object.
    std::shared_ptr<AppDelegate> makeDelegate() {
        AppCollaborators c;
        c.downloadManager = std::make_shared<FakeDownloads>(log);
        c.channelDataCache = std::make_shared<FakeCache>(log);
        c.stat = std::make_shared<FakeStat>(log);
        c.player = std::make_shared<FakePlayer>(log);
        c.makeHomePage = [this](const std::string& nib) -> std::shared_ptr<ViewController> {
            // The delegate member is already assigned when a launch reaches this factory, so its
            // window can be inspected. The suffix ", window made" records that the window existed
            // before the home page was requested.
            log.push_back("home page from " + nib + (delegate && delegate->window() ? ", window made" : ""));
            home = std::make_shared<RecordingHome>(log);
            return home;
        };
        c.makePushServer = [this] {
            log.push_back("push client");
            return std::make_shared<FakePushServer>(log);
        };
        c.makeHandlePush = [this] {
            log.push_back("push receiver");
            return std::make_shared<FakeHandlePush>(log);
        };
        // Hands out the fixture's own reminder instead of a new one, so a test can set due before
        // the launch, and the same setting and click count carry over to a second launch.
        c.makeReminder = [this] {
            log.push_back("reminder");
            return reminder;
        };
        delegate = std::make_shared<AppDelegate>(std::move(c));
        return delegate;
    }

    // A fresh application launched with the fakes, its registration for
    // remote notifications answered; the log then starts empty.
    void launch(const Value& options = Value::object(), bool keepLog = false) {
        if (app().isLaunched()) {
            // The previous launch's requests hold its delegate until they end.
            std::weak_ptr<AppDelegate> previous = delegate;
            // The fixture's own reference has to go first, otherwise the weak pointer could not
            // expire and the wait below would fail. Waiting keeps late answers to the old delegate
            // out of the next launch's log and requests.
            delegate.reset();
            app().reset();
            app().setURLOpener([](const std::string&) { return true; });
            EXPECT_TRUE(waitFor([&] { return previous.expired(); }));
        }
        // The delegate is installed before the launch because the launch steps are calls on it.
        app().setDelegate(makeDelegate());
        app().launch(options);
        // Running the loop delivers the registration answer, whose "register" line is then cleared
        // with the launch lines. With keepLog the loop is not run, so the log holds just the steps
        // made during the launch call itself.
        if (!keepLog) {
            RunLoop::main().runUntilIdle();
            log.clear();
        }
    }

    // Returns the alerts among the presented panels, in panel order. The vector holds shared
    // pointers, so an alert taken from it can still be questioned after it has left the screen.
    std::vector<std::shared_ptr<AlertView>> alerts() {
        std::vector<std::shared_ptr<AlertView>> out;
        for (const auto& panel : app().presentedPanels()) {
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
        }
        return out;
    }

    // Builds a server answer without any network. The version is fixed at 1.2.0, which the
    // expected titles and messages repeat; flag decides whether an alert appears and info which
    // form it takes.
    static std::shared_ptr<KelvaroUpdateSoftwareUrl> versionAnswer(const char* flag, const char* info,
                                                                   const char* url = "http://dl.example/new%20client.ipa") {
        auto answer = std::make_shared<KelvaroUpdateSoftwareUrl>();
        answer->setFlag(flag);
        answer->setVersion("1.2.0");
        answer->setUrl(url);
        answer->setInfo(info);
        return answer;
    }

    // Declared before the delegate because the fakes hold references to it. Members are destroyed
    // in reverse order, so the log outlives the fixture's hold on them.
    Log log;
    std::shared_ptr<FakeReminder> reminder = std::make_shared<FakeReminder>();
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<RecordingHome> home;
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    launch(Value::object(), /*keepLog=*/true);
    // No "register" line belongs here, since the run loop has not turned yet. The boot time is 0.0
    // because the manual clock did not move during the launch.
    EXPECT_EQ(log, (Log{"load tasks, database in place", "home page from HomePageViewController, window made",
                        "load focus", "push client", "push receiver", "boot 0.0 ok 1 type 1", "reminder",
                        "refresh channels", "refresh tips", "refresh ranks", "refresh filters"}));
    EXPECT_EQ(AppDelegate::defaultAppDelegate(), delegate);
    EXPECT_FALSE(app().isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(HttpClient::shouldUpdateNetworkActivityIndicator());

    // The window shows the navigation controller around the home page "澜悦".
    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_EQ(app().keyWindow(), delegate->window());
    EXPECT_EQ(delegate->window()->backgroundColor(), Color::whiteColor());
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->rootNavigationVC());
    EXPECT_EQ(delegate->rootNavigationVC()->topViewController(), home);
    EXPECT_EQ(home->title(), "澜悦");

    // The registration answers after the launch; the focus list and the
    // version check reach the origin and the focus records the home page.
    log.clear();
    // The three answers may come in any order, so the wait ends when all have happened: a log line
    // from the registration, a filled focus list and a version request at the origin.
    ASSERT_TRUE(waitFor([&] {
        return !log.empty() && !home->focusList().empty() && !origin.requestsFor("/update/check_ios.php").empty();
    }));
    // A single line also means that no "sync badge" followed the registration. The size is
    // asserted first because the next line indexes the log.
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 is a prefix test. The exact token text is compared in the device token
    // test.
    EXPECT_EQ(log[0].rfind("register <", 0), 0u) << log[0];
    auto focus = origin.requestsFor("/");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].rawQuery, "cli=iphone&ver=1.1.3.2&jk=1110&src=focus");
    EXPECT_EQ(home->focusList()[0]->mid(), "m1");
    EXPECT_EQ(app().enabledRemoteNotificationTypes(), 7u);
}

// Does not use launch(): the notification is delivered to an application that is not running, and
// that delivery starts it. The log is therefore kept whole, with the launch steps in it.
TEST_F(AppDelegateTest, LaunchFromANotificationReportsBootTypeTwoAndHandlesItOnce) {
    Value notification = {{"aps", {{"badge", 3}}}};
    app().setDelegate(makeDelegate());
    app().deliverRemoteNotification(notification);
    EXPECT_TRUE(delegate->reportFromPush());
    // The handle and boot lines lie among the other launch lines, so they are picked out before
    // comparing. Comparing whole lists, not searching for one entry, is what catches a
    // notification handled twice.
    Log handled, boots;
    for (const auto& line : log) {
        if (line.rfind("handle", 0) == 0) handled.push_back(line);
        if (line.rfind("boot", 0) == 0) boots.push_back(line);
    }
    EXPECT_EQ(handled, Log{"handle " + notification.dump()});
    EXPECT_EQ(boots, Log{"boot 0.0 ok 1 type 2"});
}

TEST_F(AppDelegateTest, DatabaseIsCopiedOnlyWhenDocumentsLacksIt) {
    const auto target = Paths::documents() / "history.db.sqlite";
    launch();
    EXPECT_EQ(Files::read(target), Files::read(Paths::resources() / "history.db.sqlite"));
    // The database must be the sole entry in the documents folder, so a temporary file left by the
    // copy would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(Paths::documents())) {
        EXPECT_EQ(entry.path().filename(), "history.db.sqlite") << "left over: " << entry.path();
    }

    // Different bytes stand in for a database the user has already filled. The second launch must
    // find the file and leave it alone; a copy made regardless would bring back the bundled
    // contents.
    ASSERT_TRUE(Files::writeAtomic(target, "the user's own"));
    launch();
    EXPECT_EQ(Files::read(target), "the user's own");
}

// Passes version answers straight to the delegate. An alert needs an answer, the flag "prompt" and
// no playback; an empty info gives the short message, any other text the form with a notes view.
TEST_F(AppDelegateTest, VersionAnswerShowsTheRightAlertOrNone) {
    launch();
    struct Case {
        const char* name;
        std::shared_ptr<KelvaroUpdateSoftwareUrl> answer;
        bool playing;
        const char* title;  // nullptr: no alert
        const char* message;
        bool notes;
    };
    const Case cases[] = {
        {"absent", nullptr, false, nullptr, nullptr, false},
        {"up to date", versionAnswer("none", "notes"), false, nullptr, nullptr, false},
        {"other flag", versionAnswer("force", "notes"), false, nullptr, nullptr, false},
        {"while playing", versionAnswer("prompt", "notes"), true, nullptr, nullptr, false},
        {"short form", versionAnswer("prompt", ""), false, "检查更新", "检查到新版本1.2.0，建议立即更新", false},
        {"with notes", versionAnswer("prompt", "修复了一些问题"), false, "新版本1.2.0", "\n\n\n\n\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's alert. The same delegate is then installed again, so no new
        // launch is needed for each case.
        app().reset();
        app().setDelegate(delegate);
        delegate->setIsPlaying(c.playing);
        delegate->providerDidCheckVersion(c.answer);
        auto shown = alerts();
        // The cases without an alert end here, before the null title and message could reach a
        // comparison.
        if (!c.title) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        auto alert = shown[0];
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->frame().origin, (Point{20, 150}));
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "以后再说");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即更新");
        // The cancel index belongs to the update button at 1, not to the "later" button at 0.
        EXPECT_EQ(alert->cancelButtonIndex(), 1);
        // The notes are a text view directly inside the alert, from y 50 to 138, while the message
        // itself is five line breaks. The short form must have no such view.
        std::shared_ptr<TextView> notes;
        for (const auto& sub : alert->subviews()) {
            if (auto text = std::dynamic_pointer_cast<TextView>(sub)) notes = text;
        }
        EXPECT_EQ(notes != nullptr, c.notes);
        if (notes) {
            EXPECT_EQ(notes->frame(), Rect(13, 50, 260, 88));
            EXPECT_EQ(notes->text(), "修复了一些问题");
            EXPECT_FALSE(notes->isEditable());
            EXPECT_EQ(notes->textColor(), Color::whiteColor());
        }
    }
}

// The scheme is compared without regard to case but the address keeps its spelling, and "%20" is
// opened as a space. "itms-appsx" shows that the whole scheme must match and not just its
// beginning, and button 0 opens nothing even for a web address.
TEST_F(AppDelegateTest, UpdateButtonOpensOnlyAWebOrStoreAddressUnescaped) {
    launch();
    struct Case {
        const char* url;
        int button;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"http://dl.example/new%20client.ipa", 1, {"http://dl.example/new client.ipa"}},
        {"HTTPS://dl.example/c.ipa", 1, {"HTTPS://dl.example/c.ipa"}},
        {"http://dl.example/c.ipa", 0, {}},
        {"file:///etc/passwd", 1, {}},
        {"itms-services://?action=download", 1, {}},
        {"itms-apps://store.example.com/app/id42", 1, {"itms-apps://store.example.com/app/id42"}},
        {"itms-appsx://store.example.com/app/id42", 1, {}},
        {"javascript:alert(1)", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        app().reset();
        app().setDelegate(delegate);
        delegate->providerDidCheckVersion(versionAnswer("prompt", "", c.url));
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        // The click also has to take the alert down, whether or not the address was opened, which
        // the last check of the case confirms.
        EXPECT_TRUE(shown[0]->clickButtonAtIndex(c.button));
        EXPECT_EQ(app().openedURLs(), c.opened);
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(AppDelegateTest, NetworkChangesReachTheDownloadsOrTheScreen) {
    struct Case {
        const char* name;
        NetworkStatus before;
        bool background;
        NetworkStatus after;
        Log expected;
    };
    const Case cases[] = {
        {"to Wi-Fi", NetworkStatusNone, false, NetworkStatusWiFi, {"continue download"}},
        {"to mobile, active", NetworkStatusWiFi, false, NetworkStatusCellular, {"3G alert"}},
        {"to mobile, background", NetworkStatusWiFi, true, NetworkStatusCellular, {"block download"}},
        {"lost", NetworkStatusWiFi, false, NetworkStatusNone, {"continue download"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting status is set before the launch, so that the later call is a real change
        // from a known state.
        NetworkMonitor::setSimulatedStatus(c.before);
        launch();
        if (c.background) app().pressHome();
        // Pressing home logs lines of its own, such as the exit beacon. They are dropped here so
        // that the comparison sees the network change alone.
        log.clear();
        NetworkMonitor::setSimulatedStatus(c.after);
        EXPECT_EQ(log, c.expected);
        // The offline message is a text view two levels below the home page's view, so the
        // children of each subview are searched. It must appear when the network is lost and in
        // none of the other cases, though a loss still logs "continue download".
        bool message = false;
        for (const auto& sub : home->view()->subviews()) {
            for (const auto& inner : sub->subviews()) {
                auto text = std::dynamic_pointer_cast<TextView>(inner);
                message = message || (text && text->text() == "网络似乎掉线了!");
            }
        }
        EXPECT_EQ(message, c.after == NetworkStatusNone);
    }
}

// Two independent choices are crossed: mobile data blocks the downloads, Wi-Fi does not, and
// system 4.3 posts the notification while 5.0 and 6.0 do not. The 5.0 row pins the upper side of
// that boundary.
TEST_F(AppDelegateTest, BackgroundStopsDownloadsOnMobileOnlyAndNotifiesOldSystems) {
    struct Case {
        NetworkStatus status;
        const char* system;
        bool blocks;
        bool posts;
    };
    const Case cases[] = {
        {NetworkStatusCellular, "6.0", true, false},
        {NetworkStatusWiFi, "6.0", false, false},
        {NetworkStatusWiFi, "4.3", false, true},
        {NetworkStatusCellular, "5.0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.blocks ? " mobile" : " wifi"));
        DeviceInfo device = DeviceInfo::current();
        device.setSystemVersion(c.system);
        DeviceInfo::setCurrent(device);
        NetworkMonitor::setSimulatedStatus(c.status);
        launch();
        int posted = 0;
        // The observer captures a counter local to this pass of the loop, so it must be removed
        // before the pass ends. It is added after the launch to count posts from the home press
        // alone.
        auto token = NotificationCenter::defaultCenter().addObserver("ApplicationEnterBackgroundNotification", nullptr,
                                                                     [&](const Notification&) { ++posted; });
        app().pressHome();
        NotificationCenter::defaultCenter().removeObserver(token);
        Log expected = {"exit beacon", "buffer code -7"};
        if (c.blocks) expected.push_back("block download");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(posted, c.posts ? 1 : 0);
        EXPECT_FALSE(delegate->applicationIsActive());
        EXPECT_EQ(app().backgroundTaskCount(), 1u);
    }
}

// All three returns report a boot, sync the badge and reload the focus list. Wi-Fi also refreshes
// the four caches, mobile replaces "continue download" with a closing 3G alert, and no network
// continues the downloads without refreshing.
TEST_F(AppDelegateTest, ReturningToTheForegroundByNetwork) {
    struct Case {
        const char* name;
        NetworkStatus status;
        Log expected;
    };
    const Case cases[] = {
        {"Wi-Fi",
         NetworkStatusWiFi,
         {"boot -1.0 ok 1 type 1", "sync badge", "continue download", "load focus", "refresh channels", "refresh tips",
          "refresh ranks", "refresh filters", "buffer code -1"}},
        {"mobile",
         NetworkStatusCellular,
         {"boot -1.0 ok 1 type 1", "sync badge", "load focus", "buffer code -1", "3G alert"}},
        {"none", NetworkStatusNone, {"boot -1.0 ok 1 type 1", "sync badge", "continue download", "load focus", "buffer code -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkMonitor::setSimulatedStatus(c.status);
        launch();
        app().pressHome();
        // Gives the return a badge to clear; without it the later check for 0 would prove nothing.
        app().setApplicationIconBadgeNumber(4);
        log.clear();
        app().returnToForeground();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(app().applicationIconBadgeNumber(), 0);
        EXPECT_TRUE(delegate->startfrombackground());
        EXPECT_TRUE(delegate->applicationIsActive());
    }
}

TEST_F(AppDelegateTest, ANotificationSoonAfterReturningCountsAsTheBoot) {
    const Value withBadge = {{"aps", {{"badge", 2}}}};
    const Value withoutBadge = {{"aps", {{"alert", "新片上线"}}}};
    launch();
    app().pressHome();
    app().returnToForeground();
    app().setApplicationIconBadgeNumber(5);
    log.clear();

    // Three seconds lie inside the window, so the notification is reported as a boot of type 2
    // with 3.0 s. It also closes the window, which is why startfrombackground is false straight
    // afterwards.
    clock->advance(3);
    app().deliverRemoteNotification(withBadge);
    EXPECT_EQ(log, (Log{"boot 3.0 ok 1 type 2", "handle " + withBadge.dump()}));
    EXPECT_EQ(app().applicationIconBadgeNumber(), 5);  // left alone
    EXPECT_FALSE(delegate->startfrombackground());

    // Once the window is over, a notification resets the badge instead.
    app().pressHome();
    app().returnToForeground();
    clock->advance(12);
    EXPECT_FALSE(delegate->startfrombackground());
    app().setApplicationIconBadgeNumber(5);
    log.clear();
    app().deliverRemoteNotification(withBadge);
    // The badge is raised again so that the second notification has something to clear. Having no
    // badge value, it sets the icon to 0 but adds no second "sync badge" line.
    app().setApplicationIconBadgeNumber(5);
    app().deliverRemoteNotification(withoutBadge);
    EXPECT_EQ(log, (Log{"sync badge", "handle " + withBadge.dump(), "handle " + withoutBadge.dump()}));
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);

    // An "aps" that is no dictionary is read as having no badge.
    log.clear();
    // Text in place of the dictionary must neither fail nor sync; the notification is still handed
    // on unchanged.
    app().deliverRemoteNotification(Value{{"aps", "text"}});
    EXPECT_EQ(log, (Log{"handle " + Value{{"aps", "text"}}.dump()}));
}

// The first return's window would end at 10 s. At 12 s the second is still open, so the first
// one's expiry must not close it, and the boot time of 6.0 counts from the second return.
TEST_F(AppDelegateTest, EachReturnToTheForegroundHasItsOwnTenSecondWindow) {
    launch();
    app().pressHome();
    app().returnToForeground();
    clock->advance(6);
    app().pressHome();
    app().returnToForeground();
    clock->advance(6);  // 12 s after the first return, 6 s after the second
    EXPECT_TRUE(delegate->startfrombackground());
    log.clear();
    app().deliverRemoteNotification(Value{{"aps", {{"badge", 1}}}});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "boot 6.0 ok 1 type 2");
    clock->advance(10);
    EXPECT_FALSE(delegate->startfrombackground());
}

TEST_F(AppDelegateTest, DeviceTokenRegistrationFillsThePushClient) {
    // Nine bytes give two full groups of four and a short one, so the expected text covers the
    // spacing as well as an incomplete last group. Token and badge are set before the launch
    // because the registration answer uses both.
    app().setSimulatedDeviceToken(std::string("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71\x82", 9));
    app().setApplicationIconBadgeNumber(2);
    launch(Value::object(), /*keepLog=*/true);
    // Drops the launch steps, so what remains is the work done by the registration answer: first
    // the token, then the sync caused by the badge of 2.
    log.clear();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (Log{"register <0a1b2c3d 4e5f6071 82>", "sync badge"}));
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, RatingAlertOneAtATimeAndOnlyWithANetwork) {
    reminder->due = true;
    launch();  // becoming active at launch shows the first
    ASSERT_EQ(alerts().size(), 1u);
    // Keeps the first alert alive after it is dismissed, so the test can tell it from its
    // successor and ask whether it is still visible.
    auto first = alerts()[0];
    EXPECT_EQ(first->message(), "如果您喜欢澜悦，去AppStore给一个好评吧，谢谢！");
    EXPECT_EQ(first->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(first->buttonTitleAtIndex(1), "给好评");
    EXPECT_EQ(first->buttonTitleAtIndex(2), "不再提示");

    // Locking and returning makes the application active again, which asks for the rating alert a
    // second time. The new alert must replace the one on screen, not stack on it.
    app().lock();
    app().returnToForeground();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0], first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(reminder->clicks, 0);  // the dismissal is no answer
    EXPECT_TRUE(alerts()[0]->clickButtonAtIndex(1));
    EXPECT_EQ(reminder->clicks, 1);

    // The reminder is still due, so the absence of an alert after this launch comes from the lost
    // network alone.
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    launch();
    EXPECT_TRUE(alerts().empty());
}

TEST_F(AppDelegateTest, ResignAndTerminate) {
    launch();
    app().lock();
    EXPECT_EQ(log, (Log{"exit beacon", "buffer code -7"}));
    log.clear();
    // The exit beacon went out when the application was locked. Terminating afterwards must not
    // log it, or anything else, a second time.
    app().terminate();
    EXPECT_TRUE(log.empty());
}

}  // namespace
