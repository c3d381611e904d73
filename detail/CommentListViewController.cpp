// The full comment list: pages held one ahead, the rows, the footer.
#include "detail/CommentListViewController.h"

#include <cmath>

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroService.h"
#include "core/KelvaroUtility.h"
#include "detail/CommentCell.h"
#include "detail/commentcellheader.h"
#include "platform/foundation/Clock.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

// Shows the comments of one media page by page while fetching one page more than is on screen. An
// answer goes from providerDidGetCommentList to updateDataAndUI, which appends it to dataSource_;
// refreshUI counts one more page as shown in currentPage_, reloads the table and asks for the next
// page. That page waits in dataSource_ until the user pulls the footer up, or shows at once if the
// footer is already loading. dataSource_, currentPage_ and numTotal_ together decide whether more
// can come.
CommentListViewController::CommentListViewController() : ViewController(kNibName) {
    bindOutlet("commentTableView", commentTableView_);
    refreshHeaderView_ = ORVRefreshTableHeaderView::initWithFrame(Rect());
    refreshHeaderView_->setBackgroundColor(Color::whiteColor());
    dividerImageView_ = std::make_shared<ImageView>(Image::named("D0_line2.png"));
    txtView_ = std::make_shared<TextView>(Rect(0, 0, 259, 20));
    txtView_->setFont(Font::systemFontOfSize(11));
    txtView_->setHidden(true);
}

CommentListViewController::~CommentListViewController() {
    if (refreshHeaderView_) refreshHeaderView_->setDelegate({});
}

void CommentListViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->addSubview(txtView_);
    // Delegates are set here because a constructor cannot give out a shared pointer to an object
    // that nothing owns yet.
    refreshHeaderView_->setDelegate(sharedAs<CommentListViewController>());
    if (!commentTableView_) return;
    commentTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    commentTableView_->setBackgroundColor(Color::clearColor());
    commentTableView_->setDataSource(sharedAs<CommentListViewController>());
    commentTableView_->setDelegate(sharedAs<CommentListViewController>());
    refreshHeaderView_->setHidden(true);
    refreshHeaderView_->addSubview(dividerImageView_);
    commentTableView_->addSubview(refreshHeaderView_);
    refreshHeaderView_->refreshLastUpdatedDate();
}

void CommentListViewController::viewDidUnload() {
    commentTableView_.reset();
    ViewController::viewDidUnload();
}

void CommentListViewController::loadCommentsByMediaIdPageSizeIndexOfPage(const std::string& mediaId, int pageSize,
                                                                        int pageIndex) {
    // Kept for requesting the later pages. Answers are appended to the comments already held, so
    // one object serves one mediaId.
    commentid_ = mediaId;
    KelvaroService::defaultKelvaroService()->loadCommentListPageSizeIndexOfPageWithDelegate(
        mediaId, pageSize, pageIndex, sharedAs<CommentListViewController>());
}

void CommentListViewController::hideProgress() {
    if (progress_) progress_->hide(false);
}

void CommentListViewController::providerWillGetCommentList(ProviderBase&) {
    hideProgress();
    // Pages fetched ahead load without the progress view; it appears only while the list is still
    // empty.
    if (!dataSource_.empty()) return;
    if (!progress_) {
        progress_ = std::make_shared<ProgressHUD>(*view());
        view()->addSubview(progress_);
    }
    progress_->show(false);
}

void CommentListViewController::providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) {
    hideProgress();
    if (!comments) return;
    numTotal_ = comments->num();
    loading_ = true;
    failedPagePending_ = false;
    updateDataAndUI(*comments);
}

void CommentListViewController::providerFailGetCommentList(const Error& error) {
    if (isViewLoaded()) KelvaroUtility::modelessAlertSuperView(error.domain, view());
    hideProgress();
    loading_ = false;
    // The page is asked again by the next pull-up, and a footer that was
    // already waiting for it stops spinning.
    failedPagePending_ = true;
    if (refreshHeaderView_->getState() == RefreshFooterStateLoading) doneLoadingTableViewData();
}

bool CommentListViewController::fewerThanTotal() const {
    // A negative total counts as unknown, so more may come; testing it first also keeps the cast
    // from turning it into a huge number.
    return numTotal_ < 0 || dataSource_.size() < static_cast<size_t>(numTotal_);
}

void CommentListViewController::updateDataAndUI(const KelvaroComments& page) {
    numTotal_ = page.num();
    for (const auto& comment : page.content()) dataSource_.push_back(comment);
    // With pages of 20, the first answer shows at once because currentPage_ is 0. The second makes
    // 40 comments against 1 x 20 shown, so it is held for a pull-up, unless the footer is already
    // loading and waiting for it.
    if (currentPage_ == 0 || dataSource_.size() == static_cast<size_t>(currentPage_) * kPageSize ||
        refreshHeaderView_->getState() == RefreshFooterStateLoading) {
        refreshUI();
    }
    doneLoadingTableViewData();
}

void CommentListViewController::refreshUI() {
    // An empty list counts no page and asks for none, which ends the chain of requests.
    if (numTotal_ == 0 && dataSource_.empty()) {
        if (commentTableView_) commentTableView_->reloadData();
        return;
    }
    ++currentPage_;
    if (commentTableView_) commentTableView_->reloadData();
    if (fewerThanTotal()) loadMoreCommentItems();
}

void CommentListViewController::loadMoreCommentItems() {
    // Pages count from 1: with 40 comments held and pages of 20, the next is 40 / 20 + 1 = 3. A
    // new page must be in dataSource_ before this runs, or the same page is asked for again.
    loadCommentsByMediaIdPageSizeIndexOfPage(commentid_, kPageSize, static_cast<int>(dataSource_.size()) / kPageSize + 1);
}

bool CommentListViewController::shouldReloadMore() const {
    // True while a held page is not yet shown, for example 40 comments with one page of 20 on
    // screen, or while the total promises more.
    return dataSource_.size() > static_cast<size_t>(currentPage_) * kPageSize || fewerThanTotal();
}

void CommentListViewController::reloadTableViewDataSource() {
    // Covers only the showing of the held page; doneLoadingTableViewData clears it without waiting
    // for the page that refreshUI asks for.
    reloading_ = true;
    refreshUI();
    doneLoadingTableViewData();
}

void CommentListViewController::layoutOrvFrame() {
    if (!commentTableView_) return;
    refreshHeaderView_->setHidden(false);
    // The footer sits just below the last row, so it has to be placed again whenever a reload
    // changes the content height.
    refreshHeaderView_->setFrame(Rect(10, std::floor(commentTableView_->contentSize().height),
                                      commentTableView_->frame().width() - 20, kFooterHeight));
}

void CommentListViewController::doneLoadingTableViewData() {
    layoutOrvFrame();
    reloading_ = false;
    if (!commentTableView_) return;
    refreshHeaderView_->orvRefreshScrollViewDataSourceDidFinishedLoading(*commentTableView_);
    if (commentTableView_->contentSize().height < kLastPageContentHeight) {
        refreshHeaderView_->setStatusTitle(ORVRefreshTableHeaderView::kLastPageText);
    }
}

void CommentListViewController::orvRefreshTableHeaderDidTriggerRefresh(ORVRefreshTableHeaderView&) {
    reloadTableViewDataSource();
}

bool CommentListViewController::orvRefreshTableHeaderDataSourceIsLoading(ORVRefreshTableHeaderView&) { return reloading_; }

std::optional<double> CommentListViewController::orvRefreshTableHeaderDataSourceLastUpdated(ORVRefreshTableHeaderView&) {
    return platform::now();
}

std::optional<bool> CommentListViewController::orvShouldKeepLoading() {
    // True when the comments held exactly fill the pages counted as shown, so no page is waiting
    // to be revealed.
    bool waiting = dataSource_.size() == static_cast<size_t>(currentPage_) * kPageSize;
    if (waiting && failedPagePending_) {
        // Cleared before asking, so one failure leads to one new request; another failure sets it
        // again.
        failedPagePending_ = false;
        loadMoreCommentItems();
    }
    return waiting;
}

void CommentListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (shouldReloadMore()) {
        refreshHeaderView_->orvRefreshScrollViewDidScroll(scrollView);
    } else {
        refreshHeaderView_->setStatusTitle(ORVRefreshTableHeaderView::kLastPageText);
        refreshHeaderView_->setLastPageState();
    }
}

void CommentListViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
    // With every comment held and shown, the footer is not told of the drag and so cannot start a
    // load from it. For 45 comments and pages of 20, (45 + 19) / 20 = 3 pages must have been
    // shown.
    if (numTotal_ >= 0 && dataSource_.size() == static_cast<size_t>(numTotal_) &&
        currentPage_ == (numTotal_ + kPageSize - 1) / kPageSize) {
        return;
    }
    refreshHeaderView_->orvRefreshScrollViewDidEndDragging(scrollView);
}

int CommentListViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    // Counted at each reload, so a page held ahead shows only once refreshUI reloads.
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<TableViewCell> CommentListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CommentCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<CommentCell>(TableViewCellStyle::Default, kCellIdentifier);
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size()) && dataSource_[indexPath.row]) {
        cell->loadview(*dataSource_[indexPath.row]);
    }
    // Read after loadview, which sets the height. The cell builds this view at x 0, and the list
    // insets it by 10.
    Rect f = cell->contentImageView()->frame();
    cell->contentImageView()->setFrame(Rect(10, f.y(), f.width(), f.height()));
    return cell;
}

std::optional<double> CommentListViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size()) || !dataSource_[indexPath.row]) {
        return kShortRowHeight;
    }
    // The hidden text view has the width and font of the cell's own, so it measures the height the
    // cell will need. The 16 added below is the top of the text inside the cell: a text 60 high
    // gives a row of 76.
    txtView_->setText(dataSource_[indexPath.row]->content().value_or(""));
    double height = txtView_->contentHeight();
    return height < CommentCell::kMinimumTextHeight ? kShortRowHeight : height + 16;
}

std::optional<double> CommentListViewController::tableViewHeightForHeaderInSection(TableView&, int) {
    return dataSource_.empty() ? 0 : kHeaderHeight;
}

std::shared_ptr<View> CommentListViewController::tableViewViewForHeaderInSection(TableView&, int) {
    auto header = commentcellheader::initWithFrame(Rect());
    header->setNum(numTotal_);
    return header;
}
