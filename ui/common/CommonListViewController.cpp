// The plain list screens' shared table look and rows.
#include "ui/common/CommonListViewController.h"

#include "platform/ui/TableView.h"
#include "ui/common/CommonCell.h"

using namespace platform;

// Makes a list screen serve its own table. A subclass passes its table to adoptTable, after which
// the table asks the screen for heights and rows; dequeueCommonCell supplies the rows the subclass
// fills.
CommonListViewController::CommonListViewController(std::string nibName, double rowHeight)
    : CommonViewController(std::move(nibName)), rowHeight_(rowHeight) {}

void CommonListViewController::adoptTable(const std::shared_ptr<TableView>& table) {
    if (!table) return;
    table->setBackgroundColor(Color::clearColor());
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setDataSource(sharedAs<CommonListViewController>());
    table->setDelegate(sharedAs<CommonListViewController>());
}

std::shared_ptr<TableViewCell> CommonListViewController::dequeueCommonCell(TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The new row carries the identifier used for the lookup, which is what lets the table find it
    // for reuse later.
    if (!cell) cell = std::make_shared<CommonCell>(TableViewCellStyle::Value1, kCellIdentifier);
    return cell;
}

std::optional<double> CommonListViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    // The index path plays no part: 43 for each row unless the subclass gave the constructor
    // another height.
    return rowHeight_;
}
