// The option page: the group's options, the check mark and the choice.
#include "browse/FilterDetailViewController.h"

#include "Service/KelvaroChannelMenuGroup.h"
#include "Service/KelvaroChannelMenuItem.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Lets the user pick one option of a group and stores its key in a dictionary shared with the page
// that opened this one. viewDidLoad copies the group's options into listArr_, and building the
// cells finds the chosen one by comparing keys, which also sets currentRow_. A tap writes the new
// key under typeKey(), moves the check mark and pops the page. filterDic must not be null, since
// the row methods dereference it unchecked; a null group just gives no rows.
FilterDetailViewController::FilterDetailViewController(std::shared_ptr<KelvaroChannelMenuGroup> group,
                                                       std::shared_ptr<Value> filterDic)
    : CommonListViewController(kNibName), group_(std::move(group)), filterDic_(std::move(filterDic)) {
    bindOutlet("filterDetailTableView", filterDetailTableView_);
}

std::string FilterDetailViewController::typeKey() const { return group_ ? group_->type_key().value_or("") : ""; }

void FilterDetailViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    // One image view serves the whole table, as a single option is marked at a time.
    checkMarkView_ = std::make_shared<ImageView>(Image::named("C2.1_checkmark.png"));
    listArr_ = group_ ? group_->list() : std::vector<std::shared_ptr<KelvaroChannelMenuItem>>{};
    currentRow_ = 0;
    adoptTable(filterDetailTableView_);
    if (filterDetailTableView_) filterDetailTableView_->reloadData();
}

int FilterDetailViewController::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(listArr_.size()); }

std::shared_ptr<TableViewCell> FilterDetailViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& indexPath) {
    auto cell = dequeueCommonCell(table);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(listArr_.size()) || !listArr_[indexPath.row]) return cell;
    const auto& option = *listArr_[indexPath.row];
    cell->textLabel()->setText(option.title().value_or(""));
    const Value* chosen = value::find(*filterDic_, typeKey());
    // The stored value is compared in its text form, so a number 3 in the dictionary matches the
    // option key "3". An option without a key is never marked.
    bool isChosen = chosen && option.key() && value::describe(*chosen) == *option.key();
    if (isChosen) {
        cell->setAccessoryView(checkMarkView_);
        currentRow_ = indexPath.row;
    } else {
        // A reused cell may still carry the mark from another row, so it is taken off explicitly.
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

void FilterDetailViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    int row = indexPath.row;
    // Tapping the row that is already current, or one without an option, leaves the dictionary
    // alone but still goes back.
    if (row >= 0 && row < static_cast<int>(listArr_.size()) && row != currentRow_ && listArr_[row]) {
        (*filterDic_)[typeKey()] = listArr_[row]->key().value_or("");
        // The table may have no cell for a row that is off screen, so both lookups are tested.
        if (auto cell = table.cellForRowAtIndexPath(indexPath)) cell->setAccessoryView(checkMarkView_);
        if (auto old = table.cellForRowAtIndexPath({0, currentRow_})) old->setAccessoryView(nullptr);
        currentRow_ = row;
    }
    table.deselectRowAtIndexPathAnimated(indexPath, true);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
