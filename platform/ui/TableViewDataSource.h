// What a table asks its data source: how many sections and rows there are, the
// cell for a row, section titles, and whether and how rows are edited. The row
// counts and the cells are required; an optional question the data source does
// not answer (std::nullopt) takes the table's default.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    // The cell for a visible row; dequeue one by its reuse identifier first.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;

    // 1 when not answered.
    virtual std::optional<int> numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    // Every row can be edited when not answered.
    virtual std::optional<bool> tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    // The user confirmed the row's editing control (for a deletion: the data
    // source removes the row from its model, then tells the table with
    // deleteRowsAtIndexPathsWithRowAnimation).
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView& tableView, TableViewCellEditingStyle style,
                                                              const IndexPath& indexPath) {
        (void)tableView;
        (void)style;
        (void)indexPath;
    }
};

}  // namespace platform
