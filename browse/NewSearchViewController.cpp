// NewSearchViewController: the one-result-a-row table of the search results.
#include "browse/NewSearchViewController.h"

#include "browse/SearchResultItemCell.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Fills the results table with one item per row while the style field is 1, its initial value, and
// otherwise hands height, count and cell requests to SearchViewController. The three table
// overrides test the same field, so row height, row count and cell class agree. Cells find their
// item in dataSource() by row number and get this controller as their tap delegate.
NewSearchViewController::NewSearchViewController() = default;

void NewSearchViewController::customNavBarItems() {
    SearchViewController::customNavBarItems();
    // The base call runs first, so a right button it sets is cleared here.
    navigationItem()->setRightBarButtonItem(nullptr);
}

void NewSearchViewController::cancleCellSelected() {
    auto table = channelTableView();
    if (!table) return;
    for (const auto& cell : table->visibleCells()) {
        // Cells of another class fail the cast and are skipped.
        if (auto row = std::dynamic_pointer_cast<SearchResultItemCell>(cell)) row->channelItemCancleSeleced();
    }
}

std::optional<double> NewSearchViewController::tableViewHeightForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
    if (channelTableview_style_ != 1) return SearchViewController::tableViewHeightForRowAtIndexPath(tableView, indexPath);
    return kResultRowHeight;
}

int NewSearchViewController::tableViewNumberOfRowsInSection(TableView& tableView, int section) {
    if (channelTableview_style_ != 1) return SearchViewController::tableViewNumberOfRowsInSection(tableView, section);
    return static_cast<int>(dataSource().size());
}

std::shared_ptr<TableViewCell> NewSearchViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
    if (channelTableview_style_ != 1) return SearchViewController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    auto cell = std::dynamic_pointer_cast<SearchResultItemCell>(
        tableView.dequeueReusableCellWithIdentifier(kResultCellIdentifier));
    if (!cell) cell = std::make_shared<SearchResultItemCell>(TableViewCellStyle::Default, kResultCellIdentifier);
    // The cell gets the whole list and picks its own item by row; the call also ends any highlight
    // left on a reused cell. The delegate is taken as a weak_ptr, so cells do not keep the screen
    // alive.
    cell->setCellByChannelItemsInRowWithDelegate(dataSource(), indexPath.row, sharedAs<NewSearchViewController>());
    return cell;
}
