// MediaDetailNewViewController: a second detail page for one media item,
// whose table is made entirely of section objects: the header (a PosterCell
// holding the layout's header), the stills strip, the plot, the
// behind-the-scenes text and a comment section, each with the page as its
// delegate. It asks the same record, two-comment page and first stills page as
// the live page, and offers the same watch and download buttons, banner and
// stills wall; it sends no beacons, asks no further stills pages, opens no
// overlays and shows no mobile-network alert after an add. It uses the live
// page's layout file. Opened from the device console only. Main-thread
// object, held in shared_ptr.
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
#include "detail/UICommonCellDelegate.h"
#include "detail/UIStillsWallViewDataSource.h"
#include "platform/foundation/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "playback/BackToChannelViewDelegate.h"
#include "ui/common/CommonViewController.h"

class KelvaroComment;
class MediaInfo;
class UITableViewSectionProtocol;

class MediaDetailNewViewController : public CommonViewController,
                                     public MediaDetailProviderProtocol,
                                     public CommentProviderProtocol,
                                     public MovieStillsProviderProtocol,
                                     public DownloadProviderProtocol,
                                     public BackToChannelViewDelegate,
                                     public UICommonCellDelegate,
                                     public UIStillsWallViewDataSource,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static constexpr const char* kNibName = "MediaDetailViewController";
    static constexpr int kCommentPageSize = 2;
    static constexpr const char* kStillsPage = "1";
    static constexpr const char* kAddFailedMessage = "添加失败";
    enum Section { kPoster = 0, kStills = 1, kPlot = 2, kFeature = 3, kComments = 4 };

    MediaDetailNewViewController();
    ~MediaDetailNewViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;

    void loadMediaDetailByMediaId(const std::string& mediaId);
    void loadCommentsByMediaId(const std::string& mediaId);
    void loadMediaPicturesByMediaId(const std::string& mediaId);
    // Shows a record: the header, the texts' sections, then asks its
    // comments and stills.
    void updateDataAndUI(const std::shared_ptr<KelvaroMediaCommon>& media);
    // The comment section has no preview of its own: nothing opens.
    void showcomment() {}
    void backToChannelView() override;

    // The watch and download buttons' actions.
    void playSeries(const std::shared_ptr<platform::Control>& sender);
    void downloadVideo(const std::shared_ptr<platform::Control>& sender);
    void showRightNavgationButtons();
    void refreshViewForDownload(bool justAdded);
    void updateDownloadCountCell();
    // The download list, opened from the banner's button. The download
    // manager is the one the live page is given (MediaDetailParts).
    void openDownloadManger();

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
    void providerWillGetDownloadItem(ProviderBase& provider) override;
    void providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) override;
    void providerFailGetDownloadItem(const platform::Error& error) override;

    // --- what the sections ask, the strip and the wall
    bool isNoStills() const override { return stillsTotalNum_ <= 0; }
    std::shared_ptr<platform::ImageView> mediaImage() const override { return parts_.mediaImage; }
    int stillsTotalNum() const override { return stillsTotalNum_; }
    std::shared_ptr<platform::TableView> detailTableView() const override { return detailTableView_; }
    std::shared_ptr<platform::TableViewCell> detailheaderCell() const override { return parts_.detailheaderCell; }
    std::vector<std::string> smallPictures() override { return stillsSmallPictures_; }
    std::vector<std::string> littlePictures() override { return stillsSmallPictures_; }
    std::vector<std::string> bigPictures() override { return stillsBigPictures_; }
    void handleTapInSliderImageView() override;

    // --- the table: every question goes to the section's object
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
    const std::vector<std::shared_ptr<UITableViewSectionProtocol>>& sections() const { return sections_; }
    const std::shared_ptr<KelvaroMediaCommon>& mediaDetail() const { return mediaDetail_; }
    bool isLookedStills() const { return isLookedStills_; }
    platform::Point commentTableViewOffset() const { return commentTableViewOffset_; }
    const std::vector<std::string>& tempDataArray() const { return tempDataArray_; }
    const std::vector<std::shared_ptr<KelvaroComment>>& dataSource() const { return dataSource_; }
    int commentsTotalNum() const { return commentsTotalNum_; }
    int stillsRequestedNum() const { return stillsRequestedNum_; }
    const std::vector<std::string>& stillsSmallPictures() const { return stillsSmallPictures_; }
    const std::vector<std::string>& stillsBigPictures() const { return stillsBigPictures_; }
    const std::shared_ptr<MediaInfo>& mInfo() const { return mInfo_; }
    double headOffSet() const { return parts_.headOffSet; }
    const MediaDetailParts& parts() const { return parts_; }

private:
    void buildSections();
    void handDetailToSections();
    void dynamicSetBottom();
    void reload();
    std::weak_ptr<BackToChannelViewDelegate> backDelegate();
    void showAddFailed();
    UITableViewSectionProtocol* section(int index) const;

    std::vector<std::shared_ptr<UITableViewSectionProtocol>> sections_;
    bool isLookedStills_ = false;
    platform::Point commentTableViewOffset_{};
    std::vector<std::string> tempDataArray_;
    std::shared_ptr<platform::TableView> detailTableView_;
    std::shared_ptr<KelvaroMediaCommon> mediaDetail_;
    std::vector<std::shared_ptr<KelvaroComment>> dataSource_;
    std::vector<std::string> stillsSmallPictures_;
    std::vector<std::string> stillsBigPictures_;
    int commentsTotalNum_ = 0;
    int stillsTotalNum_ = -1;
    int stillsRequestedNum_ = 0;
    std::shared_ptr<MediaInfo> mInfo_;
    MediaDetailParts parts_;
};
