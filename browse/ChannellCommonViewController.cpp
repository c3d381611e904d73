// ChannellCommonViewController: the tiles' table, the load-more footer, the
// paging cycle and the tile tap of the paged lists.
#include "browse/ChannellCommonViewController.h"

#include <cmath>

#include "Service/AbstractChannelItem.h"
#include "browse/ChannelItemCell.h"
#include "core/KelvaroStat.h"
#include "detail/MediaDetailViewController.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

namespace {

// Collects the pages of a catalogue list in dataSource_ and shows them two items to a row.
// takePage appends an answer and either refreshes the list or holds the items back; showPage
// counts a page as shown and requests the next one while the server has more, so the data can run
// ahead of the pages shown. A pull on the footer ends in reloadTableViewDataSource. currentPage_,
// numTotal_ and pagingStalled_ together decide whether more can come, and a tapped tile leads to
// the player or the detail page.
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

ChannellCommonViewController::ChannellCommonViewController(std::string nibName)
    : CommonViewController(std::move(nibName)),
      refreshHeaderView_(ORVRefreshTableHeaderView::initWithFrame(Rect())),
      noResultImgView_(std::make_shared<ImageView>(Rect(0, 0, 151, 161))) {
    // Spares reallocations while pages are appended; the list may grow beyond 100.
    dataSource_.reserve(100);
    noResultImgView_->setImage(Image::named(kNoResultImage));
    bindOutlet("channelTableView", channelTableView_);
}

ChannellCommonViewController::~ChannellCommonViewController() = default;

void ChannellCommonViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    refreshHeaderView_->setDelegate(sharedAs<ChannellCommonViewController>());
    if (!channelTableView_) return;
    channelTableView_->setDataSource(sharedAs<ChannellCommonViewController>());
    channelTableView_->setDelegate(sharedAs<ChannellCommonViewController>());
    // Reloaded before layoutOrvFrame, which places the footer by the table's content height.
    channelTableView_->reloadData();
    layoutOrvFrame();
    channelTableView_->addSubview(refreshHeaderView_);
    refreshHeaderView_->refreshLastUpdatedDate();
}

void ChannellCommonViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    // The methods that use the table test it for null, so answers arriving after this still update
    // the list. dataSource_ is kept, and the reload in viewDidLoad shows it again.
    channelTableView_.reset();
}

// --- the table

std::optional<double> ChannellCommonViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

int ChannellCommonViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    // Rounds up: 5 items give (5 + 1) / 2 = 3 rows, the last with a single tile, and an empty list
    // gives 0.
    return static_cast<int>((dataSource_.size() + 1) / 2);
}

std::shared_ptr<TableViewCell> ChannellCommonViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChannelItemCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // A null or foreign cell from the queue fails the cast and is replaced by a new one.
    if (!cell) cell = std::make_shared<ChannelItemCell>(TableViewCellStyle::Default, kCellIdentifier);
    cell->setCellByChannelItemsInRowWithDelegate(dataSource_, indexPath.row, sharedAs<ChannellCommonViewController>());
    return cell;
}

void ChannellCommonViewController::scrollViewDidScroll(ScrollView& scrollView) {
    // Set before the footer handles the scroll, so that it already treats this movement as one on
    // the last page.
    if (!shouldReloadMore()) refreshHeaderView_->setLastPageState();
    refreshHeaderView_->orvRefreshScrollViewDidScroll(scrollView);
}

void ChannellCommonViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
    refreshHeaderView_->orvRefreshScrollViewDidEndDragging(scrollView);
}

// --- the no-result image and the footer

void ChannellCommonViewController::showNoResultStatusImg() {
    auto root = view();
    Rect area = root->bounds();
    noResultImgView_->setCenter(Point{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2});
    // Added when it is not yet in this view, so repeated calls just centre it again.
    if (noResultImgView_->superview() != root) root->addSubview(noResultImgView_);
    refreshHeaderView_->setHidden(true);
}

void ChannellCommonViewController::hideNoResultStatusUI() {
    if (noResultImgView_->superview()) noResultImgView_->removeFromSuperview();
    refreshHeaderView_->setHidden(false);
}

void ChannellCommonViewController::reloadTableViewDataSource() {
    // Raised while refreshUI runs, so the footer is told that loading is under way.
    // doneLoadingTableViewData lowers it again before this method returns, without waiting for an
    // answer from the server.
    reloading_ = true;
    if (shouldReloadMore()) refreshUI();
    doneLoadingTableViewData();
}

void ChannellCommonViewController::layoutOrvFrame() {
    if (!channelTableView_) return;
    const double content = channelTableView_->contentSize().height;
    // Puts the footer below the last row at a whole coordinate, but no higher than kFooterMinimumY
    // when the list is short.
    const double y = content > kFooterMinimumY ? std::trunc(content) : kFooterMinimumY;
    refreshHeaderView_->setFrame(Rect(0, y, channelTableView_->bounds().width(), kFooterHeight));
}

void ChannellCommonViewController::doneLoadingTableViewData() {
    // The content height may have changed, so the footer is moved first. The flag is cleared
    // before the footer is told, so that if it asks whether loading goes on it hears no.
    layoutOrvFrame();
    reloading_ = false;
    if (channelTableView_) refreshHeaderView_->orvRefreshScrollViewDataSourceDidFinishedLoading(*channelTableView_);
}

// With a total of 45 and 20 items held there is more. A negative total turns into a very large
// unsigned number, and then it takes an empty page, through pagingStalled_, to stop the paging.
bool ChannellCommonViewController::serverHasMore() const {
    // The total is compared unsigned, as the server's count is.
    return !pagingStalled_ && dataSource_.size() < static_cast<unsigned>(numTotal_);
}

// True for either of two reasons: items are held beyond the pages already shown, or the server has
// more. The first keeps the footer usable for a last page that was loaded ahead.
bool ChannellCommonViewController::shouldReloadMore() const {
    return dataSource_.size() > static_cast<unsigned>(currentPage_) * kPageSize || serverHasMore();
}

// --- the footer's questions

void ChannellCommonViewController::orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView&) {
    reloadTableViewDataSource();
}

bool ChannellCommonViewController::orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView&) {
    return reloading_;
}

std::optional<double> ChannellCommonViewController::orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView&) {
    return Clock::current()->now();
}

// Equality means that nothing is held beyond the pages shown, so a pull has to wait for the next
// answer. With more items in hand it can finish at once.
std::optional<bool> ChannellCommonViewController::orvShouldKeepLoading() {
    // After a stalled answer nothing more is coming: the pull ends normally.
    return !pagingStalled_ && dataSource_.size() == static_cast<unsigned>(currentPage_) * kPageSize;
}

// --- the paging cycle

void ChannellCommonViewController::takePage(int total, const Items& items) {
    numTotal_ = total;
    // An empty page short of the total would otherwise be requested again and again. With 40 items
    // held, a total of 45 and no new ones, this becomes true and serverHasMore turns false.
    pagingStalled_ = items.empty() && dataSource_.size() < static_cast<unsigned>(total);
    dataSource_.insert(dataSource_.end(), items.begin(), items.end());
    // Shown at once when it is the first page, when nothing is held beyond the pages shown, or
    // when the footer is already waiting. In other cases the items stay in dataSource_ until the
    // next pull. The size is taken after the append.
    if (currentPage_ == 0 || dataSource_.size() == static_cast<unsigned>(currentPage_) * kPageSize ||
        refreshHeaderView_->getState() == RefreshFooterStateLoading) {
        refreshUI();
    }
    doneLoadingTableViewData();
}

void ChannellCommonViewController::showPage() {
    // An empty result is not counted as a page; the table is still reloaded, so that rows of an
    // earlier list disappear.
    if (numTotal_ == 0 && dataSource_.empty()) {
        if (channelTableView_) channelTableView_->reloadData();
        showNoResultState();
        return;
    }
    // Raised before requestNextPage, so that an answer is measured against the page now being
    // shown.
    ++currentPage_;
    hideNoResultStatusUI();
    if (channelTableView_) channelTableView_->reloadData();
    // The weak reference keeps the timer from holding a closed screen alive.
    std::weak_ptr<ChannellCommonViewController> weak = sharedAs<ChannellCommonViewController>();
    highlightTimer_ = RunLoop::main().after(kHighlightClearDelay, [weak] {
        if (auto self = weak.lock()) self->clearTileHighlights();
    });
    // Loads one step ahead: once a page is shown the next is requested, and takePage usually holds
    // it back until the footer is pulled.
    if (serverHasMore()) requestNextPage();
}

// numTotal_ keeps its old value until the next answer replaces it. Page 0 makes takePage show that
// answer at once.
void ChannellCommonViewController::resetPaging() {
    currentPage_ = 0;
    pagingStalled_ = false;
    dataSource_.clear();
    if (channelTableView_) channelTableView_->reloadData();
}

// --- a tile was tapped

bool ChannellCommonViewController::isCoveredByOpenedScreen() const {
    auto navigation = navigationController();
    // A modal screen counts whether this controller or its navigation controller presented it.
    // Without a navigation controller, this is the one test that can report a cover.
    if (presentedViewController() || (navigation && navigation->presentedViewController())) return true;
    return navigation && navigation->topViewController().get() != this;
}

void ChannellCommonViewController::didTapWithMediaIdMediaNamePurlMpurl(const std::optional<std::string>& mediaId,
                                                                      const std::optional<std::string>& mediaName,
                                                                      const std::optional<std::string>& purl,
                                                                      const std::optional<std::string>& mpurl) {
    // A second tap while the first one's screen is coming in does nothing.
    if (isCoveredByOpenedScreen()) return;
    const std::string name = mediaName.value_or("");
    // Either address leads to the player, and purl wins when both are present. An item with
    // neither opens its detail page, with "" for a missing id or name.
    if (!isEmpty(purl) || !isEmpty(mpurl)) {
        // Reported for items that are played, and just when there is an id to report.
        if (!isEmpty(mediaId)) KelvaroStat::reportEVideo(*mediaId);
        if (!isEmpty(purl)) return playItem(*purl, false);
        return playItem(*mpurl, true);
    }
    openMediaDetail(mediaId.value_or(""), name);
}

void ChannellCommonViewController::openMediaDetail(const std::string& mediaId, const std::string& name) {
    if (auto navigation = navigationController())
        MediaDetailViewController::pushMediaDetail(*navigation, kDetailBackTitle, name, mediaId);
}

void ChannellCommonViewController::playItem(const std::string& address, bool isPlayLink) {
    auto player = std::make_shared<KelvaroPlayerViewController>(PlayingContentTypeQuickPlay,
                                                                std::weak_ptr<BackToChannelViewDelegate>());
    // The player has to be on screen before it gets an address; if it cannot be presented, nothing
    // is played.
    if (!presentModalViewControllerAnimated(player, false)) return;
    // purl and mpurl arrive here as the same kind of string, so this flag is what selects the
    // player's method for each.
    if (isPlayLink)
        player->playMediaViaPlkAndSetCurrentHashId(address, std::nullopt);
    else
        player->playMovie(address);
}
