// What a table tells and asks its delegate, on top of the scroll callbacks:
// heights of rows, section headers and footers, header and footer views,
// selection and deselection, a cell about to be shown, and editing styles. A
// question not answered (std::nullopt, or nullptr for a view) takes the
// table's default.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;
class View;

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Asked for every row at reloadData.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    // Asked when the section comes into view; the view fills the header's height.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                           const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    // After the user's tap has selected the row (the cell is selected already).
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    // After a tap on another row took the selection away from this one.
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    // Delete when not answered (for rows that can be edited).
    virtual std::optional<TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                                           const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
};

}  // namespace platform
