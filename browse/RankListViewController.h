// RankListViewController: the rank page of one media type. Three buttons in
// the navigation bar choose the daily, weekly or all-time list; a list comes
// from the catalogue cache while its copy is fresh, else from the service
// (and is cached on arrival). A failed request shows the no-network view and
// a short alert; a row opens the item's detail page. Made from the layout
// file "RankListViewController".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/RankListProviderProtocol.h"
#include "ui/common/CommonListViewController.h"

namespace platform {
class Button;
class Control;
class TableView;
}  // namespace platform
class UINetworkDisconnectionView;

class RankListViewController : public CommonListViewController, public RankListProviderProtocol {
public:
    static constexpr const char* kNibName = "RankListViewController";
    static constexpr const char* kCellIdentifier = "RankListCell";
    using Ranks = std::vector<std::shared_ptr<KelvaroRank>>;

    explicit RankListViewController(std::string mtype);
    ~RankListViewController() override;

    void viewDidLoad() override;
    void customNavBarItems() override;
    void refreshUI() override;

    // Marks the button as the chosen one and shows its list (cached or asked for).
    void navBlackButtonSelected(const std::shared_ptr<platform::Control>& sender);
    void loadRanklistWithMediaTypeAndRankType(const std::string& mediaType, const std::string& rankType);
    // Shows the list; an absent one changes nothing.
    void UpdateDataAndUI(const std::optional<Ranks>& ranks);

    const std::string& mtype() const { return mtype_; }
    const Ranks& rankListArray() const { return rankListArray_; }
    bool isNoNetwork() const { return isNoNetwork_; }
    const std::shared_ptr<UINetworkDisconnectionView>& noNetworkView() const { return noNetworkView_; }
    const std::shared_ptr<platform::TableView>& rankListTableView() const { return rankListTableView_; }
    const std::shared_ptr<platform::Button>& dayRankButton() const { return dayRankButton_; }
    const std::shared_ptr<platform::Button>& weekRankButton() const { return weekRankButton_; }
    const std::shared_ptr<platform::Button>& rankAllButton() const { return rankAllButton_; }

    // --- the rank-list provider
    void providerWillGetRankList(ProviderBase& provider) override;
    void providerDidGetRankListMediaTypeWithRankType(const std::optional<Ranks>& ranks, const std::string& mediaType,
                                                     const std::string& rankType) override;
    void providerFailGetRankList(const platform::Error& error) override;

    // --- the table
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    // Opens the detail page of a rank's item.
    void openMediaDetail(const KelvaroRank& rank);

    std::string mtype_;
    Ranks rankListArray_;
    bool isNoNetwork_ = false;
    std::shared_ptr<platform::Button> dayRankButton_;
    std::shared_ptr<platform::Button> weekRankButton_;
    std::shared_ptr<platform::Button> rankAllButton_;
    std::vector<std::shared_ptr<platform::Button>> customNavBarItemsArray_;
    std::shared_ptr<UINetworkDisconnectionView> noNetworkView_;
    std::shared_ptr<platform::TableView> rankListTableView_;
};
