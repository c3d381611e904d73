// The series player: the watch of the time left, the next-episode label and
// the move on to the next episode when one ends.
#include "playback/KelvaroSeriesPlayerViewController.h"

#include <cmath>

#include "Service/KelvaroMediaLang.h"
#include "Service/KelvaroMediaPLK.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "platform/foundation/Text.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

using namespace platform;

namespace {
// Length of the fallback label for a variety issue whose name has no closing bracket;
// parseNextSeriesName uses it.
constexpr size_t kVarietyNameCharacters = 12;
const char* const kPlayNextPrefix = "即将播放";
const char* const kPlayNextSuffix = "···";

// The list that currentPlayingIndex_ indexes. A series uses just its first language's episodes. A
// media object of another class, a series without languages or another content type gives an empty
// list, so callers see "no next" instead of a null to check.
std::vector<std::shared_ptr<KelvaroMediaPLK>> episodeList(const std::shared_ptr<KelvaroMediaCommon>& media, int type) {
    if (type == PlayingContentTypeSeries) {
        auto tv = std::dynamic_pointer_cast<KelvaroMediaTV>(media);
        if (tv && !tv->mediaLangsArr().empty() && tv->mediaLangsArr().front()) return tv->mediaLangsArr().front()->plksArr();
    } else if (type == PlayingContentTypeVariety) {
        if (auto variety = std::dynamic_pointer_cast<KelvaroMediaVariety>(media)) return variety->plksArr();
    }
    return {};
}
}  // namespace

KelvaroSeriesPlayerViewController::KelvaroSeriesPlayerViewController(int thePlayingContentType,
                                                                     std::weak_ptr<BackToChannelViewDelegate> delegate)
    : KelvaroPlayerViewController(thePlayingContentType, std::move(delegate)) {}

KelvaroSeriesPlayerViewController::~KelvaroSeriesPlayerViewController() = default;

// shared_from_this needs a shared_ptr owner already in place, so this must not be called from the
// constructor.
std::shared_ptr<KelvaroSeriesPlayerViewController> KelvaroSeriesPlayerViewController::self() {
    return std::static_pointer_cast<KelvaroSeriesPlayerViewController>(shared_from_this());
}

void KelvaroSeriesPlayerViewController::viewDidLoad() {
    KelvaroPlayerViewController::viewDidLoad();
    // The timer holds a weak pointer, so a running watch does not keep a closed screen alive.
    std::weak_ptr<KelvaroSeriesPlayerViewController> weak = self();
    checkLeftTimeTimer_ = RunLoop::main().every(1.0, [weak] {
        if (auto s = weak.lock()) s->checkLeftTime();
    });
}

void KelvaroSeriesPlayerViewController::checkLeftTime() {
    auto player = moviePlayer();
    const double duration = player ? player->duration() : 0;
    // Written as a negation so that NaN is refused along with zero and negative lengths. With no
    // player or no usable duration yet, the label and its flag stay as they are.
    if (!(duration > 0) || !std::isfinite(duration)) return;
    // At 100 s long, position 90 leaves 10 and shows the label; position 89 leaves 11 and
    // withdraws it.
    if (duration - currentPlayPosition() <= kShowNextSeconds) {
        if (!isBeginToShowPlayNextLabel_) {
            // Set before the call, so the label is tried once per approach to the end even when
            // there is no next episode to name. That call also picks nextMediaPLK_, which playNext
            // depends on.
            isBeginToShowPlayNextLabel_ = true;
            showPlayNextLabel();
        }
        return;
    }
    // More is left (a seek back): the label goes and may come again.
    hidePlayNextLabelTimer_.cancel();
    hidePlayNextLabel();
    // This also re-arms the label for the following episode, once more than 10 s of it are left.
    isBeginToShowPlayNextLabel_ = false;
}

std::optional<std::string> KelvaroSeriesPlayerViewController::parseNextSeriesName() {
    const auto list = episodeList(media(), thePlayingContentType());
    const int count = static_cast<int>(list.size());
    if (thePlayingContentType() == PlayingContentTypeSeries) {
        const int next = currentPlayingIndex_ + 1;
        // With 5 episodes, index 4 gives next = 5 and no name. nextMediaPLK_ is left untouched on
        // this path.
        if (next < 0 || next >= count || !list[static_cast<size_t>(next)]) return std::nullopt;
        nextMediaPLK_ = list[static_cast<size_t>(next)];
        // A missing name becomes empty text, not nullopt, so the episode still gets a label and
        // can still be played.
        return nextMediaPLK_->taskname().value_or("");
    }
    if (thePlayingContentType() == PlayingContentTypeVariety) {
        // A variety show steps down the list: index 3 leads to 2, and index 0 has nothing after
        // it. playerFinishedCallback must move the index by the same step.
        const int next = currentPlayingIndex_ - 1;
        if (next < 0 || next >= count || !list[static_cast<size_t>(next)]) return std::nullopt;
        nextMediaPLK_ = list[static_cast<size_t>(next)];
        // For "[0512]Guest" the bracket is found at 5, so the label keeps the first 6 bytes,
        // "[0512]".
        const std::string name = nextMediaPLK_->taskname().value_or("");
        // The bracketed label, or the start of its name.
        if (const size_t bracket = name.find(']'); bracket != std::string::npos) return name.substr(0, bracket + 1);
        return Text::prefix(name, kVarietyNameCharacters);
    }
    return std::nullopt;
}

void KelvaroSeriesPlayerViewController::showPlayNextLabel() {
    const auto name = parseNextSeriesName();
    if (!name) return;
    const std::string text = kPlayNextPrefix + *name + kPlayNextSuffix;
    const Font font = Font::systemFontOfSize(18);
    const Size size = TextMetrics::sizeWithFont(text, font);
    // Takes down an earlier label before playNextLabel_ is overwritten; afterwards nothing here
    // could reach it to remove it.
    hidePlayNextLabel();
    auto label = std::make_shared<Label>(Rect{2, 260, size.width + 30, 50});
    label->setFont(font);
    label->setBackgroundColor(Color(0.001, 0.001, 0.001, 0.7));
    label->setTextColor(Color::whiteColor());
    label->setShadowColor(Color::blackColor());
    label->setShadowOffset({0, -1});
    label->setTextAlignment(TextAlignment::Center);
    label->setCornerRadius(5);
    label->setClipsToBounds(true);
    // Placed as the loading overlay is: the view's centre with x and y swapped.
    const Point centre = view()->center();
    // Moves the label away from the origin given in its Rect; only the measured width, plus 30 of
    // padding, and the height of 50 remain from it.
    label->setCenter({centre.y, centre.x});
    label->setText(text);
    playNextLabel_ = label;
    label->setHidden(false);
    view()->addSubview(label);
    std::weak_ptr<KelvaroSeriesPlayerViewController> weak = self();
    hidePlayNextLabelTimer_ = RunLoop::main().after(kLabelSeconds, [weak] {
        if (auto s = weak.lock()) s->hidePlayNextLabel();
    });
}

// Does nothing when there is no label or it is already out of the view. The pointer is kept, so
// playNextLabel() may return a label that is not showing.
void KelvaroSeriesPlayerViewController::hidePlayNextLabel() {
    if (playNextLabel_ && playNextLabel_->superview()) playNextLabel_->removeFromSuperview();
}

bool KelvaroSeriesPlayerViewController::playNext() {
    if (!nextMediaPLK_) return false;
    const std::string purl = nextMediaPLK_->purl().value_or("");
    const std::string plk = nextMediaPLK_->plk().value_or("");
    // Without an address the play ends as a single video's, whose finish
    // reports the episode; it is reported here only when another follows.
    if (purl.empty() && plk.empty()) return false;
    // Both beacons go out before the hash id changes and the new play starts, while the ended
    // episode is still the current one.
    reportStat();
    reportStatPlayTime();
    // A direct address wins over a play link. playMovie takes no hash id, so it is set first; the
    // play-link call carries it along.
    if (!purl.empty()) {
        setCurrentHashID(nextMediaPLK_->hashid());
        playMovie(purl);
    } else {
        playMediaViaPlkAndSetCurrentHashId(plk, nextMediaPLK_->hashid());
    }
    return true;
}

void KelvaroSeriesPlayerViewController::playerFinishedCallback(const Notification& notification) {
    // A notification without user info, such as the one stopPlayer posts, reads as reason 0.
    const int reason = notification.userInfo.is_object()
                           ? notification.userInfo.value(MoviePlayerController::kFinishReasonUserInfoKey, 0)
                           : 0;
    // A play ended as failed moves on to nothing.
    if (reason == static_cast<int>(MovieFinishReason::PlaybackEnded) && !isPlayFailed()) {
        setIsBuffering(false);
        if (playNext()) {
            // Cleared only after playNext has used it, so the same episode is not started again at
            // the next finish.
            nextMediaPLK_.reset();
            currentPlayingIndex_ += thePlayingContentType() == PlayingContentTypeVariety ? -1 : 1;
            return;
        }
    }
    // The last episode ended, the user left, or the playback failed: the
    // play ends as a single video's (a failure shows its alert), so the
    // screen never stays open on a dead player.
    stopTimers();
    KelvaroPlayerViewController::playerFinishedCallback(notification);
}

void KelvaroSeriesPlayerViewController::viewDidDisappear(bool animated) {
    KelvaroPlayerViewController::viewDidDisappear(animated);
    stopTimers();
}

// Runs at the final finish and again when the view disappears, so it has to tolerate timers that
// are already cancelled.
void KelvaroSeriesPlayerViewController::stopTimers() {
    checkLeftTimeTimer_.cancel();
    hidePlayNextLabelTimer_.cancel();
}
