// The filter history page and its files.
#include "browse/FilterHistoryViewControlle.h"

#include <filesystem>
#include <system_error>

#include "browse/ChannellViewController.h"
#include "browse/FilterViewController.h"
#include "core/FilterCondition.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {
// Keeps named filters in one property list per channel type and shows them as rows that reopen a
// channel list. The static methods do the file work without needing a page, so the filter page
// records through them too. A write reads the stored entries, changes them in memory and writes
// the whole array back. The page reads the file anew in viewWillAppear and its row methods work on
// that copy, listArr_. Choosing a row writes its filter again, which moves it to the front, and
// then hands over to FilterViewController::openChannelList.
const Point kNoResultOrigin{58, 115};
}

FilterHistoryViewControlle::FilterHistoryViewControlle(std::string filterHistoryType)
    : CommonListViewController(kNibName), filterHistoryType_(std::move(filterHistoryType)) {
    bindOutlet("FilterHistoryTableView", tableView_);
}

std::optional<std::filesystem::path> FilterHistoryViewControlle::historyFilePath(const std::string& type) {
    // Refused before the name is built, as an empty type would give a file that belongs to no
    // channel. "tv" gives tvFilterHistoryData.plist.
    if (type.empty()) return std::nullopt;
    return Files::safeJoin(Paths::documents(), type + "FilterHistoryData.plist");
}

std::optional<std::vector<FilterHistoryViewControlle::Entry>> FilterHistoryViewControlle::getFilterHistoryData(
    const std::string& type) {
    auto path = historyFilePath(type);
    std::error_code error;
    // With an error_code, exists() doesn't throw; a file system error gives false and so counts as
    // no file.
    if (!path || !std::filesystem::exists(*path, error)) return std::nullopt;
    std::vector<Entry> entries;
    auto file = PropertyList::read(*path);
    if (!file || !file->is_array()) return entries;
    for (const auto& item : *file) {
        if (!item.is_object() || item.size() != 1 || !item.begin().value().is_object()) continue;
        entries.push_back({item.begin().key(), item.begin().value()});
    }
    return entries;
}

bool FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName(const std::string& title,
                                                                              const Value& filterDic,
                                                                              const std::string& type) {
    auto path = historyFilePath(type);
    if (!path) return false;
    auto entries = getFilterHistoryData(type).value_or(std::vector<Entry>{});
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->title == title) {
            // erase() invalidates the iterator, so the loop has to stop here. One removal is
            // enough for files written by this method, since a write leaves a title in once.
            entries.erase(it);
            break;
        }
    }
    while (entries.size() > kMaxEntries - 1) entries.pop_back();
    // The trim above leaves at most 9 entries, so this one makes at most 10. With 10 stored and a
    // new title, the last and oldest is dropped.
    entries.insert(entries.begin(), Entry{title, filterDic});
    // The array holds the newest-first order, which one dictionary keyed by title would not be
    // bound to keep.
    Value file = Value::array();
    for (const auto& entry : entries) {
        Value item = Value::object();
        item[entry.title] = entry.filterDic;
        file.push_back(std::move(item));
    }
    return PropertyList::write(*path, file);
}

void FilterHistoryViewControlle::deleteAllFilterHistoryData(const std::string& type) {
    // Removing a file that isn't there is no error, and a real failure is passed over silently.
    std::error_code ignored;
    if (auto path = historyFilePath(type)) std::filesystem::remove(*path, ignored);
}

std::string FilterHistoryViewControlle::getTitle(const std::string& historyTitle) {
    // "动作/美国/2012" has its second "/" after 美国, giving "动作/美国"; a title with one "/" or none is
    // used whole before the cut to length.
    size_t first = historyTitle.find('/');
    size_t second = first == std::string::npos ? std::string::npos : historyTitle.find('/', first + 1);
    std::string title = second == std::string::npos ? historyTitle : historyTitle.substr(0, second);
    return Text::truncate(title, 8, "...");
}

void FilterHistoryViewControlle::reportFilterCondition(const Value& filterDic) const {
    KelvaroStat::reportUserBehaviorFilterInChannelAndCondition(value::textAt(filterDic, "type").value_or(""),
                                                              FilterViewController::filterConditionText(filterDic));
}

void FilterHistoryViewControlle::viewDidLoad() {
    CommonViewController::viewDidLoad();
    adoptTable(tableView_);
}

void FilterHistoryViewControlle::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Read at each appearance, so filters recorded while another page was on top show up in their
    // new order.
    listArr_ = getFilterHistoryData(filterHistoryType_).value_or(std::vector<Entry>{});
    if (tableView_) tableView_->reloadData();
    // The noResultView_ test keeps a second prompt from being laid over the first when the page
    // appears again.
    if (listArr_.empty() && !noResultView_) {
        if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(false);
        noResultView_ = KelvaroUtility::createNoResultPromptViewPromptText("nohistory.png", kNoHistoryText);
        noResultView_->setFrame(Rect(kNoResultOrigin, noResultView_->frame().size));
        view()->addSubview(noResultView_);
    }
}

int FilterHistoryViewControlle::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(listArr_.size()); }

std::shared_ptr<TableViewCell> FilterHistoryViewControlle::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& indexPath) {
    auto cell = dequeueCommonCell(table);
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(listArr_.size())) {
        cell->textLabel()->setText(listArr_[indexPath.row].title);
    }
    return cell;
}

void FilterHistoryViewControlle::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(listArr_.size())) return;
    // Stops before the history is rewritten or a page is made, so a tap with status 0 changes
    // nothing but the message shown.
    if (KelvaroUtility::getNetWorkStatus() == 0) {
        KelvaroUtility::modelessAlertSuperView(KelvaroUtility::httpTimeOutError().domain, view());
        return;
    }
    // A copy, because viewWillAppear replaces listArr_ and the steps below still need the entry.
    const Entry entry = listArr_[indexPath.row];
    auto list = std::make_shared<ChannellViewController>();
    list->setTitle(getTitle(entry.title));
    list->setFilterDic(entry.filterDic);
    list->setNeedCacheData(false);
    // The filter's own type names the file to rewrite. Without one it is "", historyFilePath gives
    // nothing and the write is skipped, but the list still opens.
    std::string type = value::textAt(entry.filterDic, "type").value_or("");
    writeFilterHistoryDataToFileFilterDicFileName(entry.title, list->filterDic(), type);
    FilterCondition::shareInstance()->setFilterDic(list->sharedFilterDic());
    reportFilterCondition(list->filterDic());
    FilterViewController::openChannelList(navigationController(), list, list->filterDic());
}

void FilterHistoryViewControlle::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex()) return;
    deleteAllFilterHistoryData(filterHistoryType_);
    // Emptied before the reload, so the table then counts zero rows.
    listArr_.clear();
    if (tableView_) tableView_->reloadData();
    if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(false);
}
