// HomePageViewController: the root screen, titled "澜悦", built from the
// layout file "HomePageViewController". Eleven buttons open the catalogue
// screens, each sending the home-page button beacon with its tag minus 100
// first; a search bar offers type-ahead tips and opens the search results; a
// badge over the download button shows the number of unfinished downloads
// (it follows the download manager's observable count), and a badge over the
// focus button shows how many items of the last focus answer the user has not
// seen, counted against the focus record "Documents/focuslist.plist" (a keyed
// archive of the KelvaroFocus list the user last opened). With neither Wi-Fi
// nor internet at view load it offers the local downloads in an alert.
//
// The layout file's tags, which become the beacon's button numbers:
//   focus 100, movie 101, tv 102, cartoon 103, variety 104, entertainment 105,
//   sport 106, rank 107, download 108, search button 109 (the search beacon
//   sends 9 itself), history 110, settings 111.
// The numbers 12 and 13 belong to the channel list's bar buttons.
//
// Main-thread object, held in shared_ptr; it lives for the whole run as the
// navigation root.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/FocusProviderProtocol.h"
#include "Service/SearchProviderProtocol.h"
#include "core/HomePagePort.h"
#include "platform/foundation/Observable.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/SearchDisplayDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

class DownloadManagerPort;
class DownloadMediaWrap;
class KelvaroFocus;

namespace platform {
class AlertView;
class BadgeView;
class Button;
class SearchBar;
class SearchDisplayController;
}  // namespace platform

class HomePageViewController : public CommonViewController,
                               public HomePagePort,
                               public FocusProviderProtocol,
                               public SearchProviderProtocol,
                               public platform::SearchBarDelegate,
                               public platform::SearchDisplayDelegate,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::AlertViewDelegate {
public:
    using FocusList = std::vector<std::shared_ptr<KelvaroFocus>>;

    static constexpr const char* kTitle = "澜悦";
    static constexpr const char* kFocusRecordFileName = "focuslist.plist";
    static constexpr const char* kTipCellIdentifier = "CellIdentifier";
    static constexpr int kTagBase = 100;
    static constexpr int kSearchButtonNumber = 9;
    static constexpr int kChannelPageSize = 20;
    // Longer keywords are cut to this many characters (and "...") in the
    // search results' title.
    static constexpr size_t kKeywordTitleLength = 8;
    static constexpr const char* kNoNetworkMessage = "网络不可用，请检查网络连接或访问本地文件";
    static constexpr const char* kLocalFilesButton = "访问本地";

    // nibName: the layout file. The download manager gives the download
    // badge and the download page's rows.
    HomePageViewController(std::string nibName, std::shared_ptr<DownloadManagerPort> downloadManager);
    ~HomePageViewController() override;

    // --- screen
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- actions wired in the layout file
    void buttonClicked(const std::shared_ptr<platform::Control>& sender);
    void ClickSearchButton(const std::shared_ptr<platform::Control>& sender);
    // Forgets the application's channel list, then pops as every screen does.
    void back(const std::shared_ptr<platform::Control>& sender) override;

    // --- own operations
    // Requests the focus list with this screen as the delegate.
    void loadFousItems() override;
    // The start-up alert when neither local Wi-Fi nor the internet is reachable.
    void checkNetworkState();
    // Shows the fresh count of unfinished downloads, or hides the badge at 0.
    void initLkBageView();
    // 0 hides the focus badge; any other number shows it.
    void showFocusItemBadge(int count);
    // The recorded list; nothing when the file is missing, empty, unreadable
    // or holds no item.
    static std::optional<FocusList> getFocusRecordFromFile(const std::string& path);
    // Writes the list as the record (atomically); false when it cannot.
    static bool writeFocusRecordToFileFilepath(const FocusList& list, const std::string& path);
    // The items of the new list whose mid is not among the recorded mids,
    // repeated ones counted each time.
    static int getNewFocusItemNumNewFocusList(const FocusList& recorded, const FocusList& fresh);
    // Opens the search results for the keyword; an empty keyword does nothing.
    void jumpToSearchResult(const std::string& keyword);

    // --- provider callbacks
    void providerDidGetFocusItems(const std::optional<FocusList>& items) override;
    void providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) override;
    void providerFailGetTipResults(const platform::Error& error) override;

    // --- search bar and search display
    void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController& controller) override;
    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(
        platform::SearchDisplayController& controller, const std::string& searchString) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    std::optional<bool> searchBarShouldEndEditing(platform::SearchBar& searchBar) override;

    // --- the tip table
    std::optional<int> numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                           const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // --- the start-up alert
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // --- state
    const std::vector<std::string>& tipsArr() const { return tipsArr_; }
    const FocusList& focusList() const { return focusList_; }
    const std::string& focusItemRecordPath() const { return focusItemRecordPath_; }
    int deferentFocusItemsNum() const { return deferentFocusItemsNum_; }
    const std::shared_ptr<platform::SearchBar>& uiSearchBar() const { return uiSearchBar_; }
    const std::shared_ptr<platform::SearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<platform::BadgeView>& downloadBadge() const { return downloadBadge_; }
    const std::shared_ptr<platform::BadgeView>& focusItemBadge() const { return focusItemBadge_; }

private:
    // Gives the screen the home button and pushes it, animated.
    void pushFromHome(const std::shared_ptr<CommonViewController>& screen, const std::optional<std::string>& title);
    void openChannel(const std::string& title, const std::string& type);
    void openFocus();
    // The download page with the given task records; the new-task count goes
    // back to 0.
    void openDownloadPage(std::vector<std::shared_ptr<DownloadMediaWrap>> records);
    static void showCount(platform::BadgeView& badge, int count);

    std::vector<std::string> tipsArr_;
    FocusList focusList_;
    std::string focusItemRecordPath_;
    int deferentFocusItemsNum_ = 0;

    std::shared_ptr<platform::Button> movieButton_;
    std::shared_ptr<platform::Button> tvButton_;
    std::shared_ptr<platform::Button> cartoonButton_;
    std::shared_ptr<platform::Button> varityButton_;
    std::shared_ptr<platform::Button> focusButton_;
    std::shared_ptr<platform::Button> historyButton_;
    std::shared_ptr<platform::Button> rankButton_;
    std::shared_ptr<platform::Button> entertainmentButton_;
    std::shared_ptr<platform::Button> settingButton_;
    std::shared_ptr<platform::Button> sportButton_;
    std::shared_ptr<platform::SearchBar> uiSearchBar_;
    std::shared_ptr<platform::SearchDisplayController> searchController_;
    std::shared_ptr<platform::Button> downloadButton_;
    std::shared_ptr<platform::BadgeView> downloadBadge_;
    std::shared_ptr<platform::BadgeView> focusItemBadge_;

    std::shared_ptr<DownloadManagerPort> downloadManager_;
    platform::Observable<int>::Observation countObservation_;
    std::shared_ptr<platform::AlertView> networkAlert_;
};
