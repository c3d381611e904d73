// The player screen over a real movie served by the loopback origin, under
// the manual clock, inside a launched application: a play from a play link
// (resolution, decoding, beacons, the cap, the stored position), resuming a
// second play, the user leaving mid-way, a segment that answers 404, a failed
// or late resolution, a local play and the rating offer after a long play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroMediaCommon.h"
#include "core/AppCollaborators.h"
#include "core/AppDelegate.h"
#include "core/AppStoreReminderPort.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/LocalMediaPlayPositions.h"
#include "Service/MediaInfo.h"
#include "core/HistorySqliteOperation.h"
#include "core/LocalPlayPositionPort.h"
#include "playback/BackToChannelViewDelegate.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "tests/support/TestMovie.h"

using namespace platform;
using platform::test::TestMovie;

namespace {

// The one identity shared by the history row, the local position store and the ih value of the
// beacons.
constexpr const char* kHash = "0123456789abcdef0123456789abcdef";

// Stands for the screen that opened the player. The count tells whether a dismissed alert also
// sent that screen back to its list.
struct Opener : BackToChannelViewDelegate {
    void backToChannelView() override { ++calls; }
    int calls = 0;
};

// Supplies the rating decision. The due flag is read at each question, so a test can switch it on
// after launch.
struct Reminder : AppStoreReminderPort {
    bool isNeedForScoring() const override { return due; }
    bool isNeverScored() const override { return false; }
    bool due = false;  // not at launch: the application would ask itself
};

// Stands in for the positions kept with downloaded items. Positions are text in seconds, and each
// write is recorded as hash=position, so a test sees both how often and under which key the screen
// wrote.
struct LocalPositions : LocalPlayPositionPort {
    std::optional<std::string> FindPlayPosition(const std::string& hashId) override {
        // Any other hash finds nothing, so a screen that asked with the wrong key would start at
        // zero and fail the resume check.
        return hashId == kHash ? std::optional(stored) : std::nullopt;
    }
    bool UPdatePlayLocalPositonTime(const std::string& hashId, const std::string& position) override {
        written.push_back(hashId + "=" + position);
        return true;
    }
    std::string stored = "0.0";
    std::vector<std::string> written;
};

class KelvaroPlayerViewControllerTest : public ClientWorld {
protected:
    // The order matters: the origin's answers and the collaborators have to be in place before
    // launch, since the application may use them as it starts.
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        // Clears observers before launch, so those registered by the application from here on are
        // kept.
        NotificationCenter::defaultCenter().reset();
        origin.serveJSON("/", R"({"return":"succ","data":[]})");
        origin.serveJSON("/update/check_ios.php", R"({"flag":"none"})");
        Application::shared().setURLOpener([](const std::string&) { return true; });
        AppCollaborators c = AppCollaborators::standIns();
        c.downloadManager = DownloadManager::create(0);
        // The home page is the fixture's own controller, so tests can present the player over it
        // and see when it has gone.
        c.makeHomePage = [this](const std::string&) -> std::shared_ptr<ViewController> { return home; };
        c.makeReminder = [this] { return reminder; };
        Application::shared().setDelegate(std::make_shared<AppDelegate>(std::move(c)));
        Application::shared().launch(Value::object());
        RunLoop::main().runUntilIdle();
        // The number is the count of segments, one second each by default, so this movie lasts 3
        // seconds. A fourth argument sets the segment length: 10 and 10 give 100 seconds.
        movie = TestMovie::serve(origin, "movie", 3);
        ASSERT_TRUE(movie.stream);
    }
    // The screen goes first, while the things it uses are still set. The position store, the
    // resign-active status and the bandwidth cap are shared by the whole process and would
    // otherwise carry over into the next test.
    void TearDown() override {
        screen.reset();
        KelvaroPlayerViewController::setLocalPlayPositions(nullptr);
        KelvaroPlayerViewController::clearApplicationResignActiveStatus();
        HttpClient::setMaxBandwidthPerSecond(0);
        NotificationCenter::defaultCenter().reset();
        ClientWorld::TearDown();
    }

    // A movie's player screen as the detail page opens it: presented first.
    void present(int type = PlayingContentTypeSingle) {
        screen = std::make_shared<KelvaroPlayerViewController>(type, opener);
        // An ASSERT in a helper ends only the helper. The calling test goes on, with its failure
        // recorded.
        ASSERT_TRUE(home->presentModalViewControllerAnimated(screen, false));
        auto media = KelvaroMediaCommon::initWithJsonDic(Value::object({{"mid", "10001"}, {"mtype", "movie"}, {"name", "长风往事"}}));
        // Gives the play its identity, under which the position is stored. Tests of a play without
        // one clear it again after this helper.
        screen->setCurrentHashID(std::string(kHash));
        screen->setMedia(media);
    }
    // The address is pasted into the JSON as it is, so it must hold no quote or backslash.
    void servePlayLink(const std::string& url) {
        origin.serveJSON("/plk/", R"({"return":"succ","data":[{"url":")" + url + R"(","size":1000}]})");
    }
    // Null before the screen has a player and again once a failed play has let it go, so callers
    // dereference it only where a player is known to exist.
    std::shared_ptr<MoviePlayerController> player() const {
        return screen->playerViewController() ? screen->playerViewController()->moviePlayer() : nullptr;
    }
    // Compares the whole state and not single bits, so any further flag beside these two counts as
    // not playing. This lets a test wait for playing, run into a stall and wait for playing again.
    bool playing() const {
        auto p = player();
        return p && p->loadState() == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
    }
    bool closed() const { return home->presentedViewController() == nullptr; }
    // Moves the clock in half-second steps until the screen has closed or an alert is up.
    void playOn(double limit = 30) {
        // The default limit of 30 allows at most 60 steps. The loop runs after each step so that
        // whatever the clock set off is handled before the conditions are read again.
        for (double t = 0; t < limit && !closed() && alerts().empty(); t += 0.5) {
            clock->advance(0.5);
            RunLoop::main().runUntilIdle();
        }
    }
    // Built anew from the panels on screen at each call, so a dismissed alert is gone from the
    // next result and other kinds of panel are skipped.
    std::vector<std::shared_ptr<AlertView>> alerts() const {
        std::vector<std::shared_ptr<AlertView>> out;
        for (const auto& panel : Application::shared().presentedPanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
        return out;
    }
    // The playback beacons received, in order.
    std::vector<std::string> beacons() const {
        // Other requests in the origin's log, such as playlists and segments, are passed over,
        // which leaves the order of the beacons alone.
        std::vector<std::string> names;
        for (const auto& r : origin.requests())
            for (const char* name : {"fbuffer", "dbuffer", "stuck", "playtm"})
                if (r.path == std::string("/ecom_mobile/") + name) names.push_back(name);
        return names;
    }
    std::optional<std::string> beaconValue(const std::string& name, const std::string& key) const {
        // Returns within the first pass, so the value comes from the first beacon of that name.
        // Without one the result is empty, which differs from a key sent with an empty value.
        for (const auto& r : origin.requestsFor("/ecom_mobile/" + name)) return r.queryValue(key);
        return std::nullopt;
    }
    // The text (none) separates a missing row from a stored position of 0.0.
    std::string storedPosition() const {
        auto row = HistorySqliteOperation::FindPlayPosition(kHash);
        return row ? row->playPositionTime : "(none)";
    }

    std::shared_ptr<ViewController> home = std::make_shared<ViewController>();
    std::shared_ptr<Reminder> reminder = std::make_shared<Reminder>();
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<KelvaroPlayerViewController> screen;
    TestMovie movie;
};

TEST_F(KelvaroPlayerViewControllerTest, APlayLinkPlayResolvesDecodesSendsItsBeaconsAndStoresZeroAtTheEnd) {
    servePlayLink(movie.playlistURL);
    present();
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    ASSERT_TRUE(screen->progressHUD());
    EXPECT_EQ(screen->progressHUD()->bounds().size, (Size{130, 130})) << "presented first: the plain overlay";
    screen->playMediaViaPlkAndSetCurrentHashId(origin.url("/plk/?hashid=x"), std::string(kHash));
    ASSERT_TRUE(waitFor([&] { return playing(); }));

    EXPECT_EQ(storedPosition(), "0.0") << "the history row is made at the start";
    EXPECT_FALSE(screen->hasHistoryPosition());
    EXPECT_EQ(HttpClient::maxBandwidthPerSecond(), KelvaroPlayerViewController::kOnlineBandwidthCap);
    EXPECT_EQ(player()->contentURL(), movie.playlistURL + "?mac=" + kMac);
    // Asserted before the index below, which needs at least one request.
    ASSERT_FALSE(origin.requestsFor(movie.prefix + "index.m3u8").empty());
    EXPECT_EQ(origin.requestsFor(movie.prefix + "index.m3u8")[0].queryValue("mac"), kMac);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    EXPECT_TRUE(AudioSession::sharedInstance().isActive());

    // The first-buffer beacon leaves at the first full buffer.
    ASSERT_TRUE(waitFor([&] { return beacons() == std::vector<std::string>{"fbuffer"}; }));
    // One second of the three is played by hand, and playOn then runs the rest until the screen
    // closes itself.
    clock->advance(1.0);
    ASSERT_TRUE(player()->currentImage()) << "frames are decoded";
    playOn();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(HttpClient::maxBandwidthPerSecond(), 0u) << "the cap is lifted at the end";
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(storedPosition(), "0.0") << "played to the end: next time from the start";
    // The closing beacon travels over the network after the screen has closed, so it has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return beacons().size() >= 2; }));
    EXPECT_EQ(beacons(), (std::vector<std::string>{"fbuffer", "playtm"}));
    EXPECT_EQ(beaconValue("fbuffer", "ok"), "0");
    EXPECT_EQ(beaconValue("fbuffer", "ih"), kHash);
    EXPECT_EQ(beaconValue("fbuffer", "svr"), "127.0.0.1");
    // Beacon times are milliseconds as text with six decimals: 3 seconds played give 3000.000000.
    EXPECT_EQ(beaconValue("playtm", "epos"), "3000.000000");
}

TEST_F(KelvaroPlayerViewControllerTest, TheUserLeavingAt30Of100StoresItAndTheNextPlayResumesThere) {
    TestMovie longer = TestMovie::serve(origin, "long", 10, 10);
    present();
    screen->playMovie(longer.playlistURL);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    // Playback follows the manual clock, so the position is exactly 30 seconds when the button is
    // pressed.
    clock->advance(30.0);
    EXPECT_NEAR(screen->availableDuration(), 100.0f, 0.01f);
    player()->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(alerts().empty()) << "leaving is no failure";
    EXPECT_EQ(storedPosition(), "30.000000");
    EXPECT_EQ(KelvaroPlayerViewController::firstBufferErrorCode(), -3);

    // A new screen is made here, so the resume can come only from the row the first play stored.
    present();
    screen->playMovie(longer.playlistURL);
    EXPECT_TRUE(screen->hasHistoryPosition());
    EXPECT_DOUBLE_EQ(player()->initialPlaybackTime(), 30.0);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    // The frame time is optional: it has to be present before it is dereferenced below.
    ASSERT_TRUE(player()->currentFrameTime());
    EXPECT_NEAR(*player()->currentFrameTime(), 30.0, 0.05) << "the first picture is the one at the stored position";
}

TEST_F(KelvaroPlayerViewControllerTest, A404EndsWithTheFailureAlertWhoseDismissalLeavesAsThePlayLoaded) {
    // A play that never loaded (its playlist is not there) sends the opener
    // back to its list; one that broke off mid-way closes the player only.
    struct Case {
        const char* name;
        const char* segment;
        int openerCalls;
    };
    // With the playlist missing nothing ever plays, so the opener is called once. With seg1.ts
    // missing, the first one-second segment has already played, so the opener is left alone.
    for (const Case& c : {Case{"unlisted", "index.m3u8", 1}, Case{"second", "seg1.ts", 0}}) {
        SCOPED_TRACE(c.segment);
        TestMovie broken = TestMovie::serve(origin, c.name, 3);
        origin.setFault(broken.prefix + c.segment, {.status = 404});
        // The opener is shared by both passes, so its count starts again for each.
        opener->calls = 0;
        present();
        screen->playMovie(broken.playlistURL);
        // A missing playlist raises the alert without reaching the playing state, so either
        // outcome ends the wait. The playOn below then returns at once if the alert is already up.
        ASSERT_TRUE(waitFor([&] { return playing() || !alerts().empty(); }));
        playOn();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0]->title(), KelvaroPlayerViewController::kLoadFailedMessage);
        // The first-buffer flag is what separates the two cases: set for the play that broke off,
        // unset for the one that did not load.
        EXPECT_EQ(screen->isFirstBufferSuc(), c.openerCalls == 0);
        EXPECT_FALSE(closed()) << "the screen waits for the alert";
        EXPECT_EQ(HttpClient::maxBandwidthPerSecond(), 0u);
        alerts()[0]->clickButtonAtIndex(0);
        EXPECT_EQ(opener->calls, c.openerCalls);
        EXPECT_TRUE(closed());
    }
}

TEST_F(KelvaroPlayerViewControllerTest, AfterTheResignActiveStatusAFailedPlayClosesWithoutTheAlert) {
    // The status belongs to the class and not to a screen, so it can be set before the screen
    // exists. TearDown clears it.
    KelvaroPlayerViewController::setApplicationResignActiveStatus();
    EXPECT_TRUE(KelvaroPlayerViewController::applicationResignActiveStatus());
    origin.setFault(movie.prefix + "index.m3u8", {.status = 404});
    present();
    screen->playMovie(movie.playlistURL);
    // Waits for either outcome, so an alert shown by mistake fails the checks below at once
    // instead of running out the wait.
    ASSERT_TRUE(waitFor([&] { return closed() || !alerts().empty(); }));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(alerts().empty()) << "no failure alert once the status is set";
    EXPECT_EQ(opener->calls, 0);
}

TEST_F(KelvaroPlayerViewControllerTest, APlayMarkedFailedStopsAndShowsTheFailureAlert) {
    TestMovie longer = TestMovie::serve(origin, "long", 10, 10);
    present();
    screen->playMovie(longer.playlistURL);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(2.0);
    // The failure is declared directly, with the movie itself intact, so what follows comes from
    // this call and not from a broken stream.
    screen->playFailed();
    EXPECT_TRUE(screen->isPlayFailed());
    EXPECT_FALSE(screen->playerViewController()) << "the player was stopped and let go";
    ASSERT_EQ(alerts().size(), 1u) << "a failed play is not closed as if it had ended";
    EXPECT_EQ(alerts()[0]->title(), KelvaroPlayerViewController::kLoadFailedMessage);
    alerts()[0]->clickButtonAtIndex(0);
    EXPECT_TRUE(closed());
    EXPECT_EQ(opener->calls, 0) << "it had loaded: the opener stays";
}

TEST_F(KelvaroPlayerViewControllerTest, AFailedOrEmptyResolutionShowsItsAlertAndALateAnswerDoesNothing) {
    // Two ways to have no address: the service reports failure, or it reports success with an
    // empty list. Both must end in the same alert.
    for (const char* answer : {R"({"return":"fail"})", R"({"return":"succ","data":[]})"}) {
        SCOPED_TRACE(answer);
        origin.serveJSON("/plk/", answer);
        opener->calls = 0;
        present();
        screen->playMediaViaPlkAndSetCurrentHashId(origin.url("/plk/?hashid=x"), std::string(kHash));
        ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
        EXPECT_EQ(alerts()[0]->title(), KelvaroPlayerViewController::kPlayUrlFailedMessage);
        // The player already exists while the link is being resolved, so an empty address shows
        // that it was given nothing to play.
        EXPECT_EQ(player()->contentURL(), "") << "nothing was played";
        alerts()[0]->clickButtonAtIndex(0);
        EXPECT_EQ(opener->calls, 1);
        EXPECT_TRUE(closed());
    }

    servePlayLink(movie.playlistURL);
    // Holds the answer back long enough for the screen to be dismissed first.
    origin.setFault("/plk/", {.delaySeconds = 0.3});
    present();
    screen->playMediaViaPlkAndSetCurrentHashId(origin.url("/plk/?hashid=x"), std::string(kHash));
    screen->showStatusBarAndDismiss();
    // The request must have reached the server, or the check for a late answer would prove
    // nothing.
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/plk/").empty(); }));
    // Waiting 0.6 seconds outlasts the 0.3 second delay, so the answer has come in by the time the
    // checks run.
    settle(0.6);
    EXPECT_TRUE(alerts().empty());
    // The fixture still holds the dismissed screen, so its player can be inspected after closing.
    EXPECT_EQ(player()->contentURL(), "") << "the late answer starts nothing";
    EXPECT_EQ(HttpClient::maxBandwidthPerSecond(), 0u);
}

TEST_F(KelvaroPlayerViewControllerTest, ALocalPlayResumesFromItsTaskRowKeepsThePositionThereAndIsNotCapped) {
    auto local = std::make_shared<LocalPositions>();
    local->stored = "1.000000";
    KelvaroPlayerViewController::setLocalPlayPositions(local);
    TestMovie longer = TestMovie::serve(origin, "long", 10, 10);
    present();
    // Set before playMovie, which picks the position store and decides on the cap when it starts.
    screen->setIsLocalVideo(true);
    screen->playMovie(longer.playlistURL);
    EXPECT_DOUBLE_EQ(player()->initialPlaybackTime(), 1.0);
    EXPECT_EQ(HttpClient::maxBandwidthPerSecond(), 0u);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(19.5);
    player()->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Started at 1.0 and advanced by 19.5, the play ends at 20.5. The list comparison also shows
    // that the position was written once.
    EXPECT_EQ(local->written, (std::vector<std::string>{std::string(kHash) + "=20.500000"}));
    EXPECT_EQ(storedPosition(), "(none)") << "a local play leaves the play history alone";
}

TEST_F(KelvaroPlayerViewControllerTest, ADownloadedItemPlaysFromTheInAppServerAndKeepsItsPositionInItsRow) {
    TestMovie longer = TestMovie::serve(origin, "kept", 10, 10);
    auto downloads = DownloadManager::create(0);
    downloads->loadAllDownloadTask();
    MediaInfo info;
    info.setHashid(std::string(kHash));
    info.setMedianame(std::string("长风往事"));
    info.setMovieid(std::string("10001"));
    info.setDownloadUrl(longer.playlistURL);
    info.setMediaSize(1e6f);
    ASSERT_TRUE(downloads->AddDownloadTask(info));
    auto task = downloads->getMediaObjFromWrapList(kHash);
    // The item has to be complete before it is played, because the final check allows no fetch
    // from the origin.
    ASSERT_TRUE(waitFor([&] { return task->downloadState() == DownloadStateCompleted; }, 20));
    // Written before the play starts, as the start position below is read from this row.
    ASSERT_TRUE(LocalMediaPlayPositions().UPdatePlayLocalPositonTime(kHash, "1.000000"));
    ASSERT_TRUE(downloads->startHttpServer());
    // The download itself fetched from /kept/. Clearing the log leaves only requests made while
    // playing.
    origin.clearLog();

    present();
    screen->setIsLocalVideo(true);
    // This address points at the server inside the application, started above, and not at the
    // origin.
    screen->playMovie(downloads->localPlayAddress(*task));
    EXPECT_DOUBLE_EQ(player()->initialPlaybackTime(), 1.0);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(19.5);
    player()->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(LocalMediaPlayPositions().FindPlayPosition(kHash), "20.500000");
    // A single request under /kept/ would mean that the play went back to the network for
    // something already downloaded.
    for (const auto& r : origin.requests()) EXPECT_FALSE(r.path.starts_with("/kept/")) << "fetched " << r.path;
}

TEST_F(KelvaroPlayerViewControllerTest, ThePlayerOffersTheRatingAfterMoreThan240Seconds) {
    reminder->due = true;
    // 240 lies on the limit and must not offer the rating; 241 is the first whole second that
    // does.
    for (double seconds : {240.0, 241.0}) {
        SCOPED_TRACE(seconds);
        present();
        screen->playMovie(movie.playlistURL);
        ASSERT_TRUE(waitFor([&] { return playing(); }));
        // The movie lasts only 3 seconds, so the time that counts towards the rating is taken from
        // the clock and not from the position in the movie.
        clock->set(clock->now() + seconds);
        player()->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        ASSERT_TRUE(closed());
        auto shown = alerts();
        if (seconds <= 240) {
            EXPECT_TRUE(shown.empty());
            // The next pass presents a new screen, so the time of this play is not added to the
            // next one.
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->message(), KelvaroPlayerViewController::kScoringMessage);
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(1), "给好评");
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(2), "不再提示");
        // The reminder itself receives the button presses, so the port has to be an
        // AlertViewDelegate as well.
        EXPECT_EQ(shown[0]->delegate(), std::static_pointer_cast<AlertViewDelegate>(reminder));
    }
}

}  // namespace

namespace {

TEST_F(KelvaroPlayerViewControllerTest, AStallShowsTheOverlayAndItsEndSendsTheStallBeacon) {
    TestMovie longer = TestMovie::serve(origin, "stall", 6);
    // The delay exceeds the manual clock's waiting time by 1.5 seconds, so seg4.ts is still on its
    // way when playback needs it.
    origin.setFault(longer.prefix + "seg4.ts", {.delaySeconds = MoviePlayerController::kManualClockWaitSeconds + 1.5});
    present(PlayingContentTypeQuickPlay);
    // The helper has set a hash, and it is taken away again because a quick play runs without one.
    screen->setCurrentHashID(std::nullopt);
    screen->playMovie(longer.playlistURL);
    EXPECT_TRUE(screen->isCheckingPlayableDuration()) << "a quick play watches what is buffered";
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    // With one-second segments counted from 0, four seconds use up seg0 to seg3 and stop at the
    // start of the delayed one.
    clock->advance(4.0);
    EXPECT_TRUE(screen->isBuffering());
    EXPECT_TRUE(screen->showingHud());
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_FALSE(screen->isBuffering());
    ASSERT_TRUE(waitFor([&] { return beacons().size() == 2; }));
    EXPECT_EQ(beacons(), (std::vector<std::string>{"fbuffer", "stuck"}));
    EXPECT_EQ(beaconValue("stuck", "ok"), "0");
    // The key is sent with an empty value, not left out.
    EXPECT_EQ(beaconValue("stuck", "ih"), "") << "a quick play has no hash id";
    EXPECT_EQ(storedPosition(), "(none)") << "nor a history row";
}

TEST_F(KelvaroPlayerViewControllerTest, DraggingTheScrubberSendsTheDragBufferBeaconWithTheTimesOfTheSeek) {
    TestMovie longer = TestMovie::serve(origin, "drag", 6);
    present();
    screen->playMovie(longer.playlistURL);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    ASSERT_TRUE(waitFor([&] { return beacons() == std::vector<std::string>{"fbuffer"}; }));
    clock->advance(1.0);
    // What the player could play when the thumb began to move.
    double playableAtSeek = -1;
    // Registered for this player alone and before the touch, because the amount playable changes
    // as soon as the seek reloads the buffer.
    NotificationCenter::defaultCenter().addObserver(
        MoviePlayerController::kPlaybackStateDidChangeNotification, player().get(), [&](const Notification&) {
            if (player()->playbackState() == MoviePlaybackState::SeekingForward) playableAtSeek = player()->playableDuration();
        });
    // A finger drags the thumb from 1 s to a little past 4 s of the 6.
    auto scrubber = player()->view()->scrubber();
    auto window = Application::shared().keyWindow();
    ASSERT_TRUE(window);
    // The thumb's place is read just below, so the layout has to be settled first.
    window->layoutIfNeeded();
    const Point thumb = scrubber->thumbCenter();
    // The thumb's centre travels the track's width less the thumb's own size. Moving 3.2 sixths of
    // that from second 1 ends at 4.2 seconds.
    const double dx = (scrubber->bounds().width() - Slider::kThumbSize) * 3.2 / 6;
    // Touches are sent in window coordinates, so points along the scrubber are converted, with the
    // height kept at the thumb's centre.
    auto along = [&](double x) { return scrubber->convertPointToView({thumb.x + x, thumb.y}, nullptr); };
    ASSERT_TRUE(window->sendTouch(TouchPhase::Began, along(0)));
    EXPECT_EQ(window->touchedView(), scrubber);
    // Four equal moves of 0.8 seconds pass 1.8, 2.6 and 3.4 before reaching 4.2, as a finger
    // would, rather than in one jump.
    for (int i = 1; i <= 4; ++i) window->sendTouch(TouchPhase::Moved, along(dx * i / 4));
    window->sendTouch(TouchPhase::Ended, along(dx));
    EXPECT_NEAR(player()->currentPlaybackTime(), 4.2, 1e-5);
    EXPECT_TRUE(screen->isBuffering());
    EXPECT_TRUE(screen->showingHud()) << "the buffer is loaded anew";
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    ASSERT_TRUE(waitFor([&] { return beacons().size() == 2; }));
    EXPECT_EQ(beacons(), (std::vector<std::string>{"fbuffer", "dbuffer"}));
    // The observer must have fired, as the starting value is -1, and something beyond the current
    // second must have been buffered.
    ASSERT_GT(playableAtSeek, 1.0);
    char dpos[64];
    // Repeats the conversions step by step, narrowing to float before and after multiplying by
    // 1000. Six decimals would show any difference in rounding, so computing in double alone could
    // give another text.
    std::snprintf(dpos, sizeof dpos, "%f", static_cast<double>(static_cast<float>(static_cast<float>(playableAtSeek) * 1000.0)));
    EXPECT_EQ(beaconValue("dbuffer", "dpos"), dpos) << "what was playable when the seek began";
    EXPECT_EQ(beaconValue("dbuffer", "spos"), "1000.000000") << "where the thumb was taken";
    // 4.2 is cut to 4 whole seconds before being turned into milliseconds.
    EXPECT_EQ(beaconValue("dbuffer", "bpos"), "4000.000000") << "the whole seconds where it was let go";
    // The manual clock stands still while the data loads, so the measured duration is zero.
    EXPECT_EQ(beaconValue("dbuffer", "btm"), "0.000000") << "no time passed while loading";
    EXPECT_EQ(beaconValue("dbuffer", "ok"), "0");
    EXPECT_EQ(beaconValue("dbuffer", "ih"), kHash);
    EXPECT_FALSE(screen->isBuffering());
    EXPECT_FALSE(screen->showingHud());
}

TEST_F(KelvaroPlayerViewControllerTest, StartedBeforeItIsPresentedAResumingPlaySaysSoInTheWideOverlay) {
    // The row must exist before playMovie, which looks up the stored position to decide on the
    // resume text.
    HistorySqliteOperation::SaveHistory(std::make_shared<HistoryData>(HistoryData{"10001", "长风往事", kHash, "", "", "2.000000", ""}));
    screen = std::make_shared<KelvaroPlayerViewController>(PlayingContentTypeSeries, opener);
    screen->setCurrentHashID(std::string(kHash));
    // Played before it is presented, the reverse of the present helper. This order brings the wide
    // overlay of 260 by 130 instead of the plain square of 130.
    screen->playMovie(movie.playlistURL);
    ASSERT_TRUE(home->presentModalViewControllerAnimated(screen, false));
    ASSERT_TRUE(screen->progressHUD());
    EXPECT_EQ(screen->progressHUD()->labelText(), KelvaroPlayerViewController::kJumpToLastPositionText);
    EXPECT_EQ(screen->progressHUD()->bounds().size, (Size{260, 130}));
    EXPECT_EQ(screen->progressHUD()->labelFont().pointSize(), 14);
    EXPECT_FALSE(screen->progressHUD()->labelFont().isBold());
}

TEST_F(KelvaroPlayerViewControllerTest, BelowSystem5TheResumeIsASeekAndTheFirstFinishOnlyStopsThePlayer) {
    DeviceInfo device = DeviceInfo::current();
    // Changed on a copy and then installed as the current device, before the screen is made, so
    // the whole play runs as on 4.3.
    device.setSystemVersion("4.3");
    DeviceInfo::setCurrent(device);
    TestMovie longer = TestMovie::serve(origin, "long", 10, 10);
    HistorySqliteOperation::SaveHistory(std::make_shared<HistoryData>(HistoryData{"10001", "长风往事", kHash, "", "", "30.000000", ""}));
    present();
    screen->playMovie(longer.playlistURL);
    // The stored 30 seconds are not passed as a start time here. They are reached by the seek that
    // the frame time below confirms.
    EXPECT_DOUBLE_EQ(player()->initialPlaybackTime(), 0.0) << "no initial time below 5.0";
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    ASSERT_TRUE(player()->currentFrameTime());
    EXPECT_NEAR(*player()->currentFrameTime(), 30.0, 0.05) << "moved there once the media types were known";
    ASSERT_TRUE(waitFor([&] { return !beacons().empty(); }));
    // The versions are compared as decimal numbers, where 4.3 is more than 4.29. Compared part by
    // part, 3 would be less than 29.
    EXPECT_EQ(beaconValue("fbuffer", "svr"), "127.0.0.1") << "4.3 is above 4.29";
    clock->advance(5.0);

    // Entering the background stops the play; the screen's own finish is held
    // once, then the finish proper runs and the position is kept.
    NotificationCenter::defaultCenter().post(AppDelegate::kEnterBackgroundNotification);
    EXPECT_FALSE(closed()) << "the first finish only stops the player";
    // The finish proper is left to the run loop, so the screen is still up before this line and
    // closed after it.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(alerts().empty());
    // The resume at 30 plus 5 seconds played gives 35, so holding back the first finish did not
    // lose the position.
    EXPECT_EQ(storedPosition(), "35.000000");
}

}  // namespace
