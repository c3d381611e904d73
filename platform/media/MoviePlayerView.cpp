// MoviePlayerView: the picture, the standard controls and the dump line.
#include "platform/media/MoviePlayerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/image/Image.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Touch.h"

namespace platform {

namespace {

// Builds the movie controls, lays them out, and draws the player's picture beneath them. Touches
// on the controls become calls on the player, and playerDidChange() brings its time, duration and
// state back into them. A scrub runs through scrubStarted(), scrubMoved() and scrubEnded(), which
// share the saved playing flag and thumb values. The player is held weakly, so code that needs it
// locks it first and does without it once it is gone.
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

const char* stateName(MoviePlaybackState state) {
    switch (state) {
        case MoviePlaybackState::Stopped: return "stopped";
        case MoviePlaybackState::Playing: return "playing";
        case MoviePlaybackState::Paused: return "paused";
        case MoviePlaybackState::Interrupted: return "interrupted";
        case MoviePlaybackState::SeekingForward: return "seeking-forward";
        case MoviePlaybackState::SeekingBackward: return "seeking-backward";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

const Color kBarColor(0, 0, 0, 0.6);

}  // namespace

MoviePlayerView::MoviePlayerView(std::weak_ptr<MoviePlayerController> player) : player_(std::move(player)) {
    setBackgroundColor(Color::blackColor());
}

// buildControls() and restartIdleTime() call shared_from_this(), which needs a shared_ptr already
// owning the view, so neither can run in the constructor.
std::shared_ptr<MoviePlayerView> MoviePlayerView::create(std::weak_ptr<MoviePlayerController> player) {
    auto view = std::make_shared<MoviePlayerView>(player);
    view->buildControls();
    view->restartIdleTime();
    return view;
}

// Fractions are cut off, so 65.9 gives "1:05"; 3723 gives "1:02:03" (3723 / 60 = 62, and 62 % 60 =
// 2). Negative, NaN and infinite values become "0:00", the last two because casting them to long
// is undefined.
std::string MoviePlayerView::timeText(double value) {
    const long total = std::isfinite(value) && value > 0 ? static_cast<long>(value) : 0;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void MoviePlayerView::buildControls() {
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    auto target = std::weak_ptr<const void>(weak);
    // Wraps a member function as a control action. The view owns the controls that get these
    // actions, so a strong capture would tie view and control in a cycle.
    auto on = [weak](void (MoviePlayerView::*method)()) {
        return [weak, method](const std::shared_ptr<Control>&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    topBar_ = std::make_shared<View>();
    topBar_->setBackgroundColor(kBarColor);
    bottomBar_ = std::make_shared<View>();
    bottomBar_->setBackgroundColor(kBarColor);
    addSubview(topBar_);
    addSubview(bottomBar_);

    done_ = std::make_shared<Button>(Rect{5, 20, 50, 30});
    done_->setTitleForState(kDoneTitle, ControlStateNormal);
    done_->setTitleColorForState(Color::whiteColor(), ControlStateNormal);
    // A local copy, so the actions below capture the weak pointer itself and not this.
    auto player = player_;
    done_->addTargetActionForControlEvents(
        target,
        [player](const std::shared_ptr<Control>&) {
            if (auto p = player.lock()) p->done();
        },
        ControlEventTouchUpInside);

    playPause_ = std::make_shared<Button>();
    playPause_->setTitleForState(kPauseTitle, ControlStateNormal);
    playPause_->setTitleColorForState(Color::whiteColor(), ControlStateNormal);
    playPause_->addTargetActionForControlEvents(
        target,
        [weak, player](const std::shared_ptr<Control>&) {
            auto p = player.lock();
            if (!p) return;
            // Only Playing leads to a pause; stopped, paused, interrupted and seeking all go to
            // play().
            if (p->playbackState() == MoviePlaybackState::Playing)
                p->pause();
            else
                p->play();
            if (auto self = weak.lock()) self->restartIdleTime();
        },
        ControlEventTouchUpInside);

    for (auto* label : {&elapsed_, &remaining_}) {
        *label = std::make_shared<Label>();
        (*label)->setBackgroundColor(Color::clearColor());
        (*label)->setTextColor(Color::whiteColor());
        (*label)->setFont(Font::systemFontOfSize(13));
    }
    elapsed_->setTextAlignment(TextAlignment::Right);
    elapsed_->setText(timeText(0));
    remaining_->setText("-" + timeText(0));

    scrubber_ = std::make_shared<Slider>();
    // An empty range until playerDidChange() sets it from the player's duration.
    scrubber_->setRange(0, 0);
    scrubber_->addTargetActionForControlEvents(target, on(&MoviePlayerView::scrubStarted), ControlEventTouchDown);
    scrubber_->addTargetActionForControlEvents(target, on(&MoviePlayerView::scrubMoved), ControlEventValueChanged);
    // All three ways a touch can end lead to scrubEnded(); a cancelled drag would otherwise leave
    // the player paused or seeking.
    scrubber_->addTargetActionForControlEvents(target, on(&MoviePlayerView::scrubEnded),
                                               ControlEventTouchUpInside | ControlEventTouchUpOutside |
                                                   ControlEventTouchCancel);
    // Added after the bars so that they lie above them, and as siblings, so layoutSubviews()
    // places everything in this view's own coordinates.
    for (const std::shared_ptr<View>& v : std::initializer_list<std::shared_ptr<View>>{done_, elapsed_, scrubber_, remaining_, playPause_})
        addSubview(v);
    setNeedsLayout();
}

void MoviePlayerView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    topBar_->setFrame({0, 15, w, 40});
    bottomBar_->setFrame({0, h - 50, w, 50});
    done_->setFrame({5, 20, 50, 30});
    elapsed_->setFrame({58, 20, 52, 30});
    // The scrubber takes what the labels leave: at a width of 480 it is 304 wide and ends at 418,
    // 4 before the remaining time. Below 176 its width stays at 0 instead of going negative.
    scrubber_->setFrame({114, 20, std::max(0.0, w - 114 - 62), 30});
    remaining_->setFrame({w - 58, 20, 56, 30});
    playPause_->setFrame({w / 2 - 30, h - 45, 60, 40});
}

void MoviePlayerView::setControlsShown(bool shown) {
    controlsShown_ = shown;
    for (const std::shared_ptr<View>& v :
         std::initializer_list<std::shared_ptr<View>>{topBar_, bottomBar_, done_, elapsed_, scrubber_, remaining_, playPause_})
        v->setHidden(!shown);
    if (shown)
        restartIdleTime();
    else
        idleTimer_.cancel();
    setNeedsDisplay();
}

void MoviePlayerView::restartIdleTime() {
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    idleTimer_ = RunLoop::main().after(kControlsIdleSeconds, [weak] {
        auto self = weak.lock();
        // A finger on the scrubber keeps them.
        if (self && !self->scrubber_->isTracking()) self->setControlsShown(false);
    });
}

// Only the first touch counts. The bars matter only while shown, so a tap where a hidden bar lies
// brings the controls back.
void MoviePlayerView::touchesEnded(const std::vector<Touch>& touches) {
    if (touches.empty()) return;
    const Point at = touches.front().locationInView(this);
    // A touch on a bar is a touch on the controls; one on the picture shows or hides them.
    if (controlsShown_ && (topBar_->frame().contains(at) || bottomBar_->frame().contains(at)))
        restartIdleTime();
    else
        setControlsShown(!controlsShown_);
}

void MoviePlayerView::scrubStarted() {
    auto player = player_.lock();
    if (!player) return;
    idleTimer_.cancel();
    // Must be read before pause() below changes the state; scrubEnded() uses it to decide whether
    // to play on.
    playingBeforeScrub_ = player->playbackState() == MoviePlaybackState::Playing;
    scrubFrom_ = lastScrubValue_ = scrubber_->value();
    player->pause();
}

// The direction comes from the last thumb value, not from where the drag began: from 10 to 14
// seeks forward, then back to 12 seeks backward. The playback time itself moves only in
// scrubEnded().
void MoviePlayerView::scrubMoved() {
    auto player = player_.lock();
    if (!player) return;
    const double value = scrubber_->value();
    if (value > lastScrubValue_)
        player->beginSeekingForward();
    else if (value < lastScrubValue_)
        player->beginSeekingBackward();
    lastScrubValue_ = value;
    playerDidChange();
}

void MoviePlayerView::scrubEnded() {
    auto player = player_.lock();
    if (!player) return;
    const double value = scrubber_->value();
    player->endSeeking();
    // Setting the time loads the buffer anew, so a thumb let go at its starting value skips it.
    if (value != scrubFrom_) player->setCurrentPlaybackTime(value);
    if (playingBeforeScrub_) player->play();
    restartIdleTime();
    playerDidChange();
}

void MoviePlayerView::playerDidChange() {
    auto player = player_.lock();
    // buildControls() makes the scrubber after the labels and buttons, so once it exists the
    // others used here do too.
    if (!player || !scrubber_) return;
    const double duration = player->duration();
    scrubber_->setRange(0, std::max(0.0, duration));
    scrubber_->setEnabled(duration > 0);
    // While a finger holds the thumb, the playback time must not pull it away.
    if (!scrubber_->isTracking()) scrubber_->setValue(player->currentPlaybackTime());
    scrubber_->setAvailableValue(player->playableDuration());
    const double shown = scrubber_->isTracking() ? scrubber_->value() : player->currentPlaybackTime();
    elapsed_->setText(timeText(shown));
    // Flooring the shown time keeps both labels in step: with a duration of 65 and 10.7 shown they
    // read 0:10 and -0:55, while 54.3 unfloored would read -0:54.
    remaining_->setText("-" + timeText(std::max(0.0, duration - std::floor(shown))));
    playPause_->setTitleForState(player->playbackState() == MoviePlaybackState::Playing ? kPauseTitle : kPlayTitle,
                                 ControlStateNormal);
}

void MoviePlayerView::drawRect(DrawingContext& context, const Rect& rect) {
    (void)rect;
    context.setFillColor(Color::blackColor());
    context.fillRect(bounds());
    auto player = player_.lock();
    auto image = player ? player->currentImage() : nullptr;
    if (!image) return;
    const Size picture = image->size();
    if (picture.width <= 0 || picture.height <= 0) return;
    // The smaller ratio fits the whole picture: 1280x720 in 480x320 gives min(0.375, 0.444), so
    // 480x270 with 25 of black above and below.
    const double scale = std::min(bounds().size.width / picture.width, bounds().size.height / picture.height);
    const Size drawn{picture.width * scale, picture.height * scale};
    context.drawImageInRect(*image, Rect{{(bounds().size.width - drawn.width) / 2, (bounds().size.height - drawn.height) / 2},
                                         drawn});
}

void MoviePlayerView::dumpFields(std::vector<std::string>& fields) const {
    View::dumpFields(fields);
    auto player = player_.lock();
    if (!player) return;
    fields.push_back("time=" + seconds(player->currentPlaybackTime()));
    if (player->duration() > 0) fields.push_back("duration=" + seconds(player->duration()));
    const unsigned load = player->loadState();
    // Load states are bit flags that can be set together, so stalled is tested first; playable
    // alone still reads "loading".
    fields.push_back(std::string("load=") + ((load & MovieLoadStateStalled)        ? "stalled"
                                             : (load & MovieLoadStatePlaythroughOK) ? "playing"
                                                                                    : "loading"));
    if (auto image = player->currentImage())
        fields.push_back("picture=" + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()));
    fields.push_back(std::string("state=") + stateName(player->playbackState()));
}

}  // namespace platform
