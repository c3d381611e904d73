// The movie player against a loopback origin serving a small real movie,
// under the manual clock: what it tells (notifications and their order, load
// and playback states, duration, access log), the picture its view draws and
// the playback time as the clock moves, how each kind of address and each
// fault ends, resuming from an initial time, a stall and the done control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/Image.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecordingDrawingContext.h"
#include "tests/support/TestMovie.h"

using namespace platform;
using platform::test::LoopbackOrigin;
using platform::test::TestMovie;

namespace {

class MoviePlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        NotificationCenter::defaultCenter().reset();
        clock = ManualClock::installNew();
        movie = TestMovie::serve(origin, "m", 3);
        ASSERT_TRUE(movie.stream);
    }
    void TearDown() override {
        player.reset();
        NotificationCenter::defaultCenter().reset();
        RunLoop::main().reset();
        Clock::install(nullptr);
    }

    // A player for the address, with every notification it posts recorded.
    void open(const std::string& url, double initialTime = 0) {
        player = MoviePlayerController::create();
        player->setContentURL(url);
        player->setInitialPlaybackTime(initialTime);
        for (const char* name : {MoviePlayerController::kLoadStateDidChangeNotification,
                                 MoviePlayerController::kPlaybackStateDidChangeNotification,
                                 MoviePlayerController::kMediaTypesAvailableNotification,
                                 MoviePlayerController::kDurationAvailableNotification,
                                 MoviePlayerController::kPlaybackDidFinishNotification})
            NotificationCenter::defaultCenter().addObserver(name, player.get(), [this](const Notification& n) {
                EXPECT_TRUE(RunLoop::isMainThread());
                std::string entry = n.name;
                if (n.name == MoviePlayerController::kLoadStateDidChangeNotification)
                    entry += ":" + std::to_string(player->loadState());
                if (n.name == MoviePlayerController::kPlaybackDidFinishNotification)
                    finishReason = n.userInfo.value(MoviePlayerController::kFinishReasonUserInfoKey, -1);
                heard.push_back(entry);
            });
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 10) { return RunLoop::main().runUntil(done, seconds); }
    bool playing() const { return player->loadState() == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK); }
    bool finished() const { return finishReason >= 0; }
    // Advances the clock in steps until the play finishes (or `limit` seconds passed).
    void playToTheEnd(double limit = 30) {
        for (double t = 0; t < limit && !finished(); t += 0.5) {
            clock->advance(0.5);
            RunLoop::main().runUntilIdle();
        }
    }

    LoopbackOrigin origin;
    TestMovie movie;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<MoviePlayerController> player;
    std::vector<std::string> heard;
    int finishReason = -1;
};

TEST_F(MoviePlayerControllerTest, PlaysOnTheClockShowsTheDecodedPictureAndEndsWithEnded) {
    open(movie.playlistURL);
    player->play();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    ASSERT_FALSE(player->accessLog().empty());
    EXPECT_EQ(player->accessLog().back().serverAddress, "127.0.0.1");

    clock->advance(1.5);
    EXPECT_NEAR(player->currentPlaybackTime(), 1.5, 1e-6);
    ASSERT_TRUE(player->currentFrameTime());
    EXPECT_NEAR(*player->currentFrameTime(), 1.5, 0.11);
    EXPECT_GE(player->playableDuration(), 1.5);

    // The view draws the picture: the test picture is nowhere near black.
    auto image = player->currentImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 160);
    EXPECT_EQ(image->pixelHeight(), 90);
    const Bitmap::Pixel p = image->bitmap().pixel(80, 60);
    EXPECT_GT(p.r + p.g + p.b, 150) << "a decoded picture, not black";
    auto view = player->view();
    view->setFrame({0, 0, 480, 320});
    RecordingDrawingContext context;
    view->drawRect(context, view->bounds());
    ASSERT_EQ(context.operations().size(), 3u);  // the black field, then the picture scaled to fit
    EXPECT_EQ(context.operations()[2].rfind("drawImage", 0), 0u) << context.operations()[2];
    EXPECT_NE(context.operations()[2].find("(0,25,480,270)"), std::string::npos) << context.operations()[2];

    playToTheEnd();
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::PlaybackEnded));
    EXPECT_NEAR(player->currentPlaybackTime(), 3.0, 1e-6);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    const std::vector<std::string> expected = {
        MoviePlayerController::kPlaybackStateDidChangeNotification,
        MoviePlayerController::kMediaTypesAvailableNotification,
        MoviePlayerController::kDurationAvailableNotification,
        std::string(MoviePlayerController::kLoadStateDidChangeNotification) + ":3",
        MoviePlayerController::kPlaybackStateDidChangeNotification,
        MoviePlayerController::kPlaybackDidFinishNotification};
    EXPECT_EQ(heard, expected);
}

TEST_F(MoviePlayerControllerTest, EachKindOfAddressAndFaultEndsItsOwnWay) {
    origin.serve("/gone/index.m3u8", "", "text/plain", 404);
    struct Case {
        const char* what;
        std::string url;
        std::string faultPath;
        MovieFinishReason reason;
        bool playsFirst;  // pictures were shown before the end
    };
    const std::vector<Case> cases = {
        {"segment playlist", movie.playlistURL, "", MovieFinishReason::PlaybackEnded, true},
        {"byte-range playlist", movie.rangesURL, "", MovieFinishReason::PlaybackEnded, true},
        {"plain file", movie.plainFileURL, "", MovieFinishReason::PlaybackEnded, true},
        {"second segment 404", movie.playlistURL, movie.prefix + "seg1.ts", MovieFinishReason::PlaybackError, true},
        {"playlist 404", origin.url("/gone/index.m3u8"), "", MovieFinishReason::PlaybackError, false},
        {"not http", "file:///etc/passwd", "", MovieFinishReason::PlaybackError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.faultPath.empty()) origin.setFault(c.faultPath, {.status = 404});
        heard.clear();
        finishReason = -1;
        open(c.url);
        player->play();
        ASSERT_TRUE(waitFor([&] { return playing() || finished(); }));
        playToTheEnd();
        EXPECT_EQ(finishReason, static_cast<int>(c.reason));
        EXPECT_EQ(player->currentImage() != nullptr, c.playsFirst);
        if (c.reason == MovieFinishReason::PlaybackError && c.playsFirst) {
            EXPECT_NEAR(player->currentPlaybackTime(), 1.0, 0.15) << "played the first segment, then failed";
        }
        if (!c.faultPath.empty()) origin.clearFault(c.faultPath);
    }
}

TEST_F(MoviePlayerControllerTest, StartsFromTheInitialPlaybackTime) {
    open(movie.playlistURL, 2.0);
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 2.0);
    ASSERT_TRUE(player->currentFrameTime());
    EXPECT_NEAR(*player->currentFrameTime(), 2.0, 0.01) << "the first picture shown is the one at the resume time";
}

TEST_F(MoviePlayerControllerTest, StallsWhenTheBufferRunsDryAndPlaysOnOnceCaughtUp) {
    // Decoding reads a segment or two ahead of the picture it makes.
    TestMovie longer = TestMovie::serve(origin, "s", 6);
    origin.setFault(longer.prefix + "seg4.ts", {.delaySeconds = MoviePlayerController::kManualClockWaitSeconds + 1.5});
    open(longer.playlistURL);
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(4.0);
    EXPECT_EQ(player->loadState(), MovieLoadStatePlayable | MovieLoadStateStalled);
    EXPECT_LT(player->currentPlaybackTime(), 4.0) << "time stands still while stalled";
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    playToTheEnd();
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::PlaybackEnded));
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::string(MoviePlayerController::kLoadStateDidChangeNotification) + ":5"),
              heard.end());
}

TEST_F(MoviePlayerControllerTest, TheDoneControlFinishesWithUserExitedAndStopPostsNoFinish) {
    auto screen = std::make_shared<MoviePlayerViewController>(movie.playlistURL);
    player = screen->moviePlayer();
    open(movie.playlistURL);
    player = screen->moviePlayer();  // observe the screen's own player
    heard.clear();
    NotificationCenter::defaultCenter().reset();
    NotificationCenter::defaultCenter().addObserver(MoviePlayerController::kPlaybackDidFinishNotification, player.get(),
                                                    [this](const Notification& n) {
                                                        finishReason = n.userInfo.value(
                                                            MoviePlayerController::kFinishReasonUserInfoKey, -1);
                                                    });
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_EQ(screen->view(), player->view());
    player->stop();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(finished()) << "stop alone posts no finish";

    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    player->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::UserExited));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
}

TEST(AudioSession, RecordsItsCategoryAndActivation) {
    AudioSession& session = AudioSession::sharedInstance();
    session.reset();
    EXPECT_FALSE(session.isActive());
    session.setCategory(AudioSession::kCategoryPlayback);
    session.setActive(true);
    EXPECT_EQ(session.category(), AudioSession::kCategoryPlayback);
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(session.activationCount(), 1);
    session.reset();
}

}  // namespace
