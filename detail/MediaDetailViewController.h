// MediaDetailViewController: the detail page of one media item (movie, series,
// cartoon or variety show), made from the layout file
// "MediaDetailViewController". Its view is its table, five sections: the
// header (poster, name, director or presenter, actors, rating, stars,
// categories, region), the stills strip with its count, the plot, the
// behind-the-scenes text and a two-comment preview. The record comes from the
// catalogue cache or from the service (and is cached on arrival); the
// preview and the stills pages are asked as soon as a record shows, the
// stills one page after another until the total is held.
//
// The plot, the behind-the-scenes text and the full comment list open as
// overlays over the page (a tap on them or on the strip over the navigation
// bar closes them); the table does not reload while one is open. The stills
// wall is pushed, and the table's offset comes back when it is popped.
//
// Opening: pushMediaDetail (the openers: the channel lists' tiles, the focus
// pager, the rank lists). Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/CommentProviderProtocol.h"
#include "Service/DownloadProviderProtocol.h"
#include "Service/MediaDetailProviderProtocol.h"
#include "Service/MovieStillsProviderProtocol.h"
#include "detail/MediaDetailParts.h"
#include "detail/UISliderImageViewDataSource.h"
#include "playback/BackToChannelViewDelegate.h"
#include "detail/UISliderImageViewDelegate.h"
#include "detail/UIStillsWallViewDataSource.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class NavigationController;
class ProgressHUD;
class TableView;
class TableViewCell;
class TextView;
}  // namespace platform
class CommentListViewController;
class DownloadManagerPort;
class DownloadMediaWrap;
class MediaInfo;
class KelvaroComment;
class KelvaroMediaCommon;
class KelvaroMediaMovie;
class UISliderImageView;

class MediaDetailViewController : public CommonViewController,
                                  public MediaDetailProviderProtocol,
                                  public CommentProviderProtocol,
                                  public MovieStillsProviderProtocol,
                                  public DownloadProviderProtocol,
                                  public BackToChannelViewDelegate,
                                  public platform::AlertViewDelegate,
                                  public UISliderImageViewDataSource,
                                  public UISliderImageViewDelegate,
                                  public UIStillsWallViewDataSource,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr const char* kNibName = "MediaDetailViewController";
    static constexpr int kSectionCount = 5;
    static constexpr int kCommentPreviewSize = 2;
    static constexpr int kStillsPageSize = 100;
    // How long an overlay takes to open or close, and when the clean-up runs.
    static constexpr double kOverlayDuration = 0.3;
    static constexpr const char* kNetworkPrompt = "网络似乎掉线了!";
    static constexpr const char* kNoText = "暂无";

    MediaDetailViewController();
    ~MediaDetailViewController() override;

    // Creates the page, gives it the back text and the title (when there is
    // one; the record's name replaces it once shown), pushes it and
    // shows the media: from the catalogue cache while its copy is fresh, else
    // asked from the service.
    static std::shared_ptr<MediaDetailViewController> pushMediaDetail(platform::NavigationController& navigation,
                                                                      const std::optional<std::string>& leftTitle,
                                                                      const std::optional<std::string>& name,
                                                                      const std::string& mediaId);

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

    // Shows a record and asks its comment preview and its first stills page.
    void updateDataAndUI(const std::shared_ptr<KelvaroMediaCommon>& media);
    void loadMediaDetailByMediaId(const std::string& mediaId);
    void loadCommentsByMediaId(const std::string& mediaId);
    void loadMediaPicturesByMediaId(const std::string& mediaId);
    void loadMoreMediaPictures();

    // Open the overlay when none is open, else close the one that is.
    void showcomment();
    void tapDetailCell();
    void tapFeatureCell();
    // The clean-up after an overlay closed.
    void delaySelector();
    // The same without the table's reload after a return from the stills
    // wall; nothing calls it.
    void delaySelector(const std::shared_ptr<void>& sender);
    // After the poster loaded.
    void dynamicSetBottom();
    // Pops the page (the player's failure alert asks it).
    void backToChannelView() override;

    // The watch and download buttons' actions.
    void playSeries(const std::shared_ptr<platform::Control>& sender);
    void downloadVideo(const std::shared_ptr<platform::Control>& sender);
    // Puts up the watch and download buttons once the poster showed.
    void showRightNavgationButtons();
    // The download banner's check on return from another screen.
    void updateDownloadCountCell();
    // Pushes the episode picker for the record (to download, or to watch).
    void pushSeriesPicker(bool download);
    // Shows the banner with the movie's place in the task list: right after
    // an add scrolled into sight for 2 s, otherwise just above the visible part.
    void refreshViewForDownload(bool justAdded);
    void downloadCheckCancelControls();
    void handleControlsTimer();
    // Moves the page's subviews down (or back up) by the banner's height.
    void setSubViewsFrame(bool down);
    // The download list, opened from the banner's button.
    void openDownloadManger();
    // The download manager the page hands its downloads to (one for the app).
    static void setDownloadManager(std::weak_ptr<DownloadManagerPort> manager);
    const std::shared_ptr<MediaInfo>& mInfo() const { return mInfo_; }
    double headOffSet() const { return parts_.headOffSet; }
    static constexpr const char* kAddFailedMessage = "添加失败";
    static constexpr const char* kWifiOnlyMessage = "正在使用3G网络，当前已设置为“只允许无线局域网下载”";
    static constexpr const char* kCellularCostMessage = "正在使用3G网络，可能产生较大流量费用";

    // --- the download item
    void providerWillGetDownloadItem(ProviderBase& provider) override;
    void providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) override;
    void providerFailGetDownloadItem(const platform::Error& error) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // --- the strip, the wall
    std::vector<std::string> smallPictures() override { return stillsSmallPictures_; }
    std::vector<std::string> littlePictures() override { return stillsSmallPictures_; }
    std::vector<std::string> bigPictures() override { return stillsBigPictures_; }
    void handleTapInSliderImageView() override;

    // --- the providers
    void providerWillGetMediaDetail(ProviderBase& provider) override;
    void providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>& media) override;
    void providerFailGetMediaDetail(const platform::Error& error) override;
    void providerWillGetCommentList(ProviderBase& provider) override;
    void providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) override;
    void providerFailGetCommentList(const platform::Error& error) override;
    void providerWillGetMovieStills(ProviderBase& provider) override;
    void providerDidGetMovieStills(const std::optional<platform::Value>& stills) override;
    void providerFailGetMovieStills(const platform::Error& error) override;

    // --- the table
    std::optional<int> numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForFooterInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForFooterInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // --- state
    const std::shared_ptr<KelvaroMediaCommon>& mediaDetail() const { return mediaDetail_; }
    int sectionNum() const { return sectionNum_; }
    bool isChange() const { return isChange_; }
    bool isLookedStills() const { return isLookedStills_; }
    bool isStillsBack() const { return isStillsBack_; }
    int theNetworkPromptedTimes() const { return theNetworkPromptedTimes_; }
    int requestedStillsPage() const { return requestedStillsPage_; }
    int commentsTotalNum() const { return commentsTotalNum_; }
    int stillsTotalNum() const { return stillsTotalNum_; }
    const std::vector<std::string>& tempDataArray() const { return tempDataArray_; }
    const std::vector<std::shared_ptr<KelvaroComment>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& stillsSmallPictures() const { return stillsSmallPictures_; }
    const std::vector<std::string>& stillsBigPictures() const { return stillsBigPictures_; }

    // --- views
    const std::shared_ptr<platform::TableView>& commentTableView() const { return commentTableView_; }
    const std::shared_ptr<platform::TableViewCell>& detailheaderCell() const { return parts_.detailheaderCell; }
    const std::shared_ptr<platform::TableViewCell>& downloadCountCell() const { return parts_.downloadCountCell; }
    const std::shared_ptr<platform::ImageView>& coverImage() const { return parts_.coverImage; }
    const std::shared_ptr<platform::ImageView>& imageBg() const { return parts_.imageBg; }
    const std::shared_ptr<platform::ImageView>& mediaImage() const { return parts_.mediaImage; }
    const std::shared_ptr<platform::ImageView>& stars() const { return parts_.stars; }
    const std::shared_ptr<platform::Label>& director() const { return parts_.director; }
    const std::shared_ptr<platform::Label>& actor() const { return parts_.actor; }
    const std::shared_ptr<platform::Label>& karmaInt() const { return parts_.karmaInt; }
    const std::shared_ptr<platform::Label>& karmaFloat() const { return parts_.karmaFloat; }
    const std::shared_ptr<platform::Label>& votenum() const { return parts_.votenum; }
    const std::shared_ptr<platform::Label>& rinfo() const { return parts_.rinfo; }
    const std::shared_ptr<platform::Label>& cates() const { return parts_.cates; }
    const std::shared_ptr<platform::Label>& stillsNumberLabel() const { return stillsNumberLabel_; }
    const std::shared_ptr<platform::Label>& downloadInfolabel() const { return parts_.downloadInfolabel; }
    const std::shared_ptr<platform::Button>& downloadCheckButton() const { return parts_.downloadCheckButton; }
    const std::shared_ptr<platform::TextView>& spotTextView() const { return spotTextView_; }
    const std::shared_ptr<platform::TextView>& featureTextView() const { return featureTextView_; }
    const std::shared_ptr<platform::View>& naviVew() const { return naviVew_; }
    const std::shared_ptr<CommentListViewController>& commentListViewController() const {
        return commentListViewController_;
    }
    const std::shared_ptr<UISliderImageView>& sliderImageView() const { return sliderImageView_; }
    // The progress overlays of the cover and of the poster.
    const std::shared_ptr<platform::ProgressHUD>& coverHUD() const { return parts_.coverHUD; }
    const std::shared_ptr<platform::ProgressHUD>& posterHUD() const { return parts_.posterHUD; }

private:
    enum class Overlay { Comments, Plot, Feature };
    void toggleOverlay(Overlay which);
    void openOverlay(const std::shared_ptr<platform::View>& overlay);
    void closeOverlay();
    // The full text overlay of the plot or the behind-the-scenes text.
    std::shared_ptr<platform::TextView> makeTextOverlay(const std::optional<std::string>& text, const char* title,
                                                        platform::Rect frame);
    platform::Rect textOverlayAnchor(int sectionsFromEnd, double height) const;
    platform::Rect commentListStartFrame() const;
    // Reloads the table unless an overlay is open.
    void reloadUnlessOverlay();
    // Takes the closed overlays away; false while one is open again.
    bool removeClosedOverlays();
    void previewOrStillsFailed();
    void rebuildTempDataArray();
    bool isBelowSystem5() const;
    std::shared_ptr<platform::TableViewCell> addDetailheaderToTableView(platform::TableView& tableView);
    std::shared_ptr<platform::TableViewCell> addStillsEntranceToTableView(platform::TableView& tableView,
                                                                         const std::shared_ptr<platform::ImageView>& bg);
    std::shared_ptr<platform::TableViewCell> addSpotToTableView(platform::TableView& tableView,
                                                               const std::shared_ptr<platform::ImageView>& bg,
                                                               const char* identifier, const char* title,
                                                               double bgHeight, double spotHeight, size_t index);
    std::shared_ptr<platform::TableViewCell> addCommentToTableView(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath);
    double commentRowHeight(const KelvaroComment& comment) const;
    // The layout file's cells and cover arrive inside the table; they are
    // taken out of it here.
    void takeLayoutPieces();
    std::weak_ptr<BackToChannelViewDelegate> backDelegate();
    void reportMediaBeacon(const KelvaroMediaMovie& movie, const char* type) const;

    std::shared_ptr<platform::Label> stillsNumberLabel_;
    std::shared_ptr<CommentListViewController> commentListViewController_;
    bool isChange_ = true;
    std::shared_ptr<platform::TextView> spotTextView_;
    std::shared_ptr<platform::TextView> featureTextView_;
    std::shared_ptr<platform::View> naviVew_;
    bool isLookedStills_ = false;
    platform::Point commentTableViewOffset_{};
    std::vector<std::string> tempDataArray_{"", ""};
    bool isShowedStills_ = false;
    bool isStillsBack_ = false;
    int theNetworkPromptedTimes_ = 0;
    int requestedStillsPage_ = 0;
    std::shared_ptr<KelvaroMediaCommon> mediaDetail_;
    std::shared_ptr<platform::TableView> commentTableView_;
    std::vector<std::shared_ptr<KelvaroComment>> dataSource_;
    int sectionNum_ = 0;
    std::shared_ptr<UISliderImageView> sliderImageView_;
    std::vector<std::string> stillsSmallPictures_;
    std::vector<std::string> stillsBigPictures_;
    int commentsTotalNum_ = -1;
    int stillsTotalNum_ = -1;

    std::shared_ptr<MediaInfo> mInfo_;
    MediaDetailParts parts_;

    // The overlay open now, and the views its opening hid (shown again on
    // closing; views hidden before stay hidden).
    std::shared_ptr<platform::View> openOverlay_;
    std::vector<std::weak_ptr<platform::View>> hiddenByOverlay_;
    std::vector<platform::Timer> cleanUps_;
};
