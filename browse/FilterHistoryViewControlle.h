// FilterHistoryViewControlle: the filter history of one channel type, newest
// first; a row opens its filter again as a channel list. Its class
// operations own the history files: Documents/<type>FilterHistoryData.plist,
// an array of at most 10 one-key dictionaries {title: filter dictionary},
// written atomically. Made from the layout file "FilterHistoryViewControlle".
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "ui/common/CommonListViewController.h"

namespace platform {
class TableView;
}

class FilterHistoryViewControlle : public CommonListViewController, public platform::ActionSheetDelegate {
public:
    static constexpr const char* kNibName = "FilterHistoryViewControlle";
    static constexpr size_t kMaxEntries = 10;
    static constexpr const char* kNoHistoryText = "还没有筛选记录";

    // One recorded filter.
    struct Entry {
        std::string title;
        platform::Value filterDic;
    };

    explicit FilterHistoryViewControlle(std::string filterHistoryType);

    // --- the history files
    // Nothing for a type that cannot name a file in Documents.
    static std::optional<std::filesystem::path> historyFilePath(const std::string& type);
    // The type's entries, newest first; nothing when there is no file. A
    // damaged file reads as an empty history, and entries that are not a
    // one-key dictionary of a filter are skipped.
    static std::optional<std::vector<Entry>> getFilterHistoryData(const std::string& type);
    // Records the filter first under the title (an older entry of the title
    // goes), keeping at most 10 entries.
    static bool writeFilterHistoryDataToFileFilterDicFileName(const std::string& title, const platform::Value& filterDic,
                                                             const std::string& type);
    static void deleteAllFilterHistoryData(const std::string& type);

    // The list title of a history title: up to its second "/", at most 8
    // characters (then "...").
    static std::string getTitle(const std::string& historyTitle);
    void reportFilterCondition(const platform::Value& filterDic) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& filterHistoryType() const { return filterHistoryType_; }
    const std::vector<Entry>& listArr() const { return listArr_; }
    const std::shared_ptr<platform::TableView>& FilterHistoryTableView() const { return tableView_; }
    const std::shared_ptr<platform::View>& noResultView() const { return noResultView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // A clear-all sheet (no control opens one yet): any button but cancel
    // deletes the type's history and empties the page.
    void actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int index) override;

private:
    std::string filterHistoryType_;
    std::vector<Entry> listArr_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> noResultView_;
};
