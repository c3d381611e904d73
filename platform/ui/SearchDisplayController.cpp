// Activating and ending a search, and showing the results table.
#include "platform/ui/SearchDisplayController.h"

#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

// Drives a search from the bar's events (editing began, text changed, cancel pressed) and from
// setActive. Each way of starting or ending it meets in setActiveAnimated, which changes active_
// between the delegate's will and did calls. updateResults then decides from active_, the bar's
// text and the contents controller whether the table is on screen, so it has to run after a change
// to the first two. The bar is held strongly; the contents controller and the delegate are weak
// and are locked at each use.
std::shared_ptr<SearchDisplayController> SearchDisplayController::create(std::shared_ptr<SearchBar> searchBar,
                                                                         std::weak_ptr<ViewController> contentsController) {
    if (!searchBar) return nullptr;
    // std::make_shared cannot reach the private constructor, hence the plain new. The object must
    // be owned by a shared_ptr, since shared_from_this is used later.
    std::shared_ptr<SearchDisplayController> display(new SearchDisplayController(searchBar, std::move(contentsController)));
    searchBar->display_ = display;
    return display;
}

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> bar, std::weak_ptr<ViewController> contents)
    : searchBar_(std::move(bar)), contents_(std::move(contents)), resultsTable_(std::make_shared<TableView>()) {}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    resultsTable_->setDataSource(std::move(dataSource));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    resultsTable_->setDelegate(std::move(delegate));
}

void SearchDisplayController::setActiveAnimated(bool active, bool animated) {
    if (active == active_) return;
    // Keeps the display alive to the end of the call even if a delegate drops the last other
    // reference.
    auto self = shared_from_this();
    if (active) {
        if (auto d = delegate()) d->searchDisplayControllerWillBeginSearch(*this);
        // Set before the bar takes the keyboard: if that reports searchBarBeganEditing, the nested
        // setActive(true) returns at the first check.
        active_ = true;
        searchBar_->setShowsCancelButtonAnimated(true, animated);
        if (!searchBar_->isFirstResponder()) searchBar_->becomeFirstResponder();
        updateResults();
        if (auto d = delegate()) d->searchDisplayControllerDidBeginSearch(*this);
        return;
    }
    if (auto d = delegate()) d->searchDisplayControllerWillEndSearch(*this);
    active_ = false;
    searchBar_->resignFirstResponder();
    searchBar_->setShowsCancelButtonAnimated(false, animated);
    updateResults();
    if (auto d = delegate()) d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::searchBarBeganEditing() { setActive(true); }

void SearchDisplayController::searchTextChanged(const std::string& text) {
    auto self = shared_from_this();
    auto d = delegate();
    bool reload = !d || d->searchDisplayControllerShouldReloadTableForSearchString(*this, text).value_or(true);
    if (reload) resultsTable_->reloadData();
    // Runs even when the delegate declined the reload, because the text may have just become empty
    // or stopped being so.
    updateResults();
}

void SearchDisplayController::cancelPressed() { setActive(false); }

void SearchDisplayController::updateResults() {
    auto contents = contents_.lock();
    bool show = active_ && !searchBar_->text().empty() && contents;
    if (!show) {
        resultsTable_->removeFromSuperview();
        return;
    }
    auto view = contents->view();
    Rect barFrame = searchBar_->convertRectToView(searchBar_->bounds(), view.get());
    Rect area = view->bounds();
    // A bar ending at y 44 in a view of height 480 gives a table at 44, 436 high. A bar outside
    // the view leaves the table the whole area.
    double top = searchBar_->isDescendantOfView(view.get()) ? barFrame.maxY() : area.y();
    resultsTable_->setFrame(Rect(area.x(), top, area.width(), std::max(0.0, area.maxY() - top)));
    if (resultsTable_->superview() != view) view->addSubview(resultsTable_);
    view->bringSubviewToFront(resultsTable_);
}

}  // namespace platform
