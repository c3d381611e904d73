// HomePageViewController: the buttons, the search with its tips, the two
// badges and the start-up alert of the root screen.
#include "browse/HomePageViewController.h"

#include <cstdio>
#include <unordered_set>

#include "Service/KelvaroFocus.h"
#include "Service/KelvaroService.h"
#include "browse/AppSettingViewController.h"
#include "browse/ChannellViewController.h"
#include "browse/EnterRankListViewController.h"
#include "browse/FocusViewController.h"
#include "browse/HistoryViewController.h"
#include "browse/NewSearchViewController.h"
#include "core/AppDelegate.h"
#include "core/ChannelDataCache.h"
#include "core/DownloadManagerPort.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadViewController.h"
#include "download/DownloadSqliteOperation.h"
#include "core/KelvaroStat.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {

// Where the badges' top left corners go in the root view. Both points are fixed numbers, so a
// badge does not follow its button if the layout file moves the button.
constexpr Point kDownloadBadgeOrigin{55, 245};
constexpr Point kFocusBadgeOrigin{60, 48};
// Channel lists open on their default order.
constexpr const char* kFirstPageOrder = "pl";

// Builds a white-on-red badge that sizes itself to its text; only the origin of its frame is then
// replaced.
std::shared_ptr<BadgeView> makeBadge(const std::string& text, Point origin) {
    auto badge = BadgeView::customBadgeWithString(text, Color::whiteColor(), Color::redColor(), true,
                                                  Color::whiteColor(), 1.0, true);
    badge->setFrame(Rect(origin, badge->frame().size));
    return badge;
}

}  // namespace

// The names bound here must match the outlet and action names in the layout file, including the
// colon that "buttonClicked:" has and "ClickSearchButton" lacks. The record path is settled once,
// under the documents directory.
HomePageViewController::HomePageViewController(std::string nibName, std::shared_ptr<DownloadManagerPort> downloadManager)
    : CommonViewController(std::move(nibName)),
      focusItemRecordPath_((Paths::documents() / kFocusRecordFileName).string()),
      downloadManager_(std::move(downloadManager)) {
    bindOutlet("movieButton", movieButton_);
    bindOutlet("tvButton", tvButton_);
    bindOutlet("cartoonButton", cartoonButton_);
    bindOutlet("varityButton", varityButton_);
    bindOutlet("focusButton", focusButton_);
    bindOutlet("historyButton", historyButton_);
    bindOutlet("rankButton", rankButton_);
    bindOutlet("entertainmentButton", entertainmentButton_);
    bindOutlet("settingButton", settingButton_);
    bindOutlet("sportButton", sportButton_);
    bindOutlet("uiSearchBar", uiSearchBar_);
    bindOutlet("downloadButton", downloadButton_);
    registerAction("buttonClicked:", &HomePageViewController::buttonClicked);
    registerAction("ClickSearchButton", &HomePageViewController::ClickSearchButton);
}

// The focus and tip requests name this object as their delegate, so its end also cancels the
// service request.
HomePageViewController::~HomePageViewController() { cancelServiceRequest(); }

void HomePageViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(kTitle);
    auto root = view();
    // The search bar is optional in the layout. Without it no search controller is made, which is
    // why the later search code tests both pointers before use.
    if (uiSearchBar_) {
        if (auto background = uiSearchBar_->backgroundView()) background->removeFromSuperview();
        uiSearchBar_->setDelegate(sharedAs<HomePageViewController>());
        searchController_ = SearchDisplayController::create(uiSearchBar_, sharedAs<ViewController>());
        searchController_->setDelegate(sharedAs<HomePageViewController>());
        searchController_->setSearchResultsDataSource(sharedAs<HomePageViewController>());
        searchController_->setSearchResultsDelegate(sharedAs<HomePageViewController>());
    }

    char count[16];
    std::snprintf(count, sizeof count, "%d", downloadManager_->noCompletedTaskCount().get());
    // The badge is created visible, even with a count of 0; viewWillAppear then calls
    // initLkBageView, which hides it at 0.
    downloadBadge_ = makeBadge(count, kDownloadBadgeOrigin);
    root->addSubview(downloadBadge_);
    // The "0" is a placeholder that stays hidden until providerDidGetFocusItems supplies a count.
    focusItemBadge_ = makeBadge("0", kFocusBadgeOrigin);
    root->addSubview(focusItemBadge_);
    focusItemBadge_->setHidden(true);

    // The callback holds the screen weakly. A strong pointer would let the observation, which the
    // screen itself stores, keep the screen alive. The values passed in are ignored because
    // initLkBageView asks the manager for the count again.
    std::weak_ptr<HomePageViewController> weak = sharedAs<HomePageViewController>();
    countObservation_ = downloadManager_->noCompletedTaskCount().observe(
        [weak](int, int) {
            if (auto self = weak.lock()) self->initLkBageView();
        },
        weak);

    checkNetworkState();
    // Requested after the badges exist: showFocusItemBadge drops a count that arrives while there
    // is no badge.
    loadFousItems();
}

// Undoes viewDidLoad, which builds all of this again on the next load. The observation is
// cancelled first, so no count change is handled while the views are being released. The focus
// list and the tips are kept.
void HomePageViewController::viewDidUnload() {
    countObservation_.cancel();
    if (uiSearchBar_) uiSearchBar_->setDelegate({});
    // The loop takes the addresses of the members so that reset() clears the members themselves,
    // not copies. The search bar has another type and is reset separately.
    for (auto* outlet : {&movieButton_, &tvButton_, &cartoonButton_, &varityButton_, &focusButton_, &historyButton_,
                         &rankButton_, &entertainmentButton_, &settingButton_, &sportButton_, &downloadButton_}) {
        outlet->reset();
    }
    uiSearchBar_.reset();
    searchController_.reset();
    downloadBadge_.reset();
    focusItemBadge_.reset();
    navigationItem()->setRightBarButtonItem(nullptr);
    CommonViewController::viewDidUnload();
}

// The download badge is recounted on each appearance. The network indicator is hidden and the HTTP
// client is kept from updating it while this screen is in front; viewWillDisappear sets both flags
// back to true, so the two methods must be changed together.
void HomePageViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    initLkBageView();
    Application::shared().setNetworkActivityIndicatorVisible(false);
    HttpClient::setShouldUpdateNetworkActivityIndicator(false);
}

void HomePageViewController::viewWillDisappear(bool animated) {
    CommonViewController::viewWillDisappear(animated);
    Application::shared().setNetworkActivityIndicatorVisible(true);
    HttpClient::setShouldUpdateNetworkActivityIndicator(true);
}

// --- buttons

void HomePageViewController::buttonClicked(const std::shared_ptr<Control>& sender) {
    // A null sender has to stop here: it would compare equal to an outlet that is itself null,
    // such as one released by viewDidUnload.
    if (!sender) return;
    // Sent before the button is identified, so a sender that matches no branch below is reported
    // too. The movie button's tag 101 gives 101 - 100 = 1.
    KelvaroStat::reportUserBehaviorHomePageBtnBlick(sender->tag() - kTagBase);
    if (sender == movieButton_) return openChannel("电影", "movie");
    if (sender == tvButton_) return openChannel("电视剧", "tv");
    if (sender == cartoonButton_) return openChannel("动漫", "cartoon");
    if (sender == varityButton_) return openChannel("综艺", "variety");
    if (sender == entertainmentButton_) return openChannel("娱乐", "entertainments");
    if (sender == sportButton_) return openChannel("五星体育", "sport");
    if (sender == focusButton_) return openFocus();
    if (sender == historyButton_) return pushFromHome(std::make_shared<HistoryViewController>(downloadManager_), "观看历史");
    if (sender == rankButton_) return pushFromHome(std::make_shared<EnterRankListViewController>(), "澜悦榜");
    // The live task list goes to the page here, while the offline alert passes rows read from the
    // database.
    if (sender == downloadButton_) return openDownloadPage(downloadManager_->mediaWrapList());
    if (sender == settingButton_) return pushFromHome(std::make_shared<AppSettingViewController>(downloadManager_), "设置");
}

// With no title given, the screen keeps its own. Without a navigation controller the screen is
// prepared but not shown.
void HomePageViewController::pushFromHome(const std::shared_ptr<CommonViewController>& screen,
                                          const std::optional<std::string>& title) {
    screen->setLeftTitle(kHomeTitle);
    if (title) screen->setTitle(*title);
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(screen, true);
}

// For "movie" the filter is type "movie", pagesize 20, order "pl". The channel gets its filter and
// cache flag before it is pushed, and its items afterwards, either from the cache or by a request.
void HomePageViewController::openChannel(const std::string& title, const std::string& type) {
    Value filterDic = Value::object();
    filterDic["type"] = type;
    filterDic["pagesize"] = kChannelPageSize;
    filterDic["order"] = kFirstPageOrder;
    auto channel = std::make_shared<ChannellViewController>();
    channel->setFilterDic(filterDic);
    channel->setNeedCacheData(true);
    pushFromHome(channel, title);
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // The cache is looked up by type and order only. The check and the read must use the same
    // pair, and its order must equal the one in the filter, or the list shown would differ from
    // the one the filter describes.
    if (cache->isCacheEffectiveOrderType(type, kFirstPageOrder)) {
        channel->updateDataAndUI(cache->readCacheDataOrderType(type, kFirstPageOrder));
    } else {
        channel->loadChannelItems(filterDic);
    }
    // The application keeps this channel until back() sets it to null or another channel replaces
    // it.
    if (auto app = AppDelegate::defaultAppDelegate()) app->setChannelVC(channel);
}

void HomePageViewController::back(const std::shared_ptr<Control>& sender) {
    if (auto app = AppDelegate::defaultAppDelegate()) app->setChannelVC(nullptr);
    CommonViewController::back(sender);
}

// Opening the focus screen is what marks items as seen: the current list becomes the record that
// the next answer is counted against. An empty list is written as well; getFocusRecordFromFile
// reads it as no record, so the next answer then becomes the record and counts nothing as new.
void HomePageViewController::openFocus() {
    writeFocusRecordToFileFilepath(focusList_, focusItemRecordPath_);
    showFocusItemBadge(0);
    auto focus = std::make_shared<FocusViewController>();
    pushFromHome(focus, std::nullopt);
    // A list already received is handed over and drawn without another request; otherwise the
    // focus screen loads its own.
    if (!focusList_.empty()) {
        focus->setFocusList(focusList_);
        focus->drawImages();
    } else {
        focus->loadFousItems();
    }
}

void HomePageViewController::openDownloadPage(std::vector<std::shared_ptr<DownloadMediaWrap>> records) {
    // The rows show the engine's live tasks; a port without an engine leaves them the app's.
    auto downloads = std::make_shared<DownloadViewController>(std::dynamic_pointer_cast<DownloadManager>(downloadManager_));
    downloads->setDownloadRecoders(std::move(records));
    pushFromHome(downloads, DownloadViewController::kTitle);
    // Opening the page counts as having noticed the new tasks, whichever records it was given.
    downloadManager_->SetNewTaskCountValue(0);
}

// --- focus list and its badge

void HomePageViewController::loadFousItems() {
    KelvaroService::defaultKelvaroService()->getFocusItems(sharedAs<HomePageViewController>());
}

// On a first run there is no record, so the answer itself is stored and the badge stays hidden.
// When a record exists it is left untouched here, so the count of new items persists across
// answers until openFocus writes the newer list.
void HomePageViewController::providerDidGetFocusItems(const std::optional<FocusList>& items) {
    // An answer that parses to nothing is an empty list: nothing is new.
    focusList_ = items.value_or(FocusList{});
    deferentFocusItemsNum_ = 0;
    if (auto recorded = getFocusRecordFromFile(focusItemRecordPath_)) {
        deferentFocusItemsNum_ = getNewFocusItemNumNewFocusList(*recorded, focusList_);
    } else {
        writeFocusRecordToFileFilepath(focusList_, focusItemRecordPath_);
    }
    showFocusItemBadge(deferentFocusItemsNum_);
}

std::optional<HomePageViewController::FocusList> HomePageViewController::getFocusRecordFromFile(const std::string& path) {
    if (!Files::exists(path)) return std::nullopt;
    auto list = KeyedUnarchiver::unarchiveRootWithFile<FocusList>(path);
    if (!list || list->empty()) return std::nullopt;
    // One null item discards the whole record, which the caller then treats like a first run.
    for (const auto& item : *list) {
        if (!item) return std::nullopt;
    }
    return list;
}

// A missing file is first created empty, and failure to do so ends the attempt. If archiving fails
// after that, the empty file reads back as no record.
bool HomePageViewController::writeFocusRecordToFileFilepath(const FocusList& list, const std::string& path) {
    if (!Files::exists(path) && !Files::writeAtomic(path, "")) return false;
    return KeyedArchiver::archiveRootObjectToFile(list, path);
}

// Recorded mids a and b against a fresh b, c, c give 2, because fresh mids are not added to the
// set. A fresh item without a mid counts as new, and null items are skipped in both lists.
int HomePageViewController::getNewFocusItemNumNewFocusList(const FocusList& recorded, const FocusList& fresh) {
    std::unordered_set<std::string> seen;
    for (const auto& item : recorded) {
        if (item && item->mid()) seen.insert(*item->mid());
    }
    int count = 0;
    for (const auto& item : fresh) {
        if (!item) continue;
        if (!item->mid() || !seen.contains(*item->mid())) ++count;
    }
    return count;
}

void HomePageViewController::showCount(BadgeView& badge, int count) {
    if (count == 0) {
        badge.setHidden(true);
        return;
    }
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, needs 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    badge.setBadgeText(text);
    badge.setHidden(false);
}

// Does nothing before the view is loaded or after it is unloaded, when there is no badge.
void HomePageViewController::showFocusItemBadge(int count) {
    if (focusItemBadge_) showCount(*focusItemBadge_, count);
}

void HomePageViewController::initLkBageView() {
    if (!downloadBadge_) return;
    showCount(*downloadBadge_, downloadManager_->countNoCompletedTask());
}

// --- search

void HomePageViewController::ClickSearchButton(const std::shared_ptr<Control>& sender) {
    (void)sender;
    // The number is a constant rather than the sender's tag minus 100, and it is sent even when
    // the layout has no search bar.
    KelvaroStat::reportUserBehaviorHomePageBtnBlick(kSearchButtonNumber);
    if (!uiSearchBar_) return;
    uiSearchBar_->setHidden(false);
    uiSearchBar_->becomeFirstResponder();
}

void HomePageViewController::searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {
    auto& bar = *controller.searchBar();
    // The cancel button is shown before the loop so that it can be found among the subviews. Only
    // direct subviews are visited, and each one that is a Button gets the title.
    bar.setShowsCancelButton(true);
    for (const auto& subview : bar.subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(subview)) button->setTitleForState("取消", ControlStateNormal);
    }
}

// Returns false in every case because the table is reloaded by hand: once here, emptied of the old
// tips, and again when the provider answers or fails. An empty search string sends no request and
// leaves the tips as they are.
std::optional<bool> HomePageViewController::searchDisplayControllerShouldReloadTableForSearchString(
    SearchDisplayController& controller, const std::string& searchString) {
    if (searchString.empty()) return false;
    tipsArr_.clear();
    controller.searchResultsTableView()->reloadData();
    KelvaroService::defaultKelvaroService()->getTipResultsWithDelegate(searchString, sharedAs<HomePageViewController>());
    return false;
}

void HomePageViewController::providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) {
    // An answer without a list is treated as no tips. The search controller may already be gone
    // after viewDidUnload, so only the stored tips are then updated.
    tipsArr_ = tips.value_or(std::vector<std::string>{});
    if (searchController_) searchController_->searchResultsTableView()->reloadData();
}

void HomePageViewController::providerFailGetTipResults(const Error& error) {
    (void)error;
    tipsArr_.clear();
    if (searchController_) searchController_->searchResultsTableView()->reloadData();
}

void HomePageViewController::searchBarSearchButtonClicked(SearchBar& searchBar) {
    // The text is copied before the search display is closed, so whatever closing does to the bar
    // cannot change the keyword.
    std::string keyword = searchBar.text();
    searchBar.resignFirstResponder();
    if (searchController_) searchController_->setActive(false);
    jumpToSearchResult(keyword);
}

std::optional<bool> HomePageViewController::searchBarShouldEndEditing(SearchBar& searchBar) {
    (void)searchBar;
    return true;
}

std::optional<int> HomePageViewController::numberOfSectionsInTableView(TableView& tableView) {
    (void)tableView;
    return 1;
}

int HomePageViewController::tableViewNumberOfRowsInSection(TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return static_cast<int>(tipsArr_.size());
}

std::shared_ptr<TableViewCell> HomePageViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                     const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kTipCellIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kTipCellIdentifier);
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    size_t row = static_cast<size_t>(indexPath.row);
    // The text is set on each call, since a reused cell still carries its former tip. A row
    // outside the current tips gets an empty text instead of reading past the vector; the sign is
    // tested on the original int because a negative row cast to size_t would become huge.
    cell->textLabel()->setText(indexPath.row >= 0 && row < tipsArr_.size() ? tipsArr_[row] : "");
    return cell;
}

void HomePageViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= tipsArr_.size()) return;
    // A copy, not a reference: closing the search display may lead to callbacks that clear
    // tipsArr_, and the keyword is still needed afterwards.
    std::string keyword = tipsArr_[static_cast<size_t>(indexPath.row)];
    if (searchController_) searchController_->setActive(false);
    jumpToSearchResult(keyword);
}

// Requests page 1 with the full keyword; only the title is shortened. A ten-letter keyword
// "abcdefghij" is searched whole and titled "abcdefgh...".
void HomePageViewController::jumpToSearchResult(const std::string& keyword) {
    if (keyword.empty()) return;
    auto search = std::make_shared<NewSearchViewController>();
    search->setLeftTitle(kHomeTitle);
    search->getSearchResultsIndexOfPage(keyword, 1);
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(search, true);
    search->setTitle(Text::truncate(keyword, kKeywordTitleLength, "..."));
}

// --- start-up alert

void HomePageViewController::checkNetworkState() {
    // Either kind of connection is enough to skip the alert; it appears only when both checks
    // fail.
    bool wifi = NetworkMonitor::isLocalWiFiReachable();
    bool internet =
        NetworkMonitor::reachabilityForInternetConnection()->currentReachabilityStatus() != NetworkStatusNone;
    if (wifi || internet) return;
    // Stored in a member so that the screen keeps its own hold on the alert after this method
    // returns.
    networkAlert_ = std::make_shared<AlertView>("", kNoNetworkMessage, sharedAs<HomePageViewController>(), "取消",
                                                std::vector<std::string>{kLocalFilesButton});
    networkAlert_->show();
}

// The button is recognised by its title, not its index, so reordering the buttons does no harm;
// "取消" matches nothing and simply ends the alert. If the table cannot be read, the page opens with
// no rows.
void HomePageViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // Offline, the page shows the stored rows rather than the live list.
    if (alert.buttonTitleAtIndex(index) == std::optional<std::string>(kLocalFilesButton))
        openDownloadPage(DownloadSqliteOperation::querryTable().value_or(std::vector<std::shared_ptr<DownloadMediaWrap>>{}));
}
