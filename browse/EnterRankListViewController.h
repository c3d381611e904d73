// EnterRankListViewController: the rank entrance, one row per media type that
// has rank lists (read from the bundle's "rankListEntry.plist"); a row opens
// that type's rank page. Made from the layout file
// "EnterRankListViewController".
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/common/CommonListViewController.h"

namespace platform {
class TableView;
}

class EnterRankListViewController : public CommonListViewController {
public:
    static constexpr const char* kNibName = "EnterRankListViewController";

    EnterRankListViewController();

    void viewDidLoad() override;
    void viewDidUnload() override;

    // (media type key, row text), in the file's order; entries that are not
    // a one-entry dictionary of texts are skipped.
    using Entry = std::pair<std::string, std::string>;
    const std::vector<Entry>& listArr() const { return listArr_; }
    const std::shared_ptr<platform::TableView>& RankListEntranceTableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    std::vector<Entry> listArr_;
    std::shared_ptr<platform::TableView> tableView_;
};
