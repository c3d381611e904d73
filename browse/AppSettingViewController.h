// AppSettingViewController: the settings page ("设置"). Its first section is
// the switch that limits downloads to Wi-Fi (stored as "allow" in
// "/userSetting.plist"; turning it on while on the mobile network pauses all
// downloads); the second opens the store's rating page (and ends the rating
// reminder for good), the feedback page and the About page. Each time the page
// has appeared it starts loading a fresh feedback page, so that the feedback
// page opens already loaded. Made from the layout file
// "AppSettingViewController". Main-thread object.
#pragma once

#include <memory>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Control;
class TableView;
class WebView;
}  // namespace platform
class DownloadManagerPort;

class AppSettingViewController : public CommonViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
public:
    static constexpr const char* kNibName = "AppSettingViewController";
    static constexpr const char* kCellIdentifier = "CellIdentifier";
    static constexpr const char* kFeedBackPage = "FeedBack.html";
    static constexpr double kRowHeight = 45;
    // The Wi-Fi-only switch's tag, by which the device console finds it.
    static constexpr int kSwitchTag = 200;

    explicit AppSettingViewController(std::shared_ptr<DownloadManagerPort> downloads);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // A 320 x 416 web view, scaled to fit, loading the bundled feedback page.
    std::shared_ptr<platform::WebView> createFeedBackPageView();
    // The Wi-Fi-only switch changed: stores it; on, while on the mobile
    // network, also pauses every download.
    void updateSwitchAtIndexPath(const std::shared_ptr<platform::Control>& sender);

    const std::shared_ptr<platform::TableView>& appSettingTableView() const { return appSettingTableView_; }
    const std::shared_ptr<platform::WebView>& feedbackPageView() const { return feedbackPageView_; }

    // --- the table
    std::optional<int> numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    void openFeedBack();
    void openAbout();

    std::shared_ptr<DownloadManagerPort> downloads_;
    std::shared_ptr<platform::TableView> appSettingTableView_;
    std::shared_ptr<platform::WebView> feedbackPageView_;
};
