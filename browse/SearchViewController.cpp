// SearchViewController: the keyword's requests, the paging decisions, the hot
// words and the no-result panel of the search results.
#include "browse/SearchViewController.h"

#include "Service/KelvaroMediaSearchResults.h"
#include "Service/KelvaroService.h"
#include "browse/NoSearchResultView.h"
#include "core/ChannelDataCache.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "platform/ui/Button.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

// Sends keyword searches and hot word requests to the service with itself as delegate, and takes
// the answers in the provider methods. Search results go through UpdateDataAndUINumTotal into the
// base class's paging, while tips are cut to single words and kept for the no-result panel.
// searchKeyWord_ ties the steps together: it is set by a non-empty search or a tapped hot word,
// and later pages are asked for with it.
SearchViewController::SearchViewController() : ChannellCommonViewController(kNibName) {}

SearchViewController::~SearchViewController() { cancelServiceRequest(); }

void SearchViewController::viewDidLoad() {
    ChannellCommonViewController::viewDidLoad();
    auto cache = ChannelDataCache::defaultChannelDataCache();
    if (cache->isHottipsCacheEffective()) {
        setHottipsArr(cache->readHottipsCacheData().value_or(std::vector<std::string>{}));
    } else {
        // The empty keyword branches off to the tip request before searchKeyWord_ is assigned, so
        // a search already under way keeps its keyword.
        getSearchResultsIndexOfPage("", 1);
    }
}

void SearchViewController::viewWillDisappear(bool animated) {
    ChannellCommonViewController::viewWillDisappear(animated);
    // From here until setHottipsArr fills the list again, an empty result gets the plain image
    // instead of the panel.
    hotwordArr_.clear();
}

// --- requests and answers

void SearchViewController::getSearchResultsIndexOfPage(const std::string& keyword, int page) {
    if (keyword.empty()) return sendTipRequest();
    searchKeyWord_ = keyword;
    sendSearchRequest(keyword, page);
}

void SearchViewController::sendSearchRequest(const std::string& keyword, int page) {
    KelvaroService::defaultKelvaroService()->getSearchResultsPageSizeIndexOfPageWithDelegate(
        keyword, kPageSize, page, sharedAs<SearchViewController>());
}

void SearchViewController::sendTipRequest() {
    KelvaroService::defaultKelvaroService()->getTipResultsWithDelegate(std::string(), sharedAs<SearchViewController>());
}

void SearchViewController::loadMoreSearchResults() {
    // The page number follows from the items held: none gives page 1, and 40 at 20 a page give
    // page 3.
    getSearchResultsIndexOfPage(searchKeyWord_, static_cast<int>(dataSource().size() / kPageSize + 1));
}

void SearchViewController::UpdateDataAndUINumTotal(const Items& results, int numTotal) { takePage(numTotal, results); }

void SearchViewController::refreshUI() { showPage(); }

void SearchViewController::requestNextPage() {
    loadMoreSearchResults();
    KelvaroStat::reportUserBehaviorSearchKeywordAndPageAndResult(searchKeyWord_, currentPage(), true);
}

void SearchViewController::setHottipsArr(const std::vector<std::string>& tips) {
    hotwordArr_.clear();
    for (const auto& tip : tips) {
        // Without a blank, find gives npos and substr keeps the whole tip; "abc def" gives "abc",
        // and " abc" gives an empty word, which is dropped below.
        std::string word = tip.substr(0, tip.find(' '));
        // A word-less tip would search for nothing.
        if (!word.empty()) hotwordArr_.push_back(std::move(word));
    }
}

// --- the no-result panel

void SearchViewController::showNoResultState() {
    if (hotwordArr_.empty()) return showNoResultStatusImg();
    showNoResultStatusUI();
}

void SearchViewController::hotwordClicked(const std::shared_ptr<Button>& button) {
    // The button's title is the search word itself. A null or untitled button yields an empty word
    // and returns before any state changes.
    const std::string word = button ? button->titleForState(ControlStateNormal).value_or("") : "";
    if (word.empty()) return;
    setTitle(word);
    // Must be set before loadMoreSearchResults, which reads the keyword from here; with an empty
    // list that call asks for page 1.
    searchKeyWord_ = word;
    hideNoResultStatusUI();
    loadMoreSearchResults();
}

void SearchViewController::showNoResultStatusUI() {
    auto root = view();
    // The old panel is taken off before a new one is built with the current words, so repeated
    // empty results don't stack panels.
    if (noSearchResult_ && noSearchResult_->superview()) noSearchResult_->removeFromSuperview();
    noSearchResult_ = NoSearchResultView::initWithFrameWithHotwordArr(root->bounds(), hotwordArr_);
    noSearchResult_->setDelegate(sharedAs<SearchViewController>());
    root->addSubview(noSearchResult_);
    refreshHeaderView()->setHidden(true);
}

void SearchViewController::hideNoResultStatusUI() {
    ChannellCommonViewController::hideNoResultStatusUI();
    // The panel is only detached, not released; the superview test lets this run when no panel is
    // showing.
    if (noSearchResult_ && noSearchResult_->superview()) noSearchResult_->removeFromSuperview();
}

// --- answers

void SearchViewController::providerDidGetSearchResults(const std::shared_ptr<KelvaroMediaSearchResults>& results) {
    Items items;
    // A null answer is handled as an empty list with a total of 0 and takes the same path as a
    // search that found nothing.
    if (results) items.assign(results->lists().begin(), results->lists().end());
    UpdateDataAndUINumTotal(items, results ? results->num() : 0);
}

void SearchViewController::providerFailGetSearchResults(const Error& error) {
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

void SearchViewController::providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) {
    setHottipsArr(tips.value_or(std::vector<std::string>{}));
    // The optional is passed on as it came, so the cache receives an absent answer as absent, not
    // as the empty list used for the screen.
    ChannelDataCache::defaultChannelDataCache()->setHottipsCacheData(tips);
}
