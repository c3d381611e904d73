// The rank entrance: its rows from the bundle and the rank page a row opens.
#include "browse/EnterRankListViewController.h"

#include "browse/RankListViewController.h"
#include "core/ChannelDataCache.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Turns a bundled property list into table rows and opens the rank page of the one tapped.
// viewDidLoad fills listArr_ with key and text pairs before it reloads the table; the row methods
// then index that same vector, showing the text and passing the key to RankListViewController. A
// file that can't be read or isn't an array leaves the table without rows.
EnterRankListViewController::EnterRankListViewController() : CommonListViewController(kNibName) {
    bindOutlet("RankListEntranceTableView", tableView_);
}

void EnterRankListViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    // viewDidLoad can run again after an unload; starting empty keeps the rows from being added
    // twice.
    listArr_.clear();
    if (auto entries = PropertyList::read(Paths::resources() / ChannelDataCache::kRankListEntryFile);
        entries && entries->is_array()) {
        for (const auto& entry : *entries) {
            // The size test comes before begin() is read, which an empty dictionary couldn't
            // supply. An entry {"movie": "电影"} becomes one row; one with two keys or a number as
            // its value is passed over.
            if (!entry.is_object() || entry.size() != 1 || !entry.begin().value().is_string()) continue;
            listArr_.emplace_back(entry.begin().key(), entry.begin().value().get<std::string>());
        }
    }
    adoptTable(tableView_);
    if (tableView_) tableView_->reloadData();
}

void EnterRankListViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    listArr_.clear();
    tableView_.reset();
}

int EnterRankListViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(listArr_.size());
}

std::shared_ptr<TableViewCell> EnterRankListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& indexPath) {
    auto cell = dequeueCommonCell(table);
    // An index outside listArr_ still gets a cell back, with its text left alone.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(listArr_.size())) {
        cell->textLabel()->setText(listArr_[indexPath.row].second);
    }
    return cell;
}

void EnterRankListViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(listArr_.size())) return;
    auto page = std::make_shared<RankListViewController>(listArr_[indexPath.row].first);
    page->setLeftTitle("澜悦榜");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(page, true);
}
