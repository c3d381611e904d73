// CommentListViewController: every comment on a media item, laid over the
// detail page. Pages of 10 come from the service, always one page more than
// shown; the pull-up footer shows the page held ahead and asks the next one.
// Made from the layout file "CommentListViewController".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Service/CommentProviderProtocol.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "ui/common/ORVRefreshTableHeaderDelegate.h"

// One object answers the table, the comment service and the pull-up footer, so a pull, the request
// it leads to and the rows shown all meet in the same members. The comments held are in
// dataSource_, with numTotal_ and currentPage_ beside it. Three flags, reloading_, loading_ and
// failedPagePending_, carry the request state from one callback to the next. The inline accessors
// read this state without changing it.
class KelvaroComment;
class ORVRefreshTableHeaderView;
namespace platform {
class ImageView;
class ProgressHUD;
class TableView;
class TextView;
}  // namespace platform

class CommentListViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public CommentProviderProtocol,
                                  public ORVRefreshTableHeaderDelegate {
public:
    static constexpr const char* kNibName = "CommentListViewController";
    static constexpr const char* kCellIdentifier = "CommentListCell";
    // Counted in comments, not rows on screen: a total of 23 takes three pages of this size, the
    // last one bringing 3.
    static constexpr int kPageSize = 10;
    static constexpr double kHeaderHeight = 34;
    // With the 34 point header, seven rows of this height come to 384, under
    // kLastPageContentHeight; an eighth makes 434, over it.
    static constexpr double kShortRowHeight = 50;
    static constexpr double kFooterHeight = 55;
    // Below this content height everything fits: the footer says so.
    static constexpr double kLastPageContentHeight = 410;

    CommentListViewController();
    ~CommentListViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    // Has the same signature as in CommentListViewControllerStandIn, so an owner can use either
    // class; change both together.
    void loadCommentsByMediaIdPageSizeIndexOfPage(const std::string& mediaId, int pageSize, int pageIndex);
    void updateDataAndUI(const KelvaroComments& page);
    void refreshUI();
    void loadMoreCommentItems();
    // Const, so asking does not move the paging state and repeated calls while scrolling cost no
    // request by themselves.
    bool shouldReloadMore() const;
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    void layoutOrvFrame();

    // Returned by reference: the contents change under the caller when the list does, so copy it
    // to keep a snapshot.
    const std::vector<std::shared_ptr<KelvaroComment>>& dataSource() const { return dataSource_; }
    int numTotal() const { return numTotal_; }
    int currentPage() const { return currentPage_; }
    const std::string& commentid() const { return commentid_; }
    const std::shared_ptr<platform::TableView>& commentTableView() const { return commentTableView_; }
    const std::shared_ptr<ORVRefreshTableHeaderView>& refreshHeaderView() const { return refreshHeaderView_; }

    // --- the comment request
    void providerWillGetCommentList(ProviderBase& provider) override;
    void providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) override;
    void providerFailGetCommentList(const platform::Error& error) override;

    // --- the footer
    void orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView& view) override;
    bool orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView& view) override;
    std::optional<double> orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView& view) override;
    // An empty optional means no answer, which is not the same as false.
    std::optional<bool> orvShouldKeepLoading() override;

    // --- the table
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

private:
    // Fewer comments held than the total (an unknown total counts as more).
    bool fewerThanTotal() const;
    void hideProgress();

    std::vector<std::shared_ptr<KelvaroComment>> dataSource_;
    std::shared_ptr<ORVRefreshTableHeaderView> refreshHeaderView_;
    bool reloading_ = false;
    // -1 means no total is known yet, while 0 is a real total. Compare it with dataSource_.size()
    // through a cast to int, because -1 turned unsigned becomes the largest value.
    int numTotal_ = -1;
    int currentPage_ = 0;
    std::shared_ptr<platform::TextView> txtView_;
    std::shared_ptr<platform::ImageView> dividerImageView_;
    std::shared_ptr<platform::TableView> commentTableView_;
    std::shared_ptr<platform::ProgressHUD> progress_;
    bool loading_ = false;
    // The page that failed; a later pull-up asks it again.
    bool failedPagePending_ = false;
    std::string commentid_;
};
