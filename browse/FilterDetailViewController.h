// FilterDetailViewController: the option page of one filter group: one row
// per option, the chosen one checked; choosing a row writes its key into the
// filter page's dictionary and goes back. Made from the layout file
// "FilterDetailViewController".
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "ui/common/CommonListViewController.h"

class KelvaroChannelMenuGroup;
class KelvaroChannelMenuItem;
namespace platform {
class ImageView;
class TableView;
}  // namespace platform

class FilterDetailViewController : public CommonListViewController {
public:
    static constexpr const char* kNibName = "FilterDetailViewController";

    // filterDic: the filter page's own dictionary, changed here.
    FilterDetailViewController(std::shared_ptr<KelvaroChannelMenuGroup> group, std::shared_ptr<platform::Value> filterDic);

    void viewDidLoad() override;

    const std::vector<std::shared_ptr<KelvaroChannelMenuItem>>& listArr() const { return listArr_; }
    int currentRow() const { return currentRow_; }
    const std::shared_ptr<platform::ImageView>& checkMarkView() const { return checkMarkView_; }
    const std::shared_ptr<platform::TableView>& filterDetailTableView() const { return filterDetailTableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    std::string typeKey() const;

    std::shared_ptr<KelvaroChannelMenuGroup> group_;
    std::shared_ptr<platform::Value> filterDic_;
    std::vector<std::shared_ptr<KelvaroChannelMenuItem>> listArr_;
    int currentRow_ = 0;
    std::shared_ptr<platform::ImageView> checkMarkView_;
    std::shared_ptr<platform::TableView> filterDetailTableView_;
};
