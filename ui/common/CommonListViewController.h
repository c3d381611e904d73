// CommonListViewController: the base of the app's plain list screens (rank
// lists, filters, the partner page): a CommonViewController whose table has
// a clear background and no separators, rows of one height, this screen as
// its data source and delegate, and rows of the shared CommonCell in the
// value style.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class TableView;
}

class CommonListViewController : public CommonViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr const char* kCellIdentifier = "CellIdentifier";

    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;

protected:
    explicit CommonListViewController(std::string nibName, double rowHeight = kRowHeight);

    // Gives the table the lists' look with this screen as its data source and
    // delegate; nothing for a missing table.
    void adoptTable(const std::shared_ptr<platform::TableView>& table);
    // A reused row under "CellIdentifier", or a new CommonCell in the value style.
    static std::shared_ptr<platform::TableViewCell> dequeueCommonCell(platform::TableView& table);

private:
    double rowHeight_;
};
