// The movie player's view: draws the player's current picture, scaled to fit
// its bounds on black, under the player's standard controls: a top bar with
// the done control ("完成") in its top-left corner, the elapsed time, the
// scrubber over the playable range and the remaining time, and a bottom bar
// with play/pause. The controls show when the view appears and when the
// picture is tapped, and hide again after kControlsIdleSeconds without a
// touch (a tap on the picture while they show hides them). Dragging the
// scrubber's thumb pauses, seeks forward or backward as the thumb moves, and
// on letting go plays on from the new time. The screen dump shows the
// playback time, the duration and the load state. Main-thread view.
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class Label;
class MoviePlayerController;
class Slider;

class MoviePlayerView : public View {
public:
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kPlayTitle = "播放";
    static constexpr const char* kPauseTitle = "暂停";
    static constexpr double kControlsIdleSeconds = 5.0;

    // A view for the player, with its controls (shown).
    static std::shared_ptr<MoviePlayerView> create(std::weak_ptr<MoviePlayerController> player);
    explicit MoviePlayerView(std::weak_ptr<MoviePlayerController> player);

    const std::shared_ptr<Button>& doneButton() const { return done_; }
    const std::shared_ptr<Button>& playPauseButton() const { return playPause_; }
    const std::shared_ptr<Slider>& scrubber() const { return scrubber_; }
    const std::shared_ptr<Label>& elapsedLabel() const { return elapsed_; }
    const std::shared_ptr<Label>& remainingLabel() const { return remaining_; }

    bool controlsShown() const { return controlsShown_; }
    // Shows the controls (for another kControlsIdleSeconds) or hides them.
    void setControlsShown(bool shown);

    // The player's time, range or state changed: the controls follow.
    void playerDidChange();

    void layoutSubviews() override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void drawRect(DrawingContext& context, const Rect& rect) override;
    std::string kind() const override { return "MoviePlayerView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

    // "1:05", "1:02:03".
    static std::string timeText(double seconds);

private:
    void buildControls();
    void restartIdleTime();
    void scrubStarted();
    void scrubMoved();
    void scrubEnded();

    std::weak_ptr<MoviePlayerController> player_;
    std::shared_ptr<View> topBar_;
    std::shared_ptr<View> bottomBar_;
    std::shared_ptr<Button> done_;
    std::shared_ptr<Button> playPause_;
    std::shared_ptr<Label> elapsed_;
    std::shared_ptr<Label> remaining_;
    std::shared_ptr<Slider> scrubber_;
    bool controlsShown_ = true;
    Timer idleTimer_;
    // The scrub in progress: playing when it began, and the thumb's last value.
    bool playingBeforeScrub_ = false;
    double scrubFrom_ = 0;
    double lastScrubValue_ = 0;
};

}  // namespace platform
