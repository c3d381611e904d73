// FilterViewController: the filter page of a channel: one row per filter
// group of the channel's menu (from the catalogue cache or the service), each
// showing the option chosen; a row opens the group's option page. "确定"
// records the filter in the channel's filter history, opens a channel list
// for it in place of everything above the home page's channel list, and sends
// the filter beacon. Made from the layout file "FilterViewController".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Service/FilterProviderProtocol.h"
#include "platform/foundation/Value.h"
#include "ui/common/CommonListViewController.h"

class ChannellViewController;
class KelvaroChannelMenu;
class KelvaroChannelMenuGroup;
namespace platform {
class Button;
class Control;
class NavigationController;
class TableView;
}  // namespace platform

class FilterViewController : public CommonListViewController, public FilterProviderProtocol {
public:
    static constexpr const char* kNibName = "FilterViewController";
    using Groups = std::vector<std::shared_ptr<KelvaroChannelMenuGroup>>;

    // filterDic: a copy of the opening channel list's filter; the page and its
    // option pages change it together.
    explicit FilterViewController(platform::Value filterDic);
    ~FilterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void customNavBarItems() override;

    void loadChanelMenuItem();
    void updateDataAndUI(const std::shared_ptr<KelvaroChannelMenu>& menu);
    // For tv and cartoon: the category options follow the chosen region.
    void changeCateList();
    void okButtonClicked(const std::shared_ptr<platform::Control>& sender);
    void RecordFilterHistory();
    std::string getFilterResultTitle() const;
    void reportFilterCondition() const;

    // The filter beacon's condition text of a filter dictionary:
    // "key-value_key-value" over its filter keys, in the dictionary's order.
    static std::string filterConditionText(const platform::Value& filterDic);
    // Replaces everything above the home page's channel list (when there is
    // one) by the list, titled back to the screen below it, and asks its
    // first page.
    static void openChannelList(const std::shared_ptr<platform::NavigationController>& navigation,
                                const std::shared_ptr<ChannellViewController>& list,
                                const platform::Value& filterDic);
    // The caption of a channel type ("电影" for "movie"), empty for others.
    static std::string channelCaption(const std::string& type);

    const std::shared_ptr<platform::Value>& filterDic() const { return filterDic_; }
    const Groups& tableDataArr() const { return tableDataArr_; }
    const std::map<std::string, std::string>& filterTitle() const { return filterTitle_; }
    const std::shared_ptr<platform::TableView>& filterTableView() const { return filterTableView_; }
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }

    // --- the menu request
    void providerWillGetChannelMenu(ProviderBase& provider) override;
    void providerDidGetChannelMenuMediaType(const std::shared_ptr<KelvaroChannelMenu>& menu,
                                            const std::string& mediaType) override;
    void providerFailGetChannelMenu(const platform::Error& error) override;

    // --- the table
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    // The chosen titles in row order, "全部" and "不限" left out, joined by
    // "/"; at most `limit` of them (0: all).
    std::string joinedTitles(size_t limit) const;
    std::string type() const;

    std::shared_ptr<platform::Value> filterDic_;
    Groups tableDataArr_;
    bool hasMenu_ = false;
    std::map<std::string, std::string> filterTitle_;
    std::shared_ptr<platform::TableView> filterTableView_;
    std::shared_ptr<platform::Button> okButton_;
};
