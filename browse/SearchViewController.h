// SearchViewController: the results of one search keyword as a paged list
// (20 results a request, one page fetched ahead of what is shown and revealed
// by pulling up past the footer), with the search beacon for every page that
// has one after it. A search that finds nothing shows the hot words as a
// panel of buttons (the no-result image when none are known); tapping one
// searches it. The hot words are the first word of each tip the service
// gives for the empty text, read from the catalogue cache while fresh.
//
// The home page asks for page 1 of the keyword before it pushes the screen.
// Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Service/SearchProviderProtocol.h"
#include "browse/ChannellCommonViewController.h"

class NoSearchResultView;

namespace platform {
class Button;
}

class SearchViewController : public ChannellCommonViewController, public SearchProviderProtocol {
public:
    SearchViewController();
    ~SearchViewController() override;

    void viewDidLoad() override;
    // The hot words are forgotten whenever the screen is covered or left.
    void viewWillDisappear(bool animated) override;

    // --- requests and answers
    // Page `page` (from 1) of a non-empty keyword, which becomes the list's
    // keyword; for an empty one, the hot words.
    void getSearchResultsIndexOfPage(const std::string& keyword, int page);
    // The page after those received.
    void loadMoreSearchResults();
    void UpdateDataAndUINumTotal(const Items& results, int numTotal);
    void refreshUI() override;
    // The first word of each tip (the whole tip without a blank); tips that
    // start with a blank give no word.
    void setHottipsArr(const std::vector<std::string>& tips);

    // --- the no-result panel
    // Searches the word of the tapped button; the panel goes away.
    void hotwordClicked(const std::shared_ptr<platform::Button>& button);
    void showNoResultStatusUI();
    void hideNoResultStatusUI() override;
    // Ends the highlights of the visible results; nothing here.
    virtual void cancleCellSelected() {}

    void providerDidGetSearchResults(const std::shared_ptr<KelvaroMediaSearchResults>& results) override;
    void providerFailGetSearchResults(const platform::Error& error) override;
    void providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) override;

    // --- state
    const std::vector<std::string>& hotwordArr() const { return hotwordArr_; }
    const std::shared_ptr<NoSearchResultView>& noSearchResult() const { return noSearchResult_; }
    const std::string& searchKeyWord() const { return searchKeyWord_; }

protected:
    // Send the requests to the service.
    virtual void sendSearchRequest(const std::string& keyword, int page);
    virtual void sendTipRequest();

    void showNoResultState() override;
    void clearTileHighlights() override { cancleCellSelected(); }
    // The next page, then the search beacon for the page now shown.
    void requestNextPage() override;

private:
    std::vector<std::string> hotwordArr_;
    std::shared_ptr<NoSearchResultView> noSearchResult_;
    std::string searchKeyWord_;
};
