// ChannellCommonViewController: the base of the paged catalogue lists (the
// channel list and the search results), made from the layout file
// "ChannellCommonViewController", which holds the table. It shows the loaded
// items two a row as self-drawn tiles, owns the pull-up load-more footer and
// answers its questions, shows the no-result image, and decides what a tap
// on a tile does: play the item's address, resolve its play link and play,
// or open its detail screen.
//
// The paging cycle: pages of 20 items; the list always fetches one page
// ahead of what it shows and reveals that page when the user pulls up past
// the footer. A subclass requests pages, hands each answer to takePage and
// shows with showPage from its refreshUI; the hooks say what its no-result
// state is, how it clears its tiles' highlights and how it asks for the next
// page. An answer that adds nothing while the server still reports more ends
// the paging (the footer then shows the last page) instead of asking for the
// same page again and again.
//
// Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/ChannelItemImgViewProtocol.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"
#include "ui/common/ORVRefreshTableHeaderDelegate.h"

class AbstractChannelItem;
class ORVRefreshTableHeaderView;

namespace platform {
class ImageView;
class TableView;
}  // namespace platform

class ChannellCommonViewController : public CommonViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public ORVRefreshTableHeaderDelegate,
                                     public ChannelItemImgViewProtocol {
public:
    using Items = std::vector<std::shared_ptr<AbstractChannelItem>>;

    static constexpr const char* kNibName = "ChannellCommonViewController";
    static constexpr const char* kCellIdentifier = "ChannelItemCell";
    static constexpr const char* kNoResultImage = "noresult.png";
    static constexpr int kPageSize = 20;
    static constexpr double kRowHeight = 142;
    static constexpr double kFooterHeight = 65;
    // The footer never sits higher than this.
    static constexpr double kFooterMinimumY = 410;
    // Highlights left on the tiles are cleared this long after a reload.
    static constexpr double kHighlightClearDelay = 0.5;
    // The left title of the detail screen a tile opens.
    static constexpr const char* kDetailBackTitle = "返回";

    explicit ChannellCommonViewController(std::string nibName = kNibName);
    ~ChannellCommonViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    // --- the table
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                           const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    // --- the no-result image and the footer
    // The image centred on the view (added once); the footer hidden.
    void showNoResultStatusImg();
    // The image removed when shown; the footer shown.
    virtual void hideNoResultStatusUI();
    void reloadTableViewDataSource();
    // The footer just below the content, but never above y 410.
    void layoutOrvFrame();
    void doneLoadingTableViewData();
    // Something loaded is not shown yet, or the server has more.
    bool shouldReloadMore() const;

    // --- the footer's questions
    void orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView& view) override;
    bool orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView& view) override;
    std::optional<double> orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView& view) override;
    // True while every loaded item is shown and the page ahead is still to come.
    std::optional<bool> orvShouldKeepLoading() override;

    // --- a tile was tapped
    void didTapWithMediaIdMediaNamePurlMpurl(const std::optional<std::string>& mediaId,
                                             const std::optional<std::string>& mediaName,
                                             const std::optional<std::string>& purl,
                                             const std::optional<std::string>& mpurl) override;

    // --- state
    const Items& dataSource() const { return dataSource_; }
    const std::shared_ptr<ORVRefreshTableHeaderView>& refreshHeaderView() const { return refreshHeaderView_; }
    const std::shared_ptr<platform::ImageView>& noResultImgView() const { return noResultImgView_; }
    bool isReloading() const { return reloading_; }
    int numTotal() const { return numTotal_; }
    int currentPage() const { return currentPage_; }
    const std::shared_ptr<platform::TableView>& channelTableView() const { return channelTableView_; }

protected:
    // Step 1 of the paging cycle: an answer's total and items.
    void takePage(int total, const Items& items);
    // Step 2: shows what is loaded (or the no-result state for an empty list)
    // and asks for the page after it.
    void showPage();
    // Empties the list for a new one (another order).
    void resetPaging();

    // What showPage does for an empty list; the base shows the no-result image.
    virtual void showNoResultState() { showNoResultStatusImg(); }
    // Ends the highlights of the visible tiles.
    virtual void clearTileHighlights() {}
    // Asks for page dataSource count / 20 + 1.
    virtual void requestNextPage() {}

    // The detail screen of a tapped item, titled with its name: from the
    // catalogue cache while its copy is fresh, else loaded by the media id.
    void openMediaDetail(const std::string& mediaId, const std::string& name);
    // The quick-play player for a tapped item, presented over the list: the
    // address is played as it is, or first resolved by the service when it
    // is a play link. Such a play has no hash id and no media record.
    void playItem(const std::string& address, bool isPlayLink);

private:
    // True while a screen a tile opened is in front of the list.
    bool isCoveredByOpenedScreen() const;
    bool serverHasMore() const;

    Items dataSource_;
    std::shared_ptr<ORVRefreshTableHeaderView> refreshHeaderView_;
    std::shared_ptr<platform::ImageView> noResultImgView_;
    bool reloading_ = false;
    int numTotal_ = 0;
    int currentPage_ = 0;
    // The last answer added nothing while the total promised more.
    bool pagingStalled_ = false;
    std::shared_ptr<platform::TableView> channelTableView_;
    platform::Timer highlightTimer_;
};
