// The rank page: the three rank-type buttons, the cache-or-service choice, the
// list, the no-network view and the row that opens the detail page.
#include "browse/RankListViewController.h"

#include "Service/KelvaroRank.h"
#include "Service/KelvaroService.h"
#include "browse/RankListCell.h"
#include "core/ChannelDataCache.h"
#include "core/KelvaroUtility.h"
#include "detail/MediaDetailViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "ui/common/UINetworkDisconnectionView.h"

using namespace platform;

namespace {
// Shows one media type's ranking, with the chosen button deciding the period. A choice goes
// through navBlackButtonSelected, which either reads the cache and updates at once or asks the
// service and waits for the provider callbacks. Both ways of getting a list meet in
// UpdateDataAndUI, while a failure empties the list and raises the no-network flag. refreshUI then
// brings the table and the no-network view into line with those two fields, so they must be set
// before it is called.
constexpr double kButtonY = 7;
constexpr double kButtonGap = 4;
const Rect kButtonBox(0, 0, 159, 44);
const Rect kNoNetworkFrame(0, 0, 320, 400);
}  // namespace

RankListViewController::RankListViewController(std::string mtype)
    : CommonListViewController(kNibName), mtype_(std::move(mtype)) {
    // Ties the layout's table to the field that viewDidLoad passes to adoptTable.
    bindOutlet("rankListTableView", rankListTableView_);
}

RankListViewController::~RankListViewController() { cancelServiceRequest(); }

void RankListViewController::viewDidLoad() {
    // Names CommonViewController directly, so a viewDidLoad in CommonListViewController is not
    // run; the table is adopted by hand on the next line.
    CommonViewController::viewDidLoad();
    adoptTable(rankListTableView_);
    // Opens the page on the daily list. The buttons must exist by now: a null button matches no
    // rank type and nothing would be loaded.
    navBlackButtonSelected(dayRankButton_);
}

void RankListViewController::customNavBarItems() {
    CommonViewController::customNavBarItems();
    std::weak_ptr<const void> target = sharedAs<RankListViewController>();
    // The callback holds the controller weakly. The controller owns the buttons, so a strong
    // reference kept by a button would form a cycle and neither would be freed.
    std::weak_ptr<RankListViewController> weak = sharedAs<RankListViewController>();
    auto select = [weak](const std::shared_ptr<Control>& sender) {
        if (auto self = weak.lock()) self->navBlackButtonSelected(sender);
    };
    dayRankButton_ = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector("每日", target, select);
    weekRankButton_ = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector("每周", target, select);
    rankAllButton_ = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector("总排行", target, select);
    // Sets the left-to-right order in the bar, and is also the list navBlackButtonSelected walks
    // to clear the other buttons.
    customNavBarItemsArray_ = {dayRankButton_, weekRankButton_, rankAllButton_};

    auto box = std::make_shared<View>(kButtonBox);
    box->setBackgroundColor(Color::clearColor());
    double x = 0;
    for (const auto& button : customNavBarItemsArray_) {
        // Each button keeps its own size and just moves right by the widths before it plus the
        // gaps. Three buttons 50 wide would start at 0, 54 and 108 and end at 158, inside the
        // 159-wide box.
        Rect f = button->frame();
        button->setFrame(Rect(x, kButtonY, f.width(), f.height()));
        x += f.width() + kButtonGap;
        box->addSubview(button);
    }
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(box));
}

void RankListViewController::navBlackButtonSelected(const std::shared_ptr<Control>& sender) {
    // Compares by identity, so exactly the tapped button ends up selected; a sender that is not
    // one of the three clears them all.
    for (const auto& button : customNavBarItemsArray_) button->setSelected(button == sender);
    std::string rankType;
    // The null test matters: before customNavBarItems has run the button fields are null too, and
    // a null sender would otherwise count as the daily button.
    if (sender && sender == dayRankButton_) {
        rankType = "day";
    } else if (sender && sender == weekRankButton_) {
        rankType = "week";
    } else if (sender && sender == rankAllButton_) {
        rankType = "all";
    } else {
        return;
    }
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // Freshness is asked per media type and rank type, so one period can come from the cache while
    // another is requested.
    if (cache->isRankListCacheEffectiveAndRankType(mtype_, rankType)) {
        UpdateDataAndUI(cache->readRankListAndRankType(mtype_, rankType));
    } else {
        loadRanklistWithMediaTypeAndRankType(mtype_, rankType);
    }
}

void RankListViewController::loadRanklistWithMediaTypeAndRankType(const std::string& mediaType,
                                                                  const std::string& rankType) {
    KelvaroService::defaultKelvaroService()->loadRankListAndRankTypeWithDelegate(mediaType, rankType,
                                                                                 sharedAs<RankListViewController>());
}

void RankListViewController::UpdateDataAndUI(const std::optional<Ranks>& ranks) {
    // Returning here also leaves the no-network flag alone, so a no-network view already on screen
    // stays.
    if (!ranks) return;
    rankListArray_ = *ranks;
    // Cleared before refreshUI, which takes the no-network view down on the strength of this flag.
    isNoNetwork_ = false;
    refreshUI();
}

void RankListViewController::refreshUI() {
    // The view's presence is tested along with the flag, so repeated failures do not stack a
    // second view and repeated successes have nothing to remove.
    if (isNoNetwork_ && !noNetworkView_) {
        noNetworkView_ = UINetworkDisconnectionView::initWithFrame(kNoNetworkFrame);
        view()->addSubview(noNetworkView_);
    } else if (!isNoNetwork_ && noNetworkView_) {
        noNetworkView_->removeFromSuperview();
        noNetworkView_.reset();
    }
    // The table field may still be empty if this is called before the layout is loaded.
    if (!rankListTableView_) return;
    rankListTableView_->reloadData();
    // The reload comes first so the table knows the new rows. An empty list has no row 0 to scroll
    // to.
    if (!rankListArray_.empty()) {
        rankListTableView_->scrollToRowAtIndexPathAtScrollPositionAnimated({0, 0}, TableViewScrollPosition::Top, true);
    }
}

void RankListViewController::providerWillGetRankList(ProviderBase&) {
    if (loadingHUD()) loadingHUD()->show(true);
}

void RankListViewController::providerDidGetRankListMediaTypeWithRankType(const std::optional<Ranks>& ranks,
                                                                       const std::string& mediaType,
                                                                       const std::string& rankType) {
    if (loadingHUD()) loadingHUD()->hide(true);
    // Stored under the types delivered with the reply, not under whichever button is selected when
    // it arrives.
    ChannelDataCache::defaultChannelDataCache()->setRankListCacheDataMediaTypeAndRankType(ranks, mediaType, rankType);
    UpdateDataAndUI(ranks);
}

void RankListViewController::providerFailGetRankList(const Error& error) {
    if (loadingHUD()) loadingHUD()->hide(true);
    // The old list is dropped rather than left under the no-network view, so the reload in
    // refreshUI leaves the table with no rows.
    rankListArray_.clear();
    isNoNetwork_ = true;
    refreshUI();
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

int RankListViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    // Null entries are counted as rows too, which is why the cell and selection methods test the
    // entry as well as the range.
    return static_cast<int>(rankListArray_.size());
}

std::shared_ptr<TableViewCell> RankListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                      const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<RankListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<RankListCell>(TableViewCellStyle::Default, kCellIdentifier);
    // The range is checked before the entry is read; a row without a rank still returns a cell.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(rankListArray_.size()) && rankListArray_[indexPath.row]) {
        cell->showRankAtRow(*rankListArray_[indexPath.row], indexPath.row);
    }
    return cell;
}

void RankListViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // Same test as for the cell, so a row with no rank behind it opens nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rankListArray_.size()) || !rankListArray_[indexPath.row]) {
        return;
    }
    openMediaDetail(*rankListArray_[indexPath.row]);
}

void RankListViewController::openMediaDetail(const KelvaroRank& rank) {
    // Without a navigation controller there is nowhere to push the page, and the tap is ignored. A
    // missing name or id is passed on as empty text.
    if (auto navigation = navigationController()) {
        MediaDetailViewController::pushMediaDetail(*navigation, "返回", rank.name().value_or(""),
                                                   rank.mediaid().value_or(""));
    }
}
