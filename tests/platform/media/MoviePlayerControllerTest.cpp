// The movie player against a loopback origin serving a small real movie,
// under the manual clock: what it tells (notifications and their order, load
// and playback states, duration, access log), the picture its view draws and
// the playback time as the clock moves, how each kind of address and each
// fault ends, resuming from an initial time, a stall, the done control, the
// standard controls (pause and play, the scrubber, hiding and showing) and
// the sound the device played, read back from SDL's disk driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/Image.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecordingDrawingContext.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMovie.h"

using namespace platform;
using platform::test::LoopbackOrigin;
using platform::test::TestMovie;

namespace {

// Plays short movies from a local origin through the whole player, from download and decoding to
// the view and the sound device. open() makes a player and records its notifications in heard,
// states and finishReason; waitFor() then runs the main loop while data arrives, and advancing the
// manual clock moves playback. The two are separate: loading goes on while the clock stands still,
// so a test first waits for a full buffer and then steps the time. Finger sends touches through a
// window, and PlayedSound measures what the device wrote.
class MoviePlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        NotificationCenter::defaultCenter().reset();
        clock = ManualClock::installNew();
        movie = TestMovie::serve(origin, "m", 3);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its movie.
        ASSERT_TRUE(movie.stream);
    }
    void TearDown() override {
        // The player goes first, while the clock and the main loop it runs on are still in place.
        player.reset();
        NotificationCenter::defaultCenter().reset();
        RunLoop::main().reset();
        Clock::install(nullptr);
    }

    // A player for the address, with every notification it posts recorded.
    void open(const std::string& url, double initialTime = 0) {
        // Replaces any earlier player but leaves heard, states and finishReason as they were. A
        // test that opens several players and reads these has to clear them itself.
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
                // The load state is read at the moment of posting and appended to the name: 3
                // stands for playable with playthrough OK, 5 for playable but stalled.
                if (n.name == MoviePlayerController::kLoadStateDidChangeNotification)
                    entry += ":" + std::to_string(player->loadState());
                if (n.name == MoviePlayerController::kPlaybackStateDidChangeNotification)
                    states.push_back(static_cast<int>(player->playbackState()));
                // A finish without a reason in its user info leaves -1, which finished() takes as
                // not finished.
                if (n.name == MoviePlayerController::kPlaybackDidFinishNotification)
                    finishReason = n.userInfo.value(MoviePlayerController::kFinishReasonUserInfoKey, -1);
                heard.push_back(entry);
            });
    }
    // Returns false when the seconds run out. It does not advance the manual clock, so playback
    // time stands still during the wait.
    bool waitFor(const std::function<bool()>& done, double seconds = 10) { return RunLoop::main().runUntil(done, seconds); }
    // Opens the address and plays it up to its first full buffer.
    void startPlaying(const std::string& url) {
        open(url);
        player->play();
        ASSERT_TRUE(waitFor([&] { return playing(); }));
    }
    // Compares the whole value, not single bits: a player that is playable but stalled does not
    // count as playing.
    bool playing() const { return player->loadState() == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK); }
    bool finished() const { return finishReason >= 0; }
    // Advances the clock in steps until the play finishes (or `limit` seconds passed).
    void playToTheEnd(double limit = 30) {
        // The loop runs after each half second so that work posted by the step is done before the
        // next. The limit counts clock seconds; when it is reached the helper just returns, and
        // the caller's check of finishReason fails.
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
    std::vector<int> states;  // playback states, as posted
    int finishReason = -1;
};

TEST_F(MoviePlayerControllerTest, PlaysOnTheClockShowsTheDecodedPictureAndEndsWithEnded) {
    open(movie.playlistURL);
    player->play();
    // The playback state changes inside play(), before anything has loaded. Whether there is data
    // to play is told by the load state.
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    ASSERT_FALSE(player->accessLog().empty());
    EXPECT_EQ(player->accessLog().back().serverAddress, "127.0.0.1");

    clock->advance(1.5);
    // The time follows the manual clock and can be checked closely. The picture's time gets a
    // wider margin, since a picture stays up until the next one is due.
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
    // rfind with position 0 asks whether the text begins with drawImage.
    EXPECT_EQ(context.operations()[2].rfind("drawImage", 0), 0u) << context.operations()[2];
    // The 160 x 90 picture grows by the smaller of 480 / 160 = 3 and 320 / 90 = 3.56, giving 480 x
    // 270. The 50 points left over in height are split, so it starts at 25.
    EXPECT_NE(context.operations()[2].find("(0,25,480,270)"), std::string::npos) << context.operations()[2];

    playToTheEnd();
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::PlaybackEnded));
    EXPECT_NEAR(player->currentPlaybackTime(), 3.0, 1e-6);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    // The first playback state comes from play(), the second from the stop at the end, which is
    // posted before the finish. The comparison is exact, so a repeated or additional load state
    // would fail it.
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
    // The false leaves out the sound track; the last true in the next line picks the older codecs.
    const TestMovie silent = TestMovie::serve(origin, "silent", 2, 1, false);
    const TestMovie legacy = TestMovie::serve(origin, "legacy", 2, 1, true, true);
    struct Case {
        const char* what;
        std::string url;
        std::string faultPath;
        MovieFinishReason reason;
        bool playsFirst;  // pictures were shown before the end
        bool sound;       // the sound output played
    };
    const std::vector<Case> cases = {
        {"segment playlist", movie.playlistURL, "", MovieFinishReason::PlaybackEnded, true, true},
        {"byte-range playlist", movie.rangesURL, "", MovieFinishReason::PlaybackEnded, true, true},
        {"plain file", movie.plainFileURL, "", MovieFinishReason::PlaybackEnded, true, true},
        {"no sound", silent.playlistURL, "", MovieFinishReason::PlaybackEnded, true, false},
        {"MPEG-2 and MP2", legacy.playlistURL, "", MovieFinishReason::PlaybackEnded, true, true},
        {"second segment 404", movie.playlistURL, movie.prefix + "seg1.ts", MovieFinishReason::PlaybackError, true, true},
        {"playlist 404", origin.url("/gone/index.m3u8"), "", MovieFinishReason::PlaybackError, false, false},
        {"not http", "file:///etc/passwd", "", MovieFinishReason::PlaybackError, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault sits on the second segment, so the playlist and the first second of the movie
        // still load.
        if (!c.faultPath.empty()) origin.setFault(c.faultPath, {.status = 404});
        heard.clear();
        // open() does not reset this; a reason left from the case before would end the wait below
        // at once.
        finishReason = -1;
        open(c.url);
        player->play();
        // Waits for either outcome, because an address that cannot be loaded finishes without
        // having played.
        ASSERT_TRUE(waitFor([&] { return playing() || finished(); }));
        // Checked before playing on: the output exists once there is sound to play, and neither a
        // silent movie nor a failed address creates one.
        EXPECT_EQ(player->audioOutput() != nullptr, c.sound);
        playToTheEnd();
        EXPECT_EQ(finishReason, static_cast<int>(c.reason));
        // The last picture stays available after the end and after an error, so its presence tells
        // whether anything was shown.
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
    // Exactly 2.0, as the clock has not moved since the start: time spent loading does not count
    // as playback.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 2.0);
    ASSERT_TRUE(player->currentFrameTime());
    EXPECT_NEAR(*player->currentFrameTime(), 2.0, 0.01) << "the first picture shown is the one at the resume time";
}

TEST_F(MoviePlayerControllerTest, StallsWhenTheBufferRunsDryAndPlaysOnOnceCaughtUp) {
    // Decoding reads a segment or two ahead of the picture it makes.
    TestMovie longer = TestMovie::serve(origin, "s", 6);
    // Tied to kManualClockWaitSeconds and 1.5 s beyond it, so that the segment is still on its way
    // when the clock step below asks for it. A shorter delay could let it arrive in time, and no
    // stall would be seen.
    origin.setFault(longer.prefix + "seg4.ts", {.delaySeconds = MoviePlayerController::kManualClockWaitSeconds + 1.5});
    open(longer.playlistURL);
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(4.0);
    EXPECT_EQ(player->loadState(), MovieLoadStatePlayable | MovieLoadStateStalled);
    EXPECT_LT(player->currentPlaybackTime(), 4.0) << "time stands still while stalled";
    // The clock is not advanced here. The late segment alone ends the stall.
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    playToTheEnd();
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::PlaybackEnded));
    // Searches the record instead of comparing all of it, so the test leaves open how many other
    // changes were posted.
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::string(MoviePlayerController::kLoadStateDidChangeNotification) + ":5"),
              heard.end());
}

TEST_F(MoviePlayerControllerTest, TheDoneControlFinishesWithUserExitedAndStopPostsNoFinish) {
    auto screen = std::make_shared<MoviePlayerViewController>(movie.playlistURL);
    player = screen->moviePlayer();
    open(movie.playlistURL);
    player = screen->moviePlayer();  // observe the screen's own player
    heard.clear();
    // Drops the observers that open() registered for its own player, so finishReason is now set by
    // the screen's player alone.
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
    // Delivers whatever stop() may have queued; without this, a late finish would slip past the
    // next check.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(finished()) << "stop alone posts no finish";

    // A stopped player can be played again, and has to fill its buffer anew first.
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    player->view()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // No loop runs in between, so the finish is posted while the button's action is being handled.
    EXPECT_EQ(finishReason, static_cast<int>(MovieFinishReason::UserExited));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
}

// Taps and drags go through a window, as a finger's would.
struct Finger {
    // As large as the frame given to the view, so a point in the view is the same point in the
    // window.
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 480, 320));
    explicit Finger(const std::shared_ptr<View>& view) {
        window->addSubview(view);
        window->setHidden(false);
        view->setFrame({0, 0, 480, 320});
        // Comes last, once the frame is final: tap() aims at the middle of a control's bounds,
        // which the layout sets.
        window->layoutIfNeeded();
    }
    bool tap(const std::shared_ptr<View>& on) {
        // Converting to nullptr gives window coordinates. The tap goes to that place and not to
        // the control itself, so if the control is hidden, whatever lies there receives it.
        return window->tapAt(on->convertPointToView({on->bounds().midX(), on->bounds().midY()}, nullptr));
    }
    void drag(Point from, double dx) {
        window->sendTouch(TouchPhase::Began, from);
        // Four even moves, the last at the full distance: a dx of 100 gives 25, 50, 75 and 100.
        // The touch then ends where it last moved.
        for (int i = 1; i <= 4; ++i) window->sendTouch(TouchPhase::Moved, {from.x + dx * i / 4, from.y});
        window->sendTouch(TouchPhase::Ended, {from.x + dx, from.y});
    }
};

TEST_F(MoviePlayerControllerTest, PlayPauseStopsTheTimeAndPlaysOnFromIt) {
    open(movie.playlistURL);
    Finger finger(player->view());
    auto button = player->view()->playPauseButton();
    player->play();
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    clock->advance(1.0);
    // The title names what a tap would do, so it reads pause while playing.
    EXPECT_EQ(button->titleForState(ControlStateNormal), MoviePlayerView::kPauseTitle);
    ASSERT_TRUE(finger.tap(button));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Paused);
    EXPECT_EQ(button->titleForState(ControlStateNormal), MoviePlayerView::kPlayTitle);
    const double frameAtPause = player->currentFrameTime().value_or(-1);
    clock->advance(1.0);
    EXPECT_NEAR(player->currentPlaybackTime(), 1.0, 1e-6) << "time stands still while paused";
    // Also fails if there was no picture at the pause: an empty optional does not equal the -1 put
    // in its place.
    EXPECT_EQ(player->currentFrameTime(), frameAtPause);
    ASSERT_TRUE(finger.tap(button));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    clock->advance(0.5);
    // 1.0 s before the pause and 0.5 s after it; the second spent paused is left out.
    EXPECT_NEAR(player->currentPlaybackTime(), 1.5, 1e-6);
    EXPECT_NEAR(player->currentFrameTime().value_or(-1), 1.5, 0.11);
    // At 1.5 s of 3 the elapsed time is cut down to 1 and the rest is shown as 2, so the two
    // labels add up to the duration.
    EXPECT_EQ(player->view()->elapsedLabel()->text(), "0:01");
    EXPECT_EQ(player->view()->remainingLabel()->text(), "-0:02");
    // 1 is playing and 2 is paused.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 1}));
}

TEST_F(MoviePlayerControllerTest, TheControlsHideAfterTheIdleTimeAndATapOnThePictureShowsThem) {
    // Longer than the other movies, because the test moves the clock on by three idle times less
    // two seconds.
    TestMovie longer = TestMovie::serve(origin, "idle", 16);
    startPlaying(longer.playlistURL);
    auto view = player->view();
    Finger finger(view);
    EXPECT_TRUE(view->controlsShown());
    EXPECT_FALSE(view->doneButton()->isHidden());
    clock->advance(MoviePlayerView::kControlsIdleSeconds - 0.5);
    EXPECT_TRUE(view->controlsShown());
    // Completes the idle time exactly, so the controls must hide on reaching it, not some time
    // after.
    clock->advance(0.5);
    EXPECT_FALSE(view->controlsShown());
    for (const std::shared_ptr<View>& control : std::vector<std::shared_ptr<View>>{
             view->doneButton(), view->playPauseButton(), view->scrubber(), view->elapsedLabel()})
        EXPECT_TRUE(control->isHidden());
    // Where the done control was, a tap now reaches the picture: it shows the controls and ends nothing.
    ASSERT_TRUE(finger.tap(view->doneButton()));
    EXPECT_TRUE(view->controlsShown());
    EXPECT_FALSE(finished());
    // A touch on the controls keeps them; a tap on the picture hides them.
    clock->advance(MoviePlayerView::kControlsIdleSeconds - 1);
    ASSERT_TRUE(finger.tap(view->playPauseButton()));
    // The second tap undoes the first, which paused the movie; playback goes on as before.
    ASSERT_TRUE(finger.tap(view->playPauseButton()));
    // Since the controls came back, twice the idle time less two seconds has passed, which is more
    // than the idle time whenever that is over 2. They are still shown because the taps on the
    // button restarted the count.
    clock->advance(MoviePlayerView::kControlsIdleSeconds - 1);
    EXPECT_TRUE(view->controlsShown());
    // The middle of the picture, where no control takes the touch.
    ASSERT_TRUE(finger.window->tapAt({240, 160}));
    EXPECT_FALSE(view->controlsShown());
}

TEST_F(MoviePlayerControllerTest, DraggingTheScrubberSeeksThroughTheSeekingStatesAndPlaysOnFromThere) {
    TestMovie longer = TestMovie::serve(origin, "scrub", 6);
    startPlaying(longer.playlistURL);
    auto view = player->view();
    Finger finger(view);
    clock->advance(1.0);
    auto scrubber = view->scrubber();
    // The slider works in seconds, from 0 to the movie's duration.
    EXPECT_DOUBLE_EQ(scrubber->maximumValue(), 6.0);
    EXPECT_NEAR(scrubber->value(), 1.0, 1e-6);
    EXPECT_GT(scrubber->availableValue(), 1.0) << "the playable range reaches ahead";
    heard.clear();
    states.clear();
    // From 1 s to 4 s: three sixths of the track.
    const double track = scrubber->bounds().width() - Slider::kThumbSize;
    // The thumb's centre travels the width less kThumbSize, so the distance is measured on that
    // track. Half of it is 3 of the 6 seconds, and 1 + 3 = 4; half of the full width would
    // overshoot.
    finger.drag(scrubber->convertPointToView(scrubber->thumbCenter(), nullptr), track / 2);
    EXPECT_NEAR(scrubber->value(), 4.0, 1e-6);
    EXPECT_NEAR(player->currentPlaybackTime(), 4.0, 1e-6);
    const std::vector<int> scrubbed = {2, 4, 2, 1};  // paused, seeking forward, paused again, playing
    // The touch pauses, the seek follows, and playing resumes because the movie was playing
    // before. The drag's four moves leave no further entries.
    EXPECT_EQ(states, scrubbed);
    EXPECT_EQ(player->loadState(), MovieLoadStatePlayable | MovieLoadStateStalled) << "the buffer is loaded anew";
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    EXPECT_NEAR(player->currentFrameTime().value_or(-1), 4.0, 0.01) << "the picture at the new time";
    clock->advance(0.5);
    EXPECT_NEAR(player->currentPlaybackTime(), 4.5, 1e-6);
    // And back again: seeking backward.
    states.clear();
    finger.drag(scrubber->convertPointToView(scrubber->thumbCenter(), nullptr), -track / 3);
    // The same course as before with 5, seeking backward, in place of 4.
    EXPECT_EQ(states, (std::vector<int>{2, 5, 2, 1}));
    // A third of the track is 2 of the 6 seconds: 4.5 - 2 = 2.5.
    EXPECT_NEAR(player->currentPlaybackTime(), 2.5, 1e-5);
}

// The sound SDL's disk driver wrote: interleaved 16-bit stereo at the output's rate.
struct PlayedSound {
    std::vector<int16_t> samples;
    explicit PlayedSound(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The division drops an odd last byte: 5 bytes make 2 samples. A file that cannot be
        // opened gives no samples at all.
        samples.resize(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    }
    // The left channel without its stretches of silence (runs of more than a
    // few zero frames: a sine touches zero only for a sample).
    std::vector<int16_t> heard() const {
        std::vector<int16_t> out;
        size_t run = 0;
        for (size_t f = 0; f + 1 < samples.size(); f += 2) {
            // A frame is silent only if both channels are zero. It is counted first and judged
            // when the next sounding frame arrives.
            if (samples[f] == 0 && samples[f + 1] == 0) {
                ++run;
                continue;
            }
            // Up to 4 zero frames belong to the wave and are put back, so its length stays right:
            // 3 return as three zeros, 5 are left out. Silence at the very end is dropped, as no
            // sounding frame follows it.
            if (run <= 4) out.insert(out.end(), run, 0);
            run = 0;
            out.push_back(samples[f]);
        }
        return out;
    }
    // heard() keeps one sample for each frame, so dividing by the frame rate gives seconds.
    double heardSeconds() const { return static_cast<double>(heard().size()) / AudioOutput::kSampleRate; }
    // The pitch of what was heard, from its rising zero crossings.
    double hertz() const {
        const std::vector<int16_t> left = heard();
        // A wave rises through zero once in each period. Zero counts as the upper side, so -5, 0,
        // 7 is one crossing, not two.
        size_t crossings = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (left[i - 1] < 0 && left[i] >= 0) ++crossings;
        // Crossings divided by the seconds heard. Without any sound the answer is 0, which also
        // avoids dividing by zero.
        return left.empty() ? 0 : static_cast<double>(crossings) * AudioOutput::kSampleRate / static_cast<double>(left.size());
    }
};

TEST_F(MoviePlayerControllerTest, TheDevicePlaysTheSoundOfThePlayedTimeAndTheSilentSwitchSilencesItOutsidePlayback) {
    platform::test::TempDir dir;
    // SDL reads these settings from the environment, so they must be in place before a player
    // opens the device. The delay of 0 lets the driver write without waiting between buffers.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    AudioSession& session = AudioSession::sharedInstance();
    struct Case {
        const char* what;
        bool silentSwitch;
        const char* category;
        bool heard;
    };
    const std::vector<Case> cases = {
        {"ringer on", false, AudioSession::kCategorySoloAmbient, true},
        {"silent switch, playback category", true, AudioSession::kCategoryPlayback, true},
        {"silent switch, ambient category", true, AudioSession::kCategorySoloAmbient, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session is one shared object, so each case starts by clearing what the case before
        // it set.
        session.reset();
        session.setSilentSwitchOn(c.silentSwitch);
        session.setCategory(c.category);
        const auto file = dir.path() / (std::string(c.what) + ".raw");
        // Set before the player opens its device, giving each case a file of its own.
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        open(movie.playlistURL);
        player->play();
        ASSERT_TRUE(waitFor([&] { return playing(); }));
        ASSERT_TRUE(player->audioOutput());
        EXPECT_EQ(player->audioOutput()->driver(), "disk");
        // 1 s played, 1 s paused, half a second more.
        clock->advance(1.0);
        player->pause();
        clock->advance(1.0);
        player->play();
        clock->advance(0.5);
        player->pause();
        EXPECT_NEAR(player->currentPlaybackTime(), 1.5, 1e-6);
        // The clock jumps while the device works at its own pace, so the test waits until 1.5 s
        // have been played. Closing sooner could cut the recording short.
        ASSERT_TRUE(player->audioOutput()->waitUntilPlayed(1.5, 5.0));
        player.reset();  // closes the device
        const PlayedSound sound(file);
        // Holds for the silenced case too: the device did write, so the 0 seconds measured next
        // come from silence and not from an empty file.
        EXPECT_GE(sound.samples.size(), 2u);
        // The second spent paused is not in the 1.5, because heard() leaves long silence out.
        EXPECT_NEAR(sound.heardSeconds(), c.heard ? 1.5 : 0.0, 0.1) << "within a frame of the played time";
        if (c.heard) {
            EXPECT_NEAR(sound.hertz(), demo::DemoVideo::kToneHertz, 10);
        }
    }
    // The session and the environment outlive this test, so both are put back for whatever runs
    // later in the same process.
    session.reset();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSession, RecordsItsCategoryAndActivation) {
    AudioSession& session = AudioSession::sharedInstance();
    // Needed for the count below: activations by earlier tests would otherwise add to it.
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
