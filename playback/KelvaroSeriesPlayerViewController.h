// KelvaroSeriesPlayerViewController: the player screen for the episodes of a
// tv series or cartoon (content type 0) or the issues of a variety show
// (content type 1), opened by the episode picker. When an episode ends it
// plays the next one of the list on the same platform player (the next
// episode of a series, the next older issue of a show, whose list runs from
// the newest issue), and during the last 10 s of an episode it shows for
// 3 s a label naming the next one. The last episode ending, the user leaving
// or a playback error end the play as for a single video.
//
// Main-thread object, held in shared_ptr; its timers stop when the screen
// closes or goes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "playback/KelvaroPlayerViewController.h"

namespace platform {
class Label;
}
class KelvaroMediaPLK;

class KelvaroSeriesPlayerViewController : public KelvaroPlayerViewController {
public:
    static constexpr double kShowNextSeconds = 10;
    static constexpr double kLabelSeconds = 3;

    KelvaroSeriesPlayerViewController(int thePlayingContentType, std::weak_ptr<BackToChannelViewDelegate> delegate);
    ~KelvaroSeriesPlayerViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // The index of the playing episode in the list.
    int currentPlayingIndex() const { return currentPlayingIndex_; }
    void setCurrentPlayingIndex(int index) { currentPlayingIndex_ = index; }

    // Every second: shows the label once in the last 10 s of an episode,
    // withdraws it (and arms it again) when more is left.
    void checkLeftTime();
    // Chooses nextMediaPLK and answers its name for the label, or nothing.
    std::optional<std::string> parseNextSeriesName();
    void showPlayNextLabel();
    void hidePlayNextLabel();
    // Starts nextMediaPLK; false when there is none or it has no address.
    bool playNext();
    void playerFinishedCallback(const platform::Notification& notification) override;

    const std::shared_ptr<KelvaroMediaPLK>& nextMediaPLK() const { return nextMediaPLK_; }
    const std::shared_ptr<platform::Label>& playNextLabel() const { return playNextLabel_; }
    bool isBeginToShowPlayNextLabel() const { return isBeginToShowPlayNextLabel_; }
    bool isLabelTimerRunning() const { return hidePlayNextLabelTimer_.isActive(); }
    bool isCheckingLeftTime() const { return checkLeftTimeTimer_.isActive(); }

private:
    std::shared_ptr<KelvaroSeriesPlayerViewController> self();
    void stopTimers();

    std::shared_ptr<KelvaroMediaPLK> nextMediaPLK_;
    std::shared_ptr<platform::Label> playNextLabel_;
    platform::Timer hidePlayNextLabelTimer_;
    int currentPlayingIndex_ = 0;
    bool isBeginToShowPlayNextLabel_ = false;
    platform::Timer checkLeftTimeTimer_;
};
