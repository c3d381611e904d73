// SoftwareRecommendedViewController: a one-row page recommending the partner's
// app store; tapping the row opens the partner's statistics link in the
// system. Made from the layout file "SoftwareRecommendedViewController". No
// screen of the client opens it; the device console can (`open partner`).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/common/CommonListViewController.h"

namespace platform {
class TableView;
}

class SoftwareRecommendedViewController : public CommonListViewController {
public:
    static constexpr const char* kNibName = "SoftwareRecommendedViewController";
    static constexpr const char* kCellIdentifier = "SoftwareRecommendedCellIdentifier";
    static constexpr const char* kStatPath = "/stat.ashx?act=110&ituneschl=146";

    SoftwareRecommendedViewController();

    void viewDidLoad() override;
    void viewDidUnload() override;

    // The address the row opens: the partner server (a setting) with the
    // statistics path; nothing when the setting is not an http or https
    // address, since only web addresses are handed to the system.
    static std::optional<std::string> partnerStatAddress(const std::string& partnerServer);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    std::shared_ptr<platform::TableView> tableView_;
};
