// MoviePlayerController: playback time, load and playback states and the
// player's notifications, over the loading threads and the sound output.
#include "platform/media/MoviePlayerController.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Image.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MovieFrame.h"
#include "platform/media/MovieLoader.h"
#include "platform/media/MoviePlayerView.h"

namespace platform {

namespace {
// Playback is driven on the main loop by two callers: a repeating tick(), which advances the time
// and shows pictures, and check(), posted when the loader reports a change, which handles opening
// and decides when enough is buffered. While isAdvancing() holds, the time is counted from an
// anchor (a playback time and a clock reading) or taken from the sound output when that leads.
// When pictures or sound run dry the load state becomes stalled, and check() later resumes from a
// new anchor. Setting the time replaces the loader, and a finished player stays finished until
// setContentURL().
constexpr unsigned kPlaying = MovieLoadStatePlayable | MovieLoadStatePlaythroughOK;
// Playable stays set during a stall; PlaythroughOK alone decides whether the time advances.
constexpr unsigned kStalled = MovieLoadStatePlayable | MovieLoadStateStalled;

bool isSeeking(MoviePlaybackState state) {
    return state == MoviePlaybackState::SeekingForward || state == MoviePlaybackState::SeekingBackward;
}
}  // namespace

// The object must be owned by a shared_ptr: the callbacks hold weak_from_this(), and post() calls
// shared_from_this(), which throws without an owner.
std::shared_ptr<MoviePlayerController> MoviePlayerController::create() {
    return std::shared_ptr<MoviePlayerController>(new MoviePlayerController());
}

MoviePlayerController::~MoviePlayerController() {
    // The loading threads go before the sound output they write to.
    loader_.reset();
}

// Resets the fields directly instead of through the setters, so no state notifications are posted.
// The loader goes before the sound output because its audio thread may be writing to it.
void MoviePlayerController::setContentURL(std::string url) {
    ticker_.cancel();
    loader_.reset();
    audio_.reset();
    contentURL_ = std::move(url);
    currentTime_ = 0;
    duration_ = 0;
    loadState_ = MovieLoadStateUnknown;
    playbackState_ = MoviePlaybackState::Stopped;
    opened_ = false;
    finished_ = false;
    frame_.reset();
    image_.reset();
    if (view_) view_->playerDidChange();
}

void MoviePlayerController::play() {
    if (finished_ || playbackState_ == MoviePlaybackState::Playing) return;
    // Playing during a seek only changes the state to return to; endSeeking() then restarts the
    // ticker.
    if (isSeeking(playbackState_)) {
        stateBeforeSeeking_ = MoviePlaybackState::Playing;
        return endSeeking();
    }
    // There is no loader before the first play and after stop(), so both start from
    // initialPlaybackTime_, with negative values raised to 0.
    if (!loader_) {
        currentTime_ = std::max(0.0, initialPlaybackTime_);
        loadState_ = MovieLoadStateUnknown;
        startLoading(currentTime_);
    }
    startTicking();
    setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::startTicking() {
    // The count starts from currentTime_ at this moment, so time spent paused or seeking is not
    // added. The first tick decides whether the sound leads.
    anchor();
    audioLed_ = false;
    auto weak = weak_from_this();
    ticker_ = RunLoop::main().every(kTickSeconds, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void MoviePlayerController::pause() {
    if (playbackState_ != MoviePlaybackState::Playing) return;
    // Must be read while the state is still Playing; afterwards currentPlaybackTime() just returns
    // the stored currentTime_.
    currentTime_ = currentPlaybackTime();
    ticker_.cancel();
    setPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::beginSeekingForward() { beginSeeking(MoviePlaybackState::SeekingForward); }
void MoviePlayerController::beginSeekingBackward() { beginSeeking(MoviePlaybackState::SeekingBackward); }

void MoviePlayerController::beginSeeking(MoviePlaybackState direction) {
    if (finished_ || !loader_ || playbackState_ == direction) return;
    // Changing direction during a seek keeps the state remembered at its start. Any state other
    // than Playing is remembered as Paused.
    if (!isSeeking(playbackState_)) {
        stateBeforeSeeking_ =
            playbackState_ == MoviePlaybackState::Playing ? MoviePlaybackState::Playing : MoviePlaybackState::Paused;
        currentTime_ = currentPlaybackTime();
        ticker_.cancel();
    }
    setPlaybackState(direction);
}

void MoviePlayerController::endSeeking() {
    if (!isSeeking(playbackState_)) return;
    // The new anchor is set before the state becomes Playing, since setPlaybackState() calls
    // syncAudio() and posts a notification, and both may ask for the time.
    if (stateBeforeSeeking_ == MoviePlaybackState::Playing) startTicking();
    setPlaybackState(stateBeforeSeeking_);
}

// opened_ is kept, so playing the same address again does not repeat the opening notifications or
// the access log entry.
void MoviePlayerController::stop() {
    currentTime_ = currentPlaybackTime();
    ticker_.cancel();
    loader_.reset();
    audio_.reset();
    setPlaybackState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::done() {
    if (finished_) return;
    finish(MovieFinishReason::UserExited);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    seconds = std::max(0.0, seconds);
    // The upper bound applies only once the duration is known: in a movie of 120 seconds, 130
    // becomes 120.
    if (duration_ > 0) seconds = std::min(seconds, duration_);
    currentTime_ = seconds;
    if (!loader_ || finished_) return;
    startLoading(seconds);
    // Holds the time at the new position until check() finds enough loaded there; the change back
    // to playing sets the anchor.
    setLoadState(kStalled);
    if (view_) view_->playerDidChange();
}

bool MoviePlayerController::isAdvancing() const {
    return !finished_ && playbackState_ == MoviePlaybackState::Playing && (loadState_ & MovieLoadStatePlaythroughOK);
}

void MoviePlayerController::anchor() {
    anchorTime_ = currentTime_;
    anchorClock_ = now();
}

// The manual clock is never led by the sound, so that stepping it alone decides the time.
bool MoviePlayerController::audioLeads() const {
    return !Clock::current()->isManual() && audio_ && audioAttached_ && audio_->clock() && !audio_->isDrained();
}

double MoviePlayerController::currentPlaybackTime() const {
    if (!isAdvancing()) return currentTime_;
    // Anchored at 12.0 when the clock read 100.0, the time at 100.4 is 12.4. A clock that steps
    // back does not take the time before the anchor.
    double live = anchorTime_ + std::max(0.0, now() - anchorClock_);
    // Follows the choice tick() made last, so the time does not switch source between ticks.
    if (audioLed_ && audio_) live = audio_->clock().value_or(currentTime_);
    return duration_ > 0 ? std::min(live, duration_) : live;
}

double MoviePlayerController::playableDuration() const {
    if (!loader_) return 0;
    // The last picture begins before the movie's end, so its time alone would leave the playable
    // part short of the full duration.
    if (loader_->phase() == MovieLoader::Phase::Ended && duration_ > 0) return duration_;
    return loader_->bufferedUntil();
}

std::shared_ptr<MoviePlayerView> MoviePlayerController::view() {
    if (!view_) view_ = MoviePlayerView::create(weak_from_this());
    return view_;
}

std::shared_ptr<Image> MoviePlayerController::currentImage() const {
    // Converted on first request and kept until showFramesUpTo() replaces the frame; pictures
    // nobody asks for are not converted.
    if (!image_ && frame_) image_ = Image::fromBitmap(frame_->bitmap());
    return image_;
}

std::optional<double> MoviePlayerController::currentFrameTime() const {
    if (!frame_) return std::nullopt;
    return frame_->time();
}

void MoviePlayerController::startLoading(double from) {
    // Changes seen on the loading threads become one pending check on the main loop.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    auto weak = weak_from_this();
    // Destroying the old loader joins its threads, so nothing writes old sound into the output
    // after it is reset to the new start time.
    loader_.reset();
    if (audio_) audio_->reset(from);
    audioAttached_ = false;
    audioLed_ = false;
    loadStart_ = from;
    loader_ = std::make_unique<MovieLoader>(contentURL_, from, [weak, pending] {
        if (pending->exchange(true)) return;
        RunLoop::main().post([weak, pending] {
            // Cleared before check() runs, so a change that arrives during the check posts another
            // one and is not missed.
            pending->store(false);
            if (auto self = weak.lock()) self->check();
        });
    });
}

// Derives the output's settings from the current states, so it has to run after a state or time
// has changed, not before.
void MoviePlayerController::syncAudio() {
    if (!audio_) return;
    const AudioSession& session = AudioSession::sharedInstance();
    audio_->setMuted(session.silencesSound());
    // Under the manual clock the sound goes as far as the playback time has
    // gone (also what the device has not taken yet when the play pauses).
    const bool manual = Clock::current()->isManual();
    audio_->setPlaying(manual || isAdvancing());
    audio_->setLimit(manual ? std::optional<double>(currentPlaybackTime()) : std::nullopt);
}

void MoviePlayerController::check() {
    if (!loader_ || finished_) return;
    const MovieLoader::Phase phase = loader_->phase();
    if (phase == MovieLoader::Phase::Opening) return;
    if (!opened_) {
        // The loader stores the server address only when opening succeeds. A stream that broke off
        // later has one and goes on below, so that its decoded pictures can still be shown.
        if (phase == MovieLoader::Phase::Failed && loader_->serverAddress().empty())
            return finish(MovieFinishReason::PlaybackError);  // it never opened
        opened_ = true;
        duration_ = loader_->duration().value_or(0);
        accessLog_.push_back({contentURL_, loader_->serverAddress(), now()});
        post(kMediaTypesAvailableNotification);
        if (duration_ > 0) post(kDurationAvailableNotification);
        // Observers run inside post() and may stop or finish the player, which removes the loader.
        if (finished_ || !loader_) return;
    }
    if (!audioAttached_) {
        // Set even when there is no sound or no device, so it is tried once per loader;
        // startLoading() clears it.
        audioAttached_ = true;
        if (loader_->hasAudio()) {
            if (!audio_) {
                std::string error;
                audio_ = AudioOutput::open(error);
                // A new output has to start on the loader's time line; an existing one was already
                // reset in startLoading().
                if (audio_) audio_->reset(loadStart_);
            }
            // Without a device the sound is decoded and dropped; the pictures play on.
            loader_->attachAudio(audio_);
            syncAudio();
        }
    }
    if (playbackState_ == MoviePlaybackState::Stopped || (loadState_ & MovieLoadStatePlaythroughOK)) return;
    const double ahead = loader_->bufferedUntil() - currentTime_;
    const bool over = phase == MovieLoader::Phase::Ended || phase == MovieLoader::Phase::Failed;
    // The pictures from the playback time on are decoded too.
    const bool pictured = loader_->picturesReady(currentTime_);
    // The last second of a stream plays through once all of it is read.
    const bool enough = ahead >= kPlaythroughSeconds - 1e-3 || loader_->isReadToTheEnd();
    // Playback starts when enough is read and the pictures are ready, or when the stream is over
    // and there is something left to show. A failed stream with nothing ahead and no picture so
    // far takes the error branch.
    if ((enough && pictured) || (over && (ahead > 0 || frame_ || phase == MovieLoader::Phase::Ended))) {
        setLoadState(kPlaying);
        // The picture at the playback time is shown at once, even when it lies a little after it.
        showFramesUpTo(std::max(currentTime_, loader_->firstBufferedTime().value_or(currentTime_)));
    } else if (phase == MovieLoader::Phase::Failed) {
        finish(MovieFinishReason::PlaybackError);
    }
}

void MoviePlayerController::tick() {
    if (finished_ || playbackState_ != MoviePlaybackState::Playing || !loader_) return;
    // While loading or stalled the time stands still and the tick only looks whether playback can
    // go on.
    if (!(loadState_ & MovieLoadStatePlaythroughOK)) return check();

    const bool manual = Clock::current()->isManual();
    const bool leads = audioLeads();
    // Once the sound is over the app's clock goes on from where it was.
    if (audioLed_ && !leads) anchor();
    audioLed_ = leads;
    double target = anchorTime_ + std::max(0.0, now() - anchorClock_);
    if (leads) target = audio_->clock().value_or(target);
    if (manual) {
        // One bounded wait for the step: the pictures, then the sound.
        const auto start = std::chrono::steady_clock::now();
        // This call moves the loader's playhead itself, so setPlayhead() is needed only on the
        // other path.
        loader_->waitUntilBuffered(target, kManualClockWaitSeconds);
        if (audio_ && audioAttached_) {
            const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The sound gets what the pictures left of the limit, which keeps the whole step
            // within kManualClockWaitSeconds.
            audio_->waitUntilQueued(target, std::max(0.0, kManualClockWaitSeconds - waited));
            audio_->setLimit(target);
        }
    } else {
        loader_->setPlayhead(target);
    }
    const MovieLoader::Phase phase = loader_->phase();
    if (phase == MovieLoader::Phase::Ended) {
        // Pictures may reach past the duration the container states: with 60.00 stated and a last
        // picture at 60.02, playback ends at 60.02 and that picture is still shown.
        const double end = std::max(duration_, loader_->bufferedUntil());
        currentTime_ = std::min(target, end);
        showFramesUpTo(currentTime_);
        if (currentTime_ >= end) finish(MovieFinishReason::PlaybackEnded);
        return;
    }
    // The pictures (or the sound) ran dry before the stream ended.
    const double decoded = loader_->decodedUntil();
    const bool starved = leads && audio_->isStarved();
    // The small tolerance keeps rounding from being taken for a stall.
    if (decoded >= target - 1e-6 && !starved) {
        currentTime_ = target;
        showFramesUpTo(currentTime_);
        return;
    }
    // Goes as far as the pictures allow and never back: from 5.0 with target 5.3 and pictures to
    // 5.1 it stops at 5.1; with none decoded (-1) it stays at 5.0.
    currentTime_ = std::max(currentTime_, std::min(target, decoded));
    showFramesUpTo(currentTime_);
    // The loader reports Failed after the pictures before the break are decoded, so running dry
    // then is final. Otherwise more may come, and the stall is lifted by check().
    if (phase == MovieLoader::Phase::Failed)
        finish(MovieFinishReason::PlaybackError);
    else
        setLoadState(kStalled);
}

void MoviePlayerController::showFramesUpTo(double seconds) {
    syncAudio();
    if (view_) view_->playerDidChange();
    if (!loader_) return;
    auto frame = loader_->takeFrameAt(seconds);
    // With no new picture due, the previous one stays on display.
    if (!frame) return;
    frame_ = std::make_unique<MovieFrame>(std::move(*frame));
    image_.reset();
    if (view_) view_->setNeedsDisplay();
}

void MoviePlayerController::setLoadState(unsigned state) {
    if (loadState_ == state) return;
    // Time starts to run here, from currentTime_. Without a new anchor the whole stall would be
    // added at once.
    if ((state & MovieLoadStatePlaythroughOK) && !(loadState_ & MovieLoadStatePlaythroughOK)) anchor();
    loadState_ = state;
    audioLed_ = false;
    syncAudio();
    post(kLoadStateDidChangeNotification);
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
    if (playbackState_ == state) return;
    // Stored first, so that syncAudio(), the view and the observers see the new state.
    playbackState_ = state;
    syncAudio();
    if (view_) view_->playerDidChange();
    post(kPlaybackStateDidChangeNotification);
}

void MoviePlayerController::finish(MovieFinishReason reason) {
    if (finished_) return;
    // Fixes the final time before finished_ is set, because isAdvancing() is false from then on.
    currentTime_ = currentPlaybackTime();
    finished_ = true;
    ticker_.cancel();
    loader_.reset();
    audio_.reset();
    // An observer may release the last outside reference during the first notification; the second
    // one still needs the object.
    auto keepAlive = shared_from_this();
    setPlaybackState(MoviePlaybackState::Stopped);
    post(kPlaybackDidFinishNotification, Value::object({{kFinishReasonUserInfoKey, static_cast<int>(reason)}}));
}

void MoviePlayerController::post(const char* name, Value userInfo) {
    NotificationCenter::defaultCenter().post(name, shared_from_this(), std::move(userInfo));
}

}  // namespace platform
