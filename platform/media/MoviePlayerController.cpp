// MoviePlayerController: playback time, load and playback states and the
// player's notifications, over the loading thread.
#include "platform/media/MoviePlayerController.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Image.h"
#include "platform/media/MovieLoader.h"
#include "platform/media/MoviePlayerView.h"

namespace platform {

namespace {
constexpr unsigned kPlaying = MovieLoadStatePlayable | MovieLoadStatePlaythroughOK;
constexpr unsigned kStalled = MovieLoadStatePlayable | MovieLoadStateStalled;
}  // namespace

std::shared_ptr<MoviePlayerController> MoviePlayerController::create() {
    return std::shared_ptr<MoviePlayerController>(new MoviePlayerController());
}

MoviePlayerController::~MoviePlayerController() = default;

void MoviePlayerController::setContentURL(std::string url) {
    ticker_.cancel();
    loader_.reset();
    contentURL_ = std::move(url);
    currentTime_ = 0;
    duration_ = 0;
    loadState_ = MovieLoadStateUnknown;
    playbackState_ = MoviePlaybackState::Stopped;
    opened_ = false;
    finished_ = false;
    image_.reset();
    frameTime_.reset();
}

void MoviePlayerController::play() {
    if (finished_ || playbackState_ == MoviePlaybackState::Playing) return;
    if (!loader_) {
        currentTime_ = std::max(0.0, initialPlaybackTime_);
        loadState_ = MovieLoadStateUnknown;
        startLoading(currentTime_);
    }
    anchor();
    auto weak = weak_from_this();
    ticker_ = RunLoop::main().every(kTickSeconds, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
    setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause() {
    if (playbackState_ != MoviePlaybackState::Playing) return;
    currentTime_ = currentPlaybackTime();
    ticker_.cancel();
    setPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop() {
    currentTime_ = currentPlaybackTime();
    ticker_.cancel();
    loader_.reset();
    setPlaybackState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::done() {
    if (finished_) return;
    finish(MovieFinishReason::UserExited);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    seconds = std::max(0.0, seconds);
    if (duration_ > 0) seconds = std::min(seconds, duration_);
    currentTime_ = seconds;
    if (!loader_ || finished_) return;
    startLoading(seconds);
    setLoadState(kStalled);
}

bool MoviePlayerController::isAdvancing() const {
    return !finished_ && playbackState_ == MoviePlaybackState::Playing && (loadState_ & MovieLoadStatePlaythroughOK);
}

void MoviePlayerController::anchor() {
    anchorTime_ = currentTime_;
    anchorClock_ = now();
}

double MoviePlayerController::currentPlaybackTime() const {
    if (!isAdvancing()) return currentTime_;
    const double live = anchorTime_ + std::max(0.0, now() - anchorClock_);
    return duration_ > 0 ? std::min(live, duration_) : live;
}

double MoviePlayerController::playableDuration() const {
    if (!loader_) return 0;
    if (loader_->phase() == MovieLoader::Phase::Ended && duration_ > 0) return duration_;
    return loader_->bufferedUntil();
}

std::shared_ptr<MoviePlayerView> MoviePlayerController::view() {
    if (!view_) view_ = MoviePlayerView::create(weak_from_this());
    return view_;
}

std::shared_ptr<Image> MoviePlayerController::currentImage() const { return image_; }

void MoviePlayerController::startLoading(double from) {
    // Changes seen on the loading thread become one pending check on the main loop.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    auto weak = weak_from_this();
    loader_.reset();
    loader_ = std::make_unique<MovieLoader>(contentURL_, from, [weak, pending] {
        if (pending->exchange(true)) return;
        RunLoop::main().post([weak, pending] {
            pending->store(false);
            if (auto self = weak.lock()) self->check();
        });
    });
}

void MoviePlayerController::check() {
    if (!loader_ || finished_) return;
    const MovieLoader::Phase phase = loader_->phase();
    if (phase == MovieLoader::Phase::Opening) return;
    if (!opened_) {
        if (phase == MovieLoader::Phase::Failed && loader_->serverAddress().empty())
            return finish(MovieFinishReason::PlaybackError);  // it never opened
        opened_ = true;
        duration_ = loader_->duration().value_or(0);
        accessLog_.push_back({contentURL_, loader_->serverAddress(), now()});
        post(kMediaTypesAvailableNotification);
        if (duration_ > 0) post(kDurationAvailableNotification);
    }
    if (playbackState_ != MoviePlaybackState::Playing || (loadState_ & MovieLoadStatePlaythroughOK)) return;
    const double ahead = loader_->bufferedUntil() - currentTime_;
    const bool over = phase == MovieLoader::Phase::Ended || phase == MovieLoader::Phase::Failed;
    if (ahead >= kPlaythroughSeconds - 1e-3 || (over && (ahead > 0 || image_ || phase == MovieLoader::Phase::Ended))) {
        setLoadState(kPlaying);
        // The first picture is shown at once, even when it lies a little after the start.
        if (!image_) showFramesUpTo(std::max(currentTime_, loader_->firstBufferedTime().value_or(currentTime_)));
    } else if (phase == MovieLoader::Phase::Failed) {
        finish(MovieFinishReason::PlaybackError);
    }
}

void MoviePlayerController::tick() {
    if (finished_ || playbackState_ != MoviePlaybackState::Playing || !loader_) return;
    if (!(loadState_ & MovieLoadStatePlaythroughOK)) return check();

    const double target = anchorTime_ + std::max(0.0, now() - anchorClock_);
    if (Clock::current()->isManual())
        loader_->waitUntilBuffered(target, kManualClockWaitSeconds);
    else
        loader_->setPlayhead(target);
    const MovieLoader::Phase phase = loader_->phase();
    const double buffered = loader_->bufferedUntil();
    if (phase == MovieLoader::Phase::Ended) {
        const double end = std::max(duration_, buffered);
        currentTime_ = std::min(target, end);
        showFramesUpTo(currentTime_);
        if (currentTime_ >= end) finish(MovieFinishReason::PlaybackEnded);
        return;
    }
    if (buffered >= target) {
        currentTime_ = target;
        showFramesUpTo(currentTime_);
        return;
    }
    // The buffer ran dry.
    currentTime_ = std::max(currentTime_, buffered);
    showFramesUpTo(currentTime_);
    if (phase == MovieLoader::Phase::Failed)
        finish(MovieFinishReason::PlaybackError);
    else
        setLoadState(kStalled);
}

void MoviePlayerController::showFramesUpTo(double seconds) {
    if (!loader_) return;
    auto frame = loader_->takeFrameAt(seconds);
    if (!frame) return;
    image_ = Image::fromBitmap(frame->bitmap());
    frameTime_ = frame->time();
    if (view_) view_->setNeedsDisplay();
}

void MoviePlayerController::setLoadState(unsigned state) {
    if (loadState_ == state) return;
    if ((state & MovieLoadStatePlaythroughOK) && !(loadState_ & MovieLoadStatePlaythroughOK)) anchor();
    loadState_ = state;
    post(kLoadStateDidChangeNotification);
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
    if (playbackState_ == state) return;
    playbackState_ = state;
    post(kPlaybackStateDidChangeNotification);
}

void MoviePlayerController::finish(MovieFinishReason reason) {
    if (finished_) return;
    currentTime_ = currentPlaybackTime();
    finished_ = true;
    ticker_.cancel();
    loader_.reset();
    auto keepAlive = shared_from_this();
    setPlaybackState(MoviePlaybackState::Stopped);
    post(kPlaybackDidFinishNotification, Value::object({{kFinishReasonUserInfoKey, static_cast<int>(reason)}}));
}

void MoviePlayerController::post(const char* name, Value userInfo) {
    NotificationCenter::defaultCenter().post(name, shared_from_this(), std::move(userInfo));
}

}  // namespace platform
