// KelvaroPlayerViewController: the full-screen player every play goes through
// (a movie from the detail page, a channel tile, a history row, a downloaded
// item; the series player derives from it). Built in code, landscape only,
// presented modally. Around the platform's movie player it resolves a play
// link into a stream address, adds the device's "mac" to every address,
// resumes from the play history (or, for a downloaded item, from its task
// row), shows the loading overlay, caps the app's own HTTP traffic while an
// online video plays, sends the playback beacons (first buffer, drag buffer,
// stall, play time), stores the position at the end, and offers the rating
// reminder after a long play.
//
// The screen closes itself at the end of a play (or after the user dismissed
// its failure alert). Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/PlayerProviderProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ViewController.h"

class BackToChannelViewDelegate;
class KelvaroMediaCommon;
class LocalPlayPositionPort;

namespace platform {
class AlertView;
class Button;
class MoviePlayerController;
class MoviePlayerViewController;
class ProgressHUD;
}  // namespace platform

enum PlayingContentType {
    PlayingContentTypeSeries = 0,
    PlayingContentTypeVariety = 1,
    PlayingContentTypeSingle = 2,
    PlayingContentTypeQuickPlay = 3,
};

class KelvaroPlayerViewController : public platform::ViewController,
                                    public PlayerProviderProtocol,
                                    public platform::AlertViewDelegate {
public:
    static constexpr const char* kPlayUrlFailedMessage = "从调度Server获得播放地址失败，请稍后再试";
    static constexpr const char* kLoadFailedMessage = "视频加载失败，看看其他的吧...";
    static constexpr const char* kJumpToLastPositionText = "正在跳转至上次观看的位置...";
    static constexpr const char* kScoringMessage = "如果您喜欢澜悦，去AppStore给一个好评吧！";
    static constexpr uint64_t kOnlineBandwidthCap = 20000;
    static constexpr double kScoringPlaySeconds = 240;

    KelvaroPlayerViewController(int thePlayingContentType, std::weak_ptr<BackToChannelViewDelegate> delegate);
    ~KelvaroPlayerViewController() override;

    // --- process-wide values
    static int firstBufferErrorCode();
    static void setFirstBufferErrorCode(int code);
    // Makes every later finish close the screen without the failure alert.
    static void setApplicationResignActiveStatus();
    static bool applicationResignActiveStatus();
    // Back to showing the failure alert (tests).
    static void clearApplicationResignActiveStatus();
    // Where local plays find and keep their positions (the download store).
    static void setLocalPlayPositions(std::shared_ptr<LocalPlayPositionPort> store);

    // --- starting a play
    void playMovie(const std::string& address);
    void playMediaViaPlkAndSetCurrentHashId(const std::string& plk, const std::optional<std::string>& hashId);
    // A play that cannot start (nothing of ours would answer its address): the
    // load failure alert at once, whose dismissal closes the screen.
    void failToLoad();

    // --- what the opener sets
    const std::shared_ptr<KelvaroMediaCommon>& media() const { return media_; }
    void setMedia(std::shared_ptr<KelvaroMediaCommon> media) { media_ = std::move(media); }
    const std::optional<std::string>& currentHashID() const { return currentHashID_; }
    void setCurrentHashID(std::optional<std::string> hashId) { currentHashID_ = std::move(hashId); }
    bool isLocalVideo() const { return isLocalVideo_; }
    void setIsLocalVideo(bool local) { isLocalVideo_ = local; }
    std::shared_ptr<BackToChannelViewDelegate> backToChannelViewDelegate() const { return backToChannelViewDelegate_.lock(); }
    int thePlayingContentType() const { return thePlayingContentType_; }

    // --- state others read
    const std::shared_ptr<platform::MoviePlayerViewController>& playerViewController() const { return playerViewController_; }
    const std::shared_ptr<platform::ProgressHUD>& progressHUD() const { return progressHUD_; }
    float currentPlayPosition() const { return currentPlayPosition_; }
    bool showingHud() const { return showingHud_; }
    bool hasHistoryPosition() const { return hasHistoryPosition_; }
    bool isBuffering() const { return isBuffering_; }
    bool isFirstBufferSuc() const { return isFirstBufferSuc_; }
    float availableDuration() const { return availableDuration_; }
    bool isCheckingPlayableDuration() const { return checkPlayableDurationTimer_.isActive(); }

    // --- the screen
    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

    // --- play-link answers
    void providerWillGetPlayUrls(ProviderBase& provider) override;
    void providerDidGetPlayUrls(const std::optional<std::vector<std::shared_ptr<KelvaroMediaUrl>>>& urls) override;
    void providerFailGetPlayUrls(const platform::Error& error) override;
    // Any button of a failure alert closes the screen; for a play that never
    // loaded it tells the opener first (which then leaves its page too).
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // --- the end of a play and its beacons
    virtual void playerFinishedCallback(const platform::Notification& notification);
    void reportStat();
    void reportStatPlayTime();
    std::string serverIP() const;
    // Stops the platform player and posts its finish notification (no user info).
    void stopPlayer();
    void applicationEnterBackground();
    void showStatusBarAndDismiss();
    // Ends the play as a failure: the finish shows the failure alert.
    void playFailed();
    bool isPlayFailed() const { return isPlayFailed_; }

protected:
    // The platform player, or nullptr once released at the finish.
    std::shared_ptr<platform::MoviePlayerController> moviePlayer() const;
    void setIsBuffering(bool buffering) { isBuffering_ = buffering; }

private:
    std::shared_ptr<KelvaroPlayerViewController> self();
    void removeCoverDone();
    void addPlayBackNotifications();
    void removePlayBackNotifications();
    void turnOffMuteState();
    void onTimer();
    void checkPlayableDuration();
    float getPlayPositonTime();
    float getPlayLocalPositonTime();
    void saveMediaInfoToHistory(const std::string& position);
    void showLoadingHud();
    void hideLoadingHud();
    void startStall();
    void playerLoadStateChanged(const platform::Notification& notification);
    void playerPlaybackStateDidChange(const platform::Notification& notification);
    void mediaTypeAvailable(const platform::Notification& notification);
    void movieDurationAvailable(const platform::Notification& notification);
    void privateReportStatFBuffer(int code);
    void privateReportStatDbuffer();
    void privateReportStatStuck();
    std::string savedPositionText() const;
    void savePlayPositonTime();
    void saveLocalPlayPositonTime();
    void remindGoToAppStore();
    void showScoringAlert();
    void showFailureAlert(const std::string& message);
    void liftBandwidthCap();
    // The system version read as a number, as every threshold here reads it.
    static double systemVersion();
    bool systemBelow5() const;
    std::string hashIdText() const { return currentHashID_.value_or(""); }

    bool showingHud_ = false;
    bool isSeeking_ = false;
    bool isBuffering_ = false;
    bool isFirstBufferSuc_ = false;
    bool isFirstBufferPosted_ = false;
    bool isPlayTimePosted_ = false;
    float availableDuration_ = 0;
    float initiatingPlayPosition_ = 0;
    float timeBeforeSlideMoved_ = 0;
    float timeAfterSlideMoved_ = 0;
    float beforeSeekingPlayableDuration_ = 0;
    float currentPlayPosition_ = 0;
    double beginPlayDate_ = 0;
    double beginStallDate_ = 0;
    int finishReason_ = -1;
    std::shared_ptr<KelvaroMediaCommon> media_;
    platform::Timer loopTimer_;
    bool isLocalVideo_ = false;
    bool isFirstLoading_ = true;
    bool hasHistoryPosition_ = false;
    bool isRequestURLSucceed_ = false;
    bool isFirstTimeExit_ = true;
    std::shared_ptr<platform::Button> coverDone_;
    std::shared_ptr<platform::AlertView> alert_;
    std::optional<std::string> currentHashID_;
    std::shared_ptr<platform::ProgressHUD> progressHUD_;
    std::shared_ptr<platform::ProgressHUD> requestHUD_;
    std::shared_ptr<platform::MoviePlayerViewController> playerViewController_;
    platform::Timer loadFailedTimer_;
    std::weak_ptr<BackToChannelViewDelegate> backToChannelViewDelegate_;
    int thePlayingContentType_ = PlayingContentTypeSingle;
    platform::Timer checkPlayableDurationTimer_;
    platform::Timer removeCoverTimer_;

    // Observer tokens of the player's notifications (and the background one).
    std::vector<platform::NotificationCenter::Token> observers_;
    platform::NotificationCenter::Token backgroundObserver_ = 0;
    // This screen set the app's bandwidth cap and has not lifted it yet.
    bool cappedBandwidth_ = false;
    // playFailed was called: the finish counts the play as failed.
    bool isPlayFailed_ = false;
    // The failure alert up is for a play that had loaded its first buffer.
    bool failedAfterLoading_ = false;
    // The screen has closed: late answers and notifications do nothing.
    bool closed_ = false;
};
