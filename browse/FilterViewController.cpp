// The filter page: the menu's groups, the chosen options, "确定" with the
// history record, the new channel list and the filter beacon.
#include "browse/FilterViewController.h"

#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroChannelMenuGroup.h"
#include "Service/KelvaroChannelMenuItem.h"
#include "Service/KelvaroService.h"
#include "browse/ChannellViewController.h"
#include "browse/FilterDetailViewController.h"
#include "browse/FilterHistoryViewControlle.h"
#include "core/AppDelegate.h"
#include "core/ChannelDataCache.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {

// Titles that choose nothing.
bool isDefaultTitle(const std::string& title) { return title == "全部" || title == "不限"; }

// The key of an option, or "" for none.
std::string keyOf(const KelvaroChannelMenuItem& item) { return item.key().value_or(""); }

// The text of the dictionary entry (numbers in their text form), or nothing.
std::optional<std::string> entryText(const Value& dic, const std::string& key) {
    // A missing key and a stored null both count as no choice; callers turn that into "".
    const Value* v = value::find(dic, key);
    if (!v || v->is_null()) return std::nullopt;
    return value::describe(*v);
}

}  // namespace

// The dictionary lives behind a shared_ptr because the option page writes its choice into this
// same object. Later code sets entries by key, so a value that isn't a dictionary is replaced by
// an empty one, and type() then returns "".
FilterViewController::FilterViewController(Value filterDic)
    : CommonListViewController(kNibName), filterDic_(std::make_shared<Value>(std::move(filterDic))) {
    if (!filterDic_->is_object()) *filterDic_ = Value::object();
    bindOutlet("filterTableView", filterTableView_);
}

FilterViewController::~FilterViewController() { cancelServiceRequest(); }

std::string FilterViewController::type() const { return value::textAt(*filterDic_, "type").value_or(""); }

void FilterViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    adoptTable(filterTableView_);
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // A usable cached menu takes the same path through updateDataAndUI() as one fetched from the
    // service, without a request.
    if (cache->isFilterDataCacheEffective(type())) {
        updateDataAndUI(cache->readFilterData(type()));
    } else {
        loadChanelMenuItem();
    }
}

void FilterViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Until a menu has arrived there are no groups to adjust. Afterwards this runs on the way back
    // from an option page: the region may have changed, so the categories are replaced first and
    // the reload then shows choices that fit them.
    if (!hasMenu_) return;
    changeCateList();
    if (filterTableView_) filterTableView_->reloadData();
}

void FilterViewController::customNavBarItems() {
    CommonViewController::customNavBarItems();
    std::weak_ptr<FilterViewController> weak = sharedAs<FilterViewController>();
    okButton_ = KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector(
        "确定", weak, [weak](const std::shared_ptr<Control>& sender) {
            // The lock also keeps the page alive through okButtonClicked, which pops pages off the
            // navigation stack and reads filterDic_ afterwards.
            if (auto self = weak.lock()) self->okButtonClicked(sender);
        });
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(okButton_));
}

void FilterViewController::loadChanelMenuItem() {
    KelvaroService::defaultKelvaroService()->loadChannelMenuWithDelegate(type(), sharedAs<FilterViewController>());
}

void FilterViewController::updateDataAndUI(const std::shared_ptr<KelvaroChannelMenu>& menu) {
    // Hidden before the menu is tested, so the loading overlay goes away for a null or empty menu
    // too.
    if (loadingHUD()) loadingHUD()->hide(true);
    if (!menu || menu->menuGroup().empty()) return;
    for (const auto& group : menu->menuGroup()) {
        // A group without a key or a first option has no default to store. For the others the
        // first option becomes the choice, replacing what the dictionary held under that key;
        // entries such as "type" stay unless a group uses that key.
        if (!group || !group->type_key() || group->list().empty() || !group->list().front()) continue;
        (*filterDic_)[*group->type_key()] = keyOf(*group->list().front());
    }
    // The last group gets a default in the dictionary but no row: a menu of 5 groups shows 4. The
    // empty test above keeps end() - 1 valid.
    tableDataArr_.assign(menu->menuGroup().begin(), menu->menuGroup().end() - 1);
    hasMenu_ = true;
    // The titles are stored by row number and would be wrong for the new rows; building the cells
    // fills them in again.
    filterTitle_.clear();
    if (filterTableView_) filterTableView_->reloadData();
}

// Narrows the "cate" options to those mapped to the chosen region, for two channel types. The list
// is replaced in the group object itself, so the option page opened from that row offers the same
// options. A region without a mapping leaves the list empty.
void FilterViewController::changeCateList() {
    std::string channel = type();
    if (channel != "tv" && channel != "cartoon") return;
    std::string region = entryText(*filterDic_, "region").value_or("");
    for (auto& group : tableDataArr_) {
        if (!group || group->type_key() != "cate") continue;
        std::vector<std::shared_ptr<KelvaroChannelMenuItem>> options;
        if (const auto& mapping = group->region_cate_mapping()) {
            if (auto it = mapping->find(region); it != mapping->end()) options = it->second;
        }
        group->setList(std::move(options));
    }
}

// Joins the titles the cells have stored, in row order, leaving out those that choose nothing. A
// limit of 0 takes them all. Rows showing 动作, 全部, 美国 and 2012 give "动作/美国/2012" with limit 0 and
// "动作/美国" with limit 2.
std::string FilterViewController::joinedTitles(size_t limit) const {
    std::string text;
    size_t taken = 0;
    for (size_t n = 0; n < filterTitle_.size(); ++n) {
        // Looked up by number instead of walking the map, since as text "10" would sort before
        // "2".
        auto it = filterTitle_.find(std::to_string(n));
        if (it == filterTitle_.end() || isDefaultTitle(it->second)) continue;
        text += it->second + "/";
        if (limit && ++taken == limit) break;
    }
    // Without the final "/"; a lone "/" leaves nothing.
    return Text::length(text) >= 2 ? text.substr(0, text.size() - 1) : "";
}

void FilterViewController::RecordFilterHistory() {
    std::string title = joinedTitles(0);
    // With nothing chosen the title is empty and no history is written; a title of one character
    // isn't recorded either.
    if (Text::length(title) >= 2) FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName(title, *filterDic_, type());
}

std::string FilterViewController::channelCaption(const std::string& type) {
    static const std::map<std::string, std::string> captions = {
        {"movie", "电影"}, {"tv", "电视剧"}, {"cartoon", "动漫"}, {"variety", "综艺"}, {"entertainments", "娱乐"}, {"sport", "五星体育"}};
    auto it = captions.find(type);
    return it == captions.end() ? "" : it->second;
}

// At most two chosen titles name the list. If the rows are at their defaults, the channel's
// caption is used, which is "" for an unknown type.
std::string FilterViewController::getFilterResultTitle() const {
    std::string title = joinedTitles(2);
    if (title.empty()) return channelCaption(type());
    return Text::truncate(title, 8, "...");
}

// Flattens a filter for the report, leaving out paging and type: page 1, cate 3 and region 2 give
// "cate-3_region-2". It is static so that the history page can report a stored filter the same
// way.
std::string FilterViewController::filterConditionText(const Value& filterDic) {
    std::string condition;
    if (!filterDic.is_object()) return condition;
    for (auto it = filterDic.begin(); it != filterDic.end(); ++it) {
        if (it.key() == "pagesize" || it.key() == "page" || it.key() == "type") continue;
        condition += (condition.empty() ? "" : "_") + it.key() + "-" + value::describe(it.value());
    }
    return condition;
}

void FilterViewController::reportFilterCondition() const {
    KelvaroStat::reportUserBehaviorFilterInChannelAndCondition(type(), filterConditionText(*filterDic_));
}

// Records the filter, opens the list and then reports. The page number is put back to 1 before
// anything copies the dictionary, so the history and the new list both start at the first page.
void FilterViewController::okButtonClicked(const std::shared_ptr<Control>&) {
    (*filterDic_)["page"] = 1;
    RecordFilterHistory();
    auto list = std::make_shared<ChannellViewController>();
    list->setFilterDic(*filterDic_);
    list->setTitle(getFilterResultTitle());
    list->setNeedCacheData(false);
    openChannelList(navigationController(), list, *filterDic_);
    reportFilterCondition();
}

void FilterViewController::openChannelList(const std::shared_ptr<NavigationController>& navigation,
                                           const std::shared_ptr<ChannellViewController>& list,
                                           const Value& filterDic) {
    if (!navigation) return;
    auto app = AppDelegate::defaultAppDelegate();
    // Going back to the channel page first puts the new list directly on it, not on top of the
    // filter or history pages. No animation is used here, as the push that follows has its own.
    if (app && app->channelVC()) navigation->popToViewControllerAnimated(app->channelVC(), false);
    // Read after the pop and before the push: at this moment the top page is the one the list will
    // return to.
    if (auto top = navigation->topViewController()) list->setLeftTitle(top->title());
    navigation->pushViewControllerAnimated(list, true);
    list->loadChannelItems(filterDic);
}

void FilterViewController::providerWillGetChannelMenu(ProviderBase&) {
    if (loadingHUD()) loadingHUD()->show(true);
}

void FilterViewController::providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                                              const std::string& mediaType) {
    // Stored under the media type the answer names, so a later viewDidLoad can find it in the
    // cache.
    ChannelDataCache::defaultChannelDataCache()->setFilterDataCacheDataMediaType(menu, mediaType);
    updateDataAndUI(menu);
}

void FilterViewController::providerFailGetChannelMenu(const Error& error) {
    if (loadingHUD()) loadingHUD()->hide(true);
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

int FilterViewController::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(tableDataArr_.size()); }

// Besides drawing the row, this settles its choice: it may correct filterDic_, and it stores the
// shown title that joinedTitles() later reads. The history title and the list title therefore
// depend on the cells having been built.
std::shared_ptr<TableViewCell> FilterViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& indexPath) {
    auto cell = dequeueCommonCell(table);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(tableDataArr_.size()) || !tableDataArr_[indexPath.row]) {
        return cell;
    }
    const auto& group = *tableDataArr_[indexPath.row];
    cell->textLabel()->setText(group.type_title().value_or(""));
    std::string detail;
    bool matched = false;
    std::string chosen = group.type_key() ? entryText(*filterDic_, *group.type_key()).value_or("") : "";
    for (const auto& option : group.list()) {
        if (option && option->key() && *option->key() == chosen) {
            detail = option->title().value_or("");
            matched = true;
            break;
        }
    }
    // A choice no longer offered (a category after a region change) falls
    // back to the first option.
    if (!matched && !group.list().empty() && group.list().front()) {
        detail = group.list().front()->title().value_or("");
        // Written back so that the filter sent matches the option shown. If the stored category is
        // 7 and the new region offers 2 and 4, the entry becomes 2.
        if (group.type_key()) (*filterDic_)[*group.type_key()] = keyOf(*group.list().front());
    }
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(detail);
    // Stored even when empty or a default; joinedTitles() drops the defaults.
    filterTitle_[std::to_string(indexPath.row)] = detail;
    return cell;
}

void FilterViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(tableDataArr_.size()) || !tableDataArr_[indexPath.row]) return;
    auto group = tableDataArr_[indexPath.row];
    // The option page gets the dictionary itself, not a copy, so its choice is already here when
    // viewWillAppear reloads the rows.
    auto options = std::make_shared<FilterDetailViewController>(group, filterDic_);
    options->setTitle("选择" + group->type_title().value_or(""));
    options->setLeftTitle("返回");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(options, true);
}
