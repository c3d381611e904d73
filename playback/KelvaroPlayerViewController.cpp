// KelvaroPlayerViewController: starting an address, resume, the overlay, the
// platform player's notifications, the beacons, the finish and the rating offer.
#include "playback/KelvaroPlayerViewController.h"

#include <cmath>
#include <cstdio>

#include "Service/HistoryData.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaUrl.h"
#include "Service/KelvaroMediaVariety.h"
#include "Service/KelvaroService.h"
#include "core/AppDelegate.h"
#include "core/AppStoreReminderPort.h"
#include "core/HistorySqliteOperation.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "core/LocalPlayPositionPort.h"
#include "download/LocalMediaPlayPositions.h"
#include "playback/BackToChannelViewDelegate.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

// Result sent with the first-buffer beacon when an online play did not load. Each new player
// resets it to -1, a full load sets 0 and a user exit sets -3; the static setter lets code outside
// the player put in its own value. All players share it.
int gFirstBufferErrorCode = -1;
// Stays set until cleared explicitly. While it is true, a failed finish closes the screen without
// the failure alert.
bool gApplicationResignActive = false;

// Made on first use and returned by reference, so that setLocalPlayPositions can replace the store
// in place.
std::shared_ptr<LocalPlayPositionPort>& localPositions() {
    static std::shared_ptr<LocalPlayPositionPort> store = std::make_shared<LocalMediaPlayPositions>();
    return store;
}

// A stored position as a number: 0 for a text that is none.
float positionOf(const std::string& text) {
    // strtod reads a leading number and ignores what follows, so "12.5abc" gives 12.5. No digits,
    // NaN, infinity and negative values all give 0, a start from the beginning.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value) || value < 0) return 0;
    return static_cast<float>(value);
}

// The beacons take times and positions in milliseconds: 1.5 s becomes 1500.
float ms(double seconds) { return static_cast<float>(seconds * 1000.0); }

}  // namespace

// Drops the error code a previous player left behind, so that it is not reported for this one. The
// platform player is made here rather than in loadView, so moviePlayer() answers before the view
// exists.
KelvaroPlayerViewController::KelvaroPlayerViewController(int thePlayingContentType,
                                                         std::weak_ptr<BackToChannelViewDelegate> delegate)
    : backToChannelViewDelegate_(std::move(delegate)), thePlayingContentType_(thePlayingContentType) {
    gFirstBufferErrorCode = -1;
    playerViewController_ = std::make_shared<MoviePlayerViewController>();
}

// Covers a controller destroyed without a finish: its observers and the bandwidth cap live in
// process-wide objects and would outlast it. After a normal finish both calls find nothing left to
// undo.
KelvaroPlayerViewController::~KelvaroPlayerViewController() {
    removePlayBackNotifications();
    liftBandwidthCap();
}

int KelvaroPlayerViewController::firstBufferErrorCode() { return gFirstBufferErrorCode; }
void KelvaroPlayerViewController::setFirstBufferErrorCode(int code) { gFirstBufferErrorCode = code; }
void KelvaroPlayerViewController::setApplicationResignActiveStatus() { gApplicationResignActive = true; }
bool KelvaroPlayerViewController::applicationResignActiveStatus() { return gApplicationResignActive; }
void KelvaroPlayerViewController::clearApplicationResignActiveStatus() { gApplicationResignActive = false; }
void KelvaroPlayerViewController::setLocalPlayPositions(std::shared_ptr<LocalPlayPositionPort> store) {
    // A null store brings back a fresh default one, so users of localPositions() need no null
    // check.
    localPositions() = store ? std::move(store) : std::make_shared<LocalMediaPlayPositions>();
}

// Needs a shared_ptr that already owns the controller, so it cannot be called from the constructor
// or the destructor.
std::shared_ptr<KelvaroPlayerViewController> KelvaroPlayerViewController::self() {
    return std::static_pointer_cast<KelvaroPlayerViewController>(shared_from_this());
}

std::shared_ptr<MoviePlayerController> KelvaroPlayerViewController::moviePlayer() const {
    return playerViewController_ ? playerViewController_->moviePlayer() : nullptr;
}

double KelvaroPlayerViewController::systemVersion() {
    return VersionCompare::number(DeviceInfo::current().systemVersion());
}

// Divides two ways of working. Below 5.0 the resume position is sought once the media types are
// known, some finishes take two passes, and entering the background stops the play. From 5.0 the
// position is given before play and the finish releases the player.
bool KelvaroPlayerViewController::systemBelow5() const { return systemVersion() < 5.0; }

bool KelvaroPlayerViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

// ---------------------------------------------------------------- the screen

void KelvaroPlayerViewController::loadView() {
    auto root = std::make_shared<View>(Screen::applicationFrame());
    root->setBackgroundColor(Color::blackColor());
    setView(root);
    Application::shared().setStatusBarHidden(true);
    Application::shared().setIdleTimerDisabled(true);

    auto playerView = playerViewController_->view();
    // Starts one full width to the left, its right edge at -480 + 480 = 0, so that the animation
    // below can slide it in to x = 0. Vertically it runs from -15 to 320.
    playerView->setFrame({-480, -15, 480, 335});
    moviePlayer()->setFullscreen(true);
    root->addSubview(playerView);

    // A clear button without an action, added after the player view and so lying over its top left
    // corner. It stays for 0.9 s, twice the length of the 0.45 s slide.
    coverDone_ = std::make_shared<Button>(Rect{0, -15, 60, 40});
    coverDone_->setBackgroundColor(Color::clearColor());
    root->addSubview(coverDone_);
    // The timer holds a weak reference, so a pending call does not keep a closed screen alive.
    std::weak_ptr<KelvaroPlayerViewController> weak = self();
    removeCoverTimer_ = RunLoop::main().after(0.9, [weak] {
        if (auto s = weak.lock()) s->removeCoverDone();
    });

    // The frame set before this block is where the slide starts; the one set inside it is where
    // the slide ends.
    Animation::beginAnimationsContext();
    Animation::setAnimationCurve(ViewAnimationCurve::EaseOut);
    Animation::setAnimationDuration(0.45);
    playerView->setFrame({0, -15, 480, 335});
    playerView->setBackgroundColor(Color::blackColor());
    Animation::commitAnimations();

    // Has to follow setView: showLoadingHud does nothing until the view is loaded, and it reads
    // the view's centre.
    showLoadingHud();
}

void KelvaroPlayerViewController::removeCoverDone() {
    if (coverDone_) coverDone_->removeFromSuperview();
    coverDone_.reset();
}

// ---------------------------------------------------------------- starting

void KelvaroPlayerViewController::playMovie(const std::string& address) {
    auto player = moviePlayer();
    // After closing, or once the player is released, a late address starts nothing and sends no
    // beacon.
    if (closed_ || !player) return;
    // Set before the resume lookup, because getPlayPositonTime may write a new history row and
    // that row takes its address from the player's contentURL.
    player->setContentURL(KelvaroUtility::addressWithMac(address));
    initiatingPlayPosition_ = isLocalVideo_ ? getPlayLocalPositonTime() : getPlayPositonTime();
    // Below 5.0 mediaTypeAvailable seeks to the position instead.
    if (!systemBelow5()) player->setInitialPlaybackTime(initiatingPlayPosition_);
    player->play();
    std::weak_ptr<KelvaroPlayerViewController> weak = self();
    if (thePlayingContentType_ == PlayingContentTypeQuickPlay)
        checkPlayableDurationTimer_ = RunLoop::main().every(1.0, [weak] {
            if (auto s = weak.lock()) s->checkPlayableDuration();
        });
    // Zero point for the first-buffer time, the viewing time and the rating offer's minimum. The
    // flags below are cleared with it so that a second address played on this screen sends its own
    // beacons.
    beginPlayDate_ = now();
    isFirstBufferSuc_ = false;
    isFirstBufferPosted_ = false;
    isPlayTimePosted_ = false;
    // The cap applies to the whole HTTP client, not just to this play. The flag remembers that
    // this controller set it, which liftBandwidthCap checks before taking it off.
    if (!isLocalVideo_) {
        HttpClient::setMaxBandwidthPerSecond(kOnlineBandwidthCap);
        cappedBandwidth_ = true;
    }
    addPlayBackNotifications();
}

void KelvaroPlayerViewController::playMediaViaPlkAndSetCurrentHashId(const std::string& plk,
                                                                    const std::optional<std::string>& hashId) {
    KelvaroService::defaultKelvaroService()->getPlayUrlsViaPlkWithDelegate(plk, self());
    // The answer leads to playMovie, which looks up the resume position under this id, so the id
    // has to be in place before the answer is handled.
    currentHashID_ = hashId;
}

// Leaves the screen open behind the alert; clicking the alert's button is what closes it.
void KelvaroPlayerViewController::failToLoad() {
    if (closed_) return;
    showFailureAlert(kLoadFailedMessage);
}

void KelvaroPlayerViewController::addPlayBackNotifications() {
    auto player = moviePlayer();
    // Registers once per play: with tokens already held, a repeated call just renews the audio
    // session and the position timer. Otherwise every notification would be handled twice.
    if (observers_.empty() && player) {
        auto& center = NotificationCenter::defaultCenter();
        std::weak_ptr<KelvaroPlayerViewController> weak = self();
        std::weak_ptr<const void> owner = weak;
        using Handler = void (KelvaroPlayerViewController::*)(const Notification&);
        // Appends one token per call, so the order of the calls below fixes each token's index.
        // The player is passed as the sender, which keeps out notifications posted for other
        // players.
        auto observe = [&](const char* name, Handler handler) {
            observers_.push_back(center.addObserver(
                name, player.get(),
                [weak, handler](const Notification& n) {
                    if (auto s = weak.lock()) ((*s).*handler)(n);
                },
                owner));
        };
        observe(MoviePlayerController::kPlaybackDidFinishNotification, &KelvaroPlayerViewController::playerFinishedCallback);
        observe(MoviePlayerController::kLoadStateDidChangeNotification, &KelvaroPlayerViewController::playerLoadStateChanged);
        observe(MoviePlayerController::kPlaybackStateDidChangeNotification,
                &KelvaroPlayerViewController::playerPlaybackStateDidChange);
        // Must stay the fourth registration: mediaTypeAvailable removes its own observer as
        // observers_[3].
        observe(MoviePlayerController::kMediaTypesAvailableNotification, &KelvaroPlayerViewController::mediaTypeAvailable);
        observe(MoviePlayerController::kDurationAvailableNotification, &KelvaroPlayerViewController::movieDurationAvailable);
        if (systemBelow5())
            backgroundObserver_ = center.addObserver(
                AppDelegate::kEnterBackgroundNotification, nullptr,
                [weak](const Notification&) {
                    if (auto s = weak.lock()) s->applicationEnterBackground();
                },
                owner);
    }
    turnOffMuteState();
    // Cancelled first so that a repeated call leaves one sampling timer running, not two.
    loopTimer_.cancel();
    std::weak_ptr<KelvaroPlayerViewController> weak = self();
    loopTimer_ = RunLoop::main().every(0.5, [weak] {
        if (auto s = weak.lock()) s->onTimer();
    });
}

void KelvaroPlayerViewController::removePlayBackNotifications() {
    auto& center = NotificationCenter::defaultCenter();
    for (auto token : observers_) center.removeObserver(token);
    // Emptying the list is also what lets addPlayBackNotifications register again.
    observers_.clear();
    if (backgroundObserver_) center.removeObserver(backgroundObserver_);
    backgroundObserver_ = 0;
}

void KelvaroPlayerViewController::turnOffMuteState() {
    // In the playback category sound is heard even when the device's ring switch is set to silent.
    AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
    AudioSession::sharedInstance().setActive(true);
}

// Runs every half second and once more at the finish. The sample is what gets saved as the resume
// position, and it stands in for the player's own time in the beacons when that is at or near
// zero.
void KelvaroPlayerViewController::onTimer() {
    if (auto player = moviePlayer()) currentPlayPosition_ = static_cast<float>(player->currentPlaybackTime());
}

void KelvaroPlayerViewController::checkPlayableDuration() {
    auto player = moviePlayer();
    if (!player) return;
    // Quick play's own watch on the buffer, run each second. With 12.4 s playable at position 11.8
    // just 0.6 s is left and the overlay shows; at 13.0 s playable it goes. Repeats in the same
    // state do nothing, since both calls check showingHud_.
    if (player->playableDuration() - player->currentPlaybackTime() > 1.0)
        hideLoadingHud();
    else
        showLoadingHud();
}

// ---------------------------------------------------------------- resume

float KelvaroPlayerViewController::getPlayPositonTime() {
    // A play without a hash id (a channel tile's quick play) has no history row.
    if (hashIdText().empty()) return 0;
    auto row = HistorySqliteOperation::FindPlayPosition(hashIdText());
    // The first play of this id creates its row at once, with position "0.0", so that the finish
    // normally has a row to update.
    if (!row) {
        saveMediaInfoToHistory("0.0");
        return 0;
    }
    // Carries just the id and the new start time; the stored position is read from the row found
    // above, not from this record.
    HistoryData started;
    started.hashId = hashIdText();
    started.startPlayTime = DateFormat::format(now());
    HistorySqliteOperation::UpdateStartPlayTime(started);
    // Makes the first loading overlay say that the play jumps to the last position.
    hasHistoryPosition_ = true;
    return positionOf(row->playPositionTime);
}

// Unlike the online lookup this writes nothing: a missing entry means 0.
float KelvaroPlayerViewController::getPlayLocalPositonTime() {
    auto position = localPositions()->FindPlayPosition(hashIdText());
    return position ? positionOf(*position) : 0;
}

void KelvaroPlayerViewController::saveMediaInfoToHistory(const std::string& position) {
    auto data = std::make_shared<HistoryData>();
    auto player = moviePlayer();
    // Without a media object the row is still saved, with its media id and name left at their
    // defaults.
    if (media_) data->mid = media_->mid().value_or("");
    data->purl = player ? player->contentURL() : "";
    data->hashId = hashIdText();
    data->startPlayTime = DateFormat::format(now());
    data->playPositionTime = position;
    if (media_) {
        const std::string name = media_->name().value_or("");
        const std::string mtype = media_->mtype().value_or("");
        // A movie is listed by its name alone; other types add the part being played, so name "A"
        // with task name "3" becomes "A-3". Any type that is neither movie nor variety is treated
        // as a TV series.
        if (mtype == "movie") {
            data->mediaName = name;
        } else if (mtype == "variety") {
            // The type text does not guarantee the object's class, so the cast is checked; when it
            // fails, the part after the dash is left empty.
            auto variety = std::dynamic_pointer_cast<KelvaroMediaVariety>(media_);
            data->mediaName = name + "-" + (variety ? variety->taskName(currentHashID_).value_or("") : "");
        } else {
            auto tv = std::dynamic_pointer_cast<KelvaroMediaTV>(media_);
            data->mediaName = name + "-" + (tv ? tv->taskNameIndexOfLang(currentHashID_, 0).value_or("") : "");
        }
    }
    HistorySqliteOperation::SaveHistory(data);
}

// ---------------------------------------------------------------- the overlay

void KelvaroPlayerViewController::showLoadingHud() {
    auto player = moviePlayer();
    // One overlay at a time: the stall, seek and quick-play paths may all ask for it while it is
    // already up.
    if (showingHud_ || !player || !isViewLoaded()) return;
    showingHud_ = true;
    auto playerView = player->view();
    auto hud = std::make_shared<ProgressHUD>(*playerView);
    hud->setRemoveFromSuperViewOnHide(true);
    Size size{130, 130};
    // The wider box makes room for the resume text. That text can appear on the first overlay
    // alone, since isFirstLoading_ is cleared at the end of this method.
    if (isFirstLoading_ && hasHistoryPosition_) {
        hud->setLabelText(kJumpToLastPositionText);
        hud->setLabelFont(Font::systemFontOfSize(14));
        size = {260, 130};
    }
    const Point centre = view()->center();
    hud->setFrame({{0, 0}, size});
    hud->setCenter({centre.y, centre.x});
    playerView->addSubview(hud);
    playerView->bringSubviewToFront(hud);
    progressHUD_ = hud;
    hud->show(true);
    isFirstLoading_ = false;
}

void KelvaroPlayerViewController::hideLoadingHud() {
    if (!showingHud_) return;
    // Also read by the seek and stuck beacons, which report -1 while the overlay is up and 0 once
    // it is down, so the order of hiding and reporting matters to callers.
    showingHud_ = false;
    loadFailedTimer_.cancel();
    if (progressHUD_) progressHUD_->hide(true);
}

// ---------------------------------------------------------------- play-link answers

void KelvaroPlayerViewController::providerWillGetPlayUrls(ProviderBase&) {
    if (closed_) return;
    // Separate from the loading overlay: this one covers the wait for the play link and sits on
    // the controller's own view, not the player's.
    requestHUD_ = std::make_shared<ProgressHUD>(*view());
    requestHUD_->setRemoveFromSuperViewOnHide(true);
    view()->addSubview(requestHUD_);
    requestHUD_->show(true);
}

void KelvaroPlayerViewController::providerDidGetPlayUrls(
    const std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>>& urls) {
    // Taken down before the closed check, so that the overlay goes even when the answer comes too
    // late to be used.
    if (requestHUD_) requestHUD_->hide(true);
    requestHUD_.reset();
    // An answer that arrives after the screen closed does nothing.
    if (closed_) return;
    // Plays the first link and ignores the rest. A missing list, an empty list or a null first
    // entry ends in the alert.
    if (urls && !urls->empty() && urls->front())
        playMovie(urls->front()->url().value_or(""));
    else
        showFailureAlert(kPlayUrlFailedMessage);
}

void KelvaroPlayerViewController::providerFailGetPlayUrls(const Error&) {
    if (requestHUD_) requestHUD_->hide(true);
    requestHUD_.reset();
    if (closed_) return;
    showFailureAlert(kPlayUrlFailedMessage);
}

void KelvaroPlayerViewController::showFailureAlert(const std::string& message) {
    // The controller is the alert's delegate, so the button click comes back to
    // alertViewClickedButtonAtIndex. The cast picks out that one of its base interfaces.
    KelvaroUtility::alertWithMsgAndDelegate(message, std::static_pointer_cast<AlertViewDelegate>(self()));
}

void KelvaroPlayerViewController::alertViewClickedButtonAtIndex(AlertView&, int) {
    // A play that broke off after it had loaded leaves the opener where it
    // is: only a play that never loaded sends the viewer back to the list.
    if (!failedAfterLoading_)
        if (auto delegate = backToChannelViewDelegate_.lock()) delegate->backToChannelView();
    // Runs whether or not the opener was told or still exists, so the screen closes in either
    // case.
    showStatusBarAndDismiss();
}

// ---------------------------------------------------------------- the platform player's notifications

void KelvaroPlayerViewController::startStall() {
    showLoadingHud();
    isBuffering_ = true;
    // The seek and stuck beacons both measure their waiting time from here.
    beginStallDate_ = now();
}

void KelvaroPlayerViewController::playerLoadStateChanged(const Notification&) {
    auto player = moviePlayer();
    if (!player) return;
    // Any load-state report counts as the address having answered. A play that ends without one,
    // other than by the user's exit, is treated as failed.
    isRequestURLSucceed_ = true;
    const unsigned state = player->loadState();
    // The flags are compared as exact combinations. Playable with PlaythroughOK means enough is
    // loaded, Playable alone means still filling, Playable with Stalled means it ran dry; any
    // other mix changes nothing here but the line above.
    if (state == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK)) {
        // Hidden before reportStat so that a seek or stuck beacon reports 0, a wait that ended
        // well, rather than -1.
        hideLoadingHud();
        isFirstBufferSuc_ = true;
        gFirstBufferErrorCode = 0;
        // Needs the success flag and code set just above, and the seeking and buffering flags not
        // yet cleared, because it chooses the beacon by them.
        reportStat();
        isSeeking_ = false;
        isBuffering_ = false;
    } else if (state == MovieLoadStatePlayable) {
        // An old system's quick play with under a second in hand, say 0.4 s, shows the overlay
        // without starting the stall clock. With 3 s in hand it counts as a stall like the other
        // types.
        if (thePlayingContentType_ == PlayingContentTypeQuickPlay && systemBelow5() &&
            player->playableDuration() - player->currentPlaybackTime() < 1.0)
            showLoadingHud();
        else
            startStall();
    } else if (state == (MovieLoadStatePlayable | MovieLoadStateStalled)) {
        startStall();
    }
}

void KelvaroPlayerViewController::playerPlaybackStateDidChange(const Notification&) {
    auto player = moviePlayer();
    if (!player) return;
    switch (player->playbackState()) {
        case MoviePlaybackState::Playing:
            // With the Paused case this brackets a move of the slider: the pause notes where it
            // left, the return to playing where it landed.
            timeAfterSlideMoved_ = static_cast<float>(player->currentPlaybackTime());
            break;
        case MoviePlaybackState::Paused:
            timeBeforeSlideMoved_ = static_cast<float>(player->currentPlaybackTime());
            // Version 5.0 itself is included here, unlike in systemBelow5. On these systems the
            // wait is timed from the pause; above 5.0 startStall alone sets this clock.
            if (!(systemVersion() > 5.0)) beginStallDate_ = now();
            if (thePlayingContentType_ == PlayingContentTypeQuickPlay && isSeeking_) showLoadingHud();
            break;
        case MoviePlaybackState::SeekingForward:
        case MoviePlaybackState::SeekingBackward:
            // Stays set until the load state reports enough data, so the next report after the
            // first buffer goes out as a seek, not as a stall.
            isSeeking_ = true;
            beforeSeekingPlayableDuration_ = static_cast<float>(player->playableDuration());
            break;
        case MoviePlaybackState::Stopped:
        case MoviePlaybackState::Interrupted:
            break;
    }
}

void KelvaroPlayerViewController::mediaTypeAvailable(const Notification&) {
    auto player = moviePlayer();
    if (!player) return;
    // Only the first report counts.
    if (observers_.size() >= 4) {
        // Index 3 is this notification's place in the registration order. The slot is zeroed
        // rather than erased, which keeps the list non-empty and the other tokens in place.
        NotificationCenter::defaultCenter().removeObserver(observers_[3]);
        observers_[3] = 0;
    }
    if (!systemBelow5()) return;
    const float position = isLocalVideo_ ? getPlayLocalPositonTime() : getPlayPositonTime();
    // A position of a second or less is not worth a seek: 0.8 plays from the start, 42.5 is
    // sought.
    if (position > 1.0f) player->setCurrentPlaybackTime(position);
}

void KelvaroPlayerViewController::movieDurationAvailable(const Notification&) {
    if (auto player = moviePlayer()) availableDuration_ = static_cast<float>(player->duration());
}

// ---------------------------------------------------------------- beacons

std::string KelvaroPlayerViewController::serverIP() const {
    auto player = moviePlayer();
    // Read from system versions above 4.29; otherwise, and with an empty log, the beacons carry an
    // empty address. The log's last entry stands for the server used most recently.
    if (!player || !(systemVersion() > 4.29)) return "";
    if (player->accessLog().empty()) return "";
    return player->accessLog().back().serverAddress;
}

void KelvaroPlayerViewController::reportStat() {
    // Sends at most one beacon: the first buffer until it has been posted, then a seek before a
    // stall, and nothing when neither is under way. A play that ends without loading thus still
    // posts its first-buffer result.
    if (!isFirstBufferPosted_)
        privateReportStatFBuffer(gFirstBufferErrorCode);
    else if (isSeeking_)
        privateReportStatDbuffer();
    else if (isBuffering_)
        privateReportStatStuck();
}

void KelvaroPlayerViewController::privateReportStatFBuffer(int code) {
    // Success is 0 and a local video that did not load is -101. An online one sends the shared
    // code, for instance -3 when the user left before it loaded.
    const int ok = isFirstBufferSuc_ ? 0 : (isLocalVideo_ ? -101 : code);
    KelvaroStat::reportFBufferSvrOkBposBtmDrate(hashIdText(), serverIP(), ok, ms(initiatingPlayPosition_),
                                                ms(now() - beginPlayDate_), -1.0f);
    isFirstBufferPosted_ = true;
}

void KelvaroPlayerViewController::privateReportStatDbuffer() {
    auto player = moviePlayer();
    const double current = player ? player->currentPlaybackTime() : 0;
    // Whole seconds are reported: 63.7 becomes 63, sent as 63000. Below one second the position
    // noted at the last return to playing is kept.
    if (current >= 1.0) timeAfterSlideMoved_ = std::floor(static_cast<float>(current));
    KelvaroStat::reportDBufferSvrOkDposSposBposBtmDrate(hashIdText(), serverIP(), showingHud_ ? -1 : 0,
                                                        ms(beforeSeekingPlayableDuration_), ms(timeBeforeSlideMoved_),
                                                        ms(timeAfterSlideMoved_), ms(now() - beginStallDate_), -1.0f);
}

void KelvaroPlayerViewController::privateReportStatStuck() {
    auto player = moviePlayer();
    const double current = player ? player->currentPlaybackTime() : 0;
    // A player that reports practically zero has lost its place, so the last half-second sample is
    // used.
    const double position = current < 0.000001 ? currentPlayPosition_ : current;
    KelvaroStat::reportStuckSvrOkStkposStktmDrate(hashIdText(), serverIP(), showingHud_ ? -1 : 0, ms(position),
                                                  ms(now() - beginStallDate_), -1.0f);
}

void KelvaroPlayerViewController::reportStatPlayTime() {
    // One viewing-time beacon per play; playMovie clears the flag for the next one.
    if (isPlayTimePosted_) return;
    isPlayTimePosted_ = true;
    auto player = moviePlayer();
    const double current = player ? player->currentPlaybackTime() : 0;
    // 125.8 is reported as 125, sent as 125000. Under one second the last sampled position is
    // sent.
    const double end = current >= 1.0 ? std::floor(current) : currentPlayPosition_;
    KelvaroStat::reportPlaytmSposEposVtm(hashIdText(), ms(initiatingPlayPosition_), ms(end), ms(now() - beginPlayDate_));
}

// ---------------------------------------------------------------- the finish

void KelvaroPlayerViewController::stopPlayer() {
    auto player = moviePlayer();
    if (!player) return;
    player->stop();
    // Posted with the player as sender, as the observers require, and without user info, so
    // playerFinishedCallback reads its reason as 0.
    NotificationCenter::defaultCenter().post(MoviePlayerController::kPlaybackDidFinishNotification, player);
}

void KelvaroPlayerViewController::applicationEnterBackground() {
    if (systemBelow5()) stopPlayer();
}

void KelvaroPlayerViewController::playFailed() {
    // Set before stopPlayer, because the finish posted there carries reason 0 and would not count
    // as a playback error without this flag.
    isPlayFailed_ = true;
    loadFailedTimer_.cancel();
    stopPlayer();
}

void KelvaroPlayerViewController::playerFinishedCallback(const Notification& notification) {
    if (closed_) return;
    const int reasonOfNotification =
        notification.userInfo.is_object() ? notification.userInfo.value(MoviePlayerController::kFinishReasonUserInfoKey, 0)
                                           : 0;
    auto player = moviePlayer();
    if (systemBelow5() &&
        (thePlayingContentType_ == PlayingContentTypeSingle || thePlayingContentType_ == PlayingContentTypeQuickPlay) &&
        isFirstTimeExit_) {
        isFirstTimeExit_ = false;
        // Kept for the second pass, whose notification carries no reason. A user exit noted here
        // would otherwise arrive there as 0.
        finishReason_ = reasonOfNotification;
        // The platform's stop posts a finish of its own, on which the finish
        // proper runs; ours posts none, so it is posted here.
        if (player) {
            std::weak_ptr<KelvaroPlayerViewController> weak = self();
            // Put off to a later turn of the main loop, so the second finish comes after this
            // callback has returned. isFirstTimeExit_ is already false by then, and that pass runs
            // through.
            RunLoop::main().post([weak] {
                if (auto s = weak.lock()) s->stopPlayer();
            });
        }
        return;
    }
    // Comes first so that the stop further down cannot bring this callback in again.
    removePlayBackNotifications();
    const int reason = finishReason_ != -1 ? finishReason_ : reasonOfNotification;
    // Set before reportStat, so that leaving before the first buffer is reported as -3.
    if (reason == static_cast<int>(MovieFinishReason::UserExited)) gFirstBufferErrorCode = -3;
    // Takes the last position while the player still exists; the beacons and the saved position
    // depend on it.
    onTimer();
    // Sent before the overlay is hidden: a seek or stall still waiting at the end is then reported
    // as -1.
    reportStat();
    reportStatPlayTime();
    hideLoadingHud();
    liftBandwidthCap();
    loopTimer_.cancel();
    checkPlayableDurationTimer_.cancel();
    KelvaroService::defaultKelvaroService()->cancelRequest(this);
    // A play that did not load keeps the earlier stored position instead of overwriting it with
    // one from a failed start.
    if (isFirstBufferSuc_) {
        if (isLocalVideo_)
            saveLocalPlayPositonTime();
        else
            savePlayPositonTime();
    }
    // Cleared after the beacons and the save, which both choose their path by it.
    isLocalVideo_ = false;
    if (!systemBelow5() && player) {
        player->stop();
        // From here moviePlayer() is null and playMovie does nothing. The local pointer keeps the
        // player alive until this callback returns.
        playerViewController_.reset();
    }
    // A play that broke off (a segment that cannot be read) is a failure
    // even after the player reported its loading.
    const bool failed = isPlayFailed_ || reason == static_cast<int>(MovieFinishReason::PlaybackError) ||
                        (reason != static_cast<int>(MovieFinishReason::UserExited) && !isRequestURLSucceed_);
    // A user's exit before any load report closes quietly, unless playFailed was called; the same
    // early end for another reason shows the alert. The resign-active flag overrides every
    // failure.
    if (!failed || gApplicationResignActive) {
        showStatusBarAndDismiss();
        remindGoToAppStore();
    } else {
        // Read when the alert's button is clicked: after a play that had loaded, the opener is not
        // told to go back.
        failedAfterLoading_ = isFirstBufferSuc_;
        showFailureAlert(kLoadFailedMessage);
    }
}

void KelvaroPlayerViewController::liftBandwidthCap() {
    // Called from the finish, the dismissal and the destructor, of which the first to run acts.
    // Without the flag a late destructor could lift the cap a newer player has set.
    if (!cappedBandwidth_) return;
    cappedBandwidth_ = false;
    HttpClient::setMaxBandwidthPerSecond(0);
}

std::string KelvaroPlayerViewController::savedPositionText() const {
    // Within ten seconds of the end the play counts as seen and starts over next time. With a
    // duration of 2700, position 2695 saves "0.0" and position 1200 saves "1200.000000".
    if (availableDuration_ - currentPlayPosition_ < 10.0f) return "0.0";
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(currentPlayPosition_));
    return text;
}

void KelvaroPlayerViewController::savePlayPositonTime() {
    if (hashIdText().empty()) return;
    const std::string position = savedPositionText();
    // Updates just the position when the row exists; if it is gone, a full row is written. That
    // row needs the player's address, so this has to run before the finish releases the player.
    if (HistorySqliteOperation::FindPlayPosition(hashIdText())) {
        HistoryData data;
        data.hashId = hashIdText();
        data.playPositionTime = position;
        HistorySqliteOperation::UPdatePlayPositonTime(data);
    } else {
        saveMediaInfoToHistory(position);
    }
}

void KelvaroPlayerViewController::saveLocalPlayPositonTime() {
    localPositions()->UPdatePlayLocalPositonTime(hashIdText(), savedPositionText());
}

void KelvaroPlayerViewController::showStatusBarAndDismiss() {
    // Reached both from the finish and from the alert's button; the first call closes and later
    // ones do nothing.
    if (closed_) return;
    // Set before the dismissal, so that callbacks arriving while the screen goes away return at
    // once.
    closed_ = true;
    liftBandwidthCap();
    loopTimer_.cancel();
    checkPlayableDurationTimer_.cancel();
    // Gives back the status bar and the idle timer that loadView had switched off.
    Application::shared().setStatusBarHidden(false);
    Application::shared().setIdleTimerDisabled(false);
    dismissModalViewControllerAnimated(true);
}

void KelvaroPlayerViewController::remindGoToAppStore() {
    // Measured by the clock since the play was started, so pauses and loading count too.
    if (!(now() - beginPlayDate_ > kScoringPlaySeconds)) return;
    auto app = AppDelegate::defaultAppDelegate();
    auto reminder = app ? app->reminder() : nullptr;
    if (!reminder || !(reminder->isNeverScored() || reminder->isNeedForScoring())) return;
    showScoringAlert();
}

void KelvaroPlayerViewController::showScoringAlert() {
    if (KelvaroUtility::getNetWorkStatus() == 0) return;
    // An earlier offer is taken down without animation before its pointer is replaced, so two are
    // not left on the screen.
    if (alert_) {
        alert_->dismissWithClickedButtonIndexAnimated(AppDelegate::kRatingAlertDismissIndex, false);
        alert_.reset();
    }
    auto app = AppDelegate::defaultAppDelegate();
    // The reminder, not this controller, is the delegate: clicks on the rating alert do not reach
    // alertViewClickedButtonAtIndex, which would tell the opener to go back. It is held weakly and
    // stays empty when there is no reminder.
    std::weak_ptr<AlertViewDelegate> reminder;
    if (app && app->reminder()) reminder = std::static_pointer_cast<AlertViewDelegate>(app->reminder());
    alert_ = std::make_shared<AlertView>("", kScoringMessage, reminder, "取消", std::vector<std::string>{"给好评", "不再提示"});
    alert_->show();
}
