// The search display over a search bar: when the bar begins editing the search
// becomes active (the bar shows its cancel button); while active with a
// non-empty text, the results table covers the contents controller's view
// below the bar. Each change of the text asks the delegate whether to reload
// the results table. The cancel button, or setActive(false), ends the search:
// the bar gives up the keyboard and hides its cancel button, the table goes
// away; the text stays. The results table's data source and delegate are the
// caller's (not owned).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/SearchDisplayDelegate.h"
#include "platform/ui/TableView.h"

namespace platform {

class SearchBar;
class ViewController;

class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
public:
    // Attaches the display to the bar (which keeps a weak link back).
    static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> searchBar,
                                                           std::weak_ptr<ViewController> contentsController);
    SearchDisplayController(const SearchDisplayController&) = delete;
    SearchDisplayController& operator=(const SearchDisplayController&) = delete;

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
    const std::shared_ptr<TableView>& searchResultsTableView() const { return resultsTable_; }

    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
    // Not owned.
    std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    void setActive(bool active) { setActiveAnimated(active, false); }
    void setActiveAnimated(bool active, bool animated);

private:
    friend class SearchBar;
    SearchDisplayController(std::shared_ptr<SearchBar> bar, std::weak_ptr<ViewController> contents);
    // From the bar.
    void searchBarBeganEditing();
    void searchTextChanged(const std::string& text);
    void cancelPressed();
    // Shows the results table while active with a text, else hides it.
    void updateResults();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contents_;
    std::shared_ptr<TableView> resultsTable_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    bool active_ = false;
};

}  // namespace platform
