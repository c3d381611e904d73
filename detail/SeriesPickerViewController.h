// SeriesPickerViewController: the episode picker the detail page pushes for a
// series. A tv series or a cartoon shows its episodes (those of its first
// language version) as a grid of numbered buttons, six to a row; a variety
// show lists its issues as wide buttons with the label and, beneath
// it, what follows the label. A tap plays the episode in the series player,
// or, when the picker was opened for downloading, fetches the episode's
// download item and hands it to the download manager; the episodes that are
// already downloads are then marked and cannot be tapped, and a banner over
// the list tells the new task's place in the download list (its button opens
// the list).
//
// Created from the layout file "SeriesPickerViewController" (the banner);
// loadSeries replaces the file's view with the scroll view of buttons.
// Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/DownloadProviderProtocol.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "playback/BackToChannelViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Button;
class Label;
class ProgressHUD;
class ScrollView;
class View;
}  // namespace platform
class DownloadManagerPort;
class KelvaroMediaCommon;
class KelvaroMediaPLK;
class MediaInfo;

class SeriesPickerViewController : public CommonViewController,
                                   public BackToChannelViewDelegate,
                                   public DownloadProviderProtocol,
                                   public platform::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "SeriesPickerViewController";
    static constexpr int kButtonTagBase = 100;
    static constexpr double kGridCell = 53;
    static constexpr double kBannerHeight = 60;
    static constexpr const char* kAddFailedMessage = "添加失败";
    static constexpr const char* kWifiOnlyMessage = "正在使用3G网络，当前已设置为“只允许无线局域网下载”";
    static constexpr const char* kCellularCostMessage = "正在使用3G网络，可能产生较大流量费用";

    // The download manager the picker adds to and reads its marks from.
    explicit SeriesPickerViewController(std::weak_ptr<DownloadManagerPort> manager);
    ~SeriesPickerViewController() override;

    // --- what the detail page sets, then loadSeries
    const std::shared_ptr<KelvaroMediaCommon>& mediaCommon() const { return mediaCommon_; }
    void setMediaCommon(std::shared_ptr<KelvaroMediaCommon> media) { mediaCommon_ = std::move(media); }
    bool isDownload() const { return isDownload_; }
    void setIsDownload(bool download) { isDownload_ = download; }
    std::shared_ptr<BackToChannelViewDelegate> backToChannelViewDelegate() const { return backToChannelViewDelegate_.lock(); }
    void setBackToChannelViewDelegate(std::weak_ptr<BackToChannelViewDelegate> delegate) {
        backToChannelViewDelegate_ = std::move(delegate);
    }
    // Builds the grid ("tv", "cartoon") or the list ("variety") and, when
    // picking downloads, marks the episodes already downloaded.
    void loadSeries();

    // The episodes the buttons stand for (button tag = index + kButtonTagBase).
    std::vector<std::shared_ptr<KelvaroMediaPLK>> episodes() const;
    // A grid button's title: the task name without its first and last character.
    static std::string gridTitle(const std::optional<std::string>& taskname);
    // A list button's texts: the label between the leading character and the
    // first "]", and what follows it (nothing when nothing does); a name
    // without "]" (or starting with it) is the title whole.
    struct VarietyTexts {
        std::string title;
        std::optional<std::string> subtitle;  // starts with a line break
    };
    static VarietyTexts varietyTexts(const std::optional<std::string>& taskname);
    // The frame of grid button i below a banner of headOffSet.
    static platform::Rect gridFrame(int index, double headOffSet);

    // --- the buttons' actions
    void playTVorCartoon(const std::shared_ptr<platform::Control>& sender);
    void playVariety(const std::shared_ptr<platform::Control>& sender);
    // The banner's button.
    void openDownloadManger(const std::shared_ptr<platform::Control>& sender = nullptr);

    // --- the banner and the marks
    // Shows the banner with the place in the download list of this media's
    // last task (scrolled into sight for 2 s right after an add), or takes it
    // away; then lays the buttons out again.
    void refreshViewForDownload(bool justAdded);
    void refreshDownloadButtons(const std::string& mediaType);
    void setButtonsFrame();
    void downloadCheckCancelControls();
    void handleControlsTimer();

    void viewWillAppear(bool animated) override;
    void backToChannelView() override;

    // --- the download item's answer
    void providerWillGetDownloadItem(ProviderBase& provider) override;
    void providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) override;
    void providerFailGetDownloadItem(const platform::Error& error) override;
    // The mobile-network alert's answer (by the button's title).
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // --- state others read
    const std::shared_ptr<MediaInfo>& mInfo() const { return mInfo_; }
    platform::Point viewContendOffset() const { return viewContendOffset_; }
    double headOffSet() const { return headOffSet_; }
    const std::shared_ptr<platform::View>& downloadCountCell() const { return downloadCountCell_; }
    const std::shared_ptr<platform::Label>& downloadInfolabel() const { return downloadInfolabel_; }
    const std::shared_ptr<platform::Button>& downloadCheckButton() const { return downloadCheckButton_; }
    // The scroll view loadSeries made, or nullptr before.
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // True while a download item is being fetched (other taps wait).
    bool isFetchingDownloadItem() const { return pendingIndex_.has_value(); }

private:
    enum class Kind { None, Grid, List };
    Kind kind() const;
    std::shared_ptr<DownloadManagerPort> downloadManager() const { return manager_.lock(); }
    void replaceViewWithScrollView();
    void drawTVorCartoonButtons();
    void drawVarietyButtons();
    void play(int index, int contentType);
    void downloadEpisode(int index);
    void addDownload(const std::shared_ptr<KelvaroDownloadItem>& item);
    void markDownloaded(platform::Button& button, bool downloaded);
    std::shared_ptr<platform::Button> buttonForIndex(int index) const;
    void showAlert(const std::string& message, std::optional<std::string> cancel, std::vector<std::string> others = {});

    std::shared_ptr<KelvaroMediaCommon> mediaCommon_;
    bool isDownload_ = false;
    std::shared_ptr<MediaInfo> mInfo_;
    platform::Point viewContendOffset_;
    double headOffSet_ = 0;
    std::shared_ptr<platform::View> downloadCountCell_;
    std::shared_ptr<platform::Label> downloadInfolabel_;
    std::shared_ptr<platform::Button> downloadCheckButton_;
    std::weak_ptr<BackToChannelViewDelegate> backToChannelViewDelegate_;

    std::weak_ptr<DownloadManagerPort> manager_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ProgressHUD> downloadHUD_;
    platform::Timer downloadCheckTimer_;
    // The episode whose download item is being fetched.
    std::optional<int> pendingIndex_;
};
