// The partner page: its table of one row and the row's link.
#include "browse/SoftwareRecommendedViewController.h"

#include "browse/UISoftwareRecommendedCell.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/image/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Shows a table with a single fixed row and, when it is tapped, opens a web address built from the
// partner server setting. The table comes from the layout file through the outlet bound here, is
// adopted once the view has loaded and is let go when the view unloads. The address is worked out
// at the moment of the tap, so it follows the setting's current value.
SoftwareRecommendedViewController::SoftwareRecommendedViewController()
    : CommonListViewController(kNibName, UISoftwareRecommendedCell::kRowHeight) {
    bindOutlet("tableView", tableView_);
}

void SoftwareRecommendedViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    adoptTable(tableView_);
    if (tableView_) tableView_->reloadData();
}

void SoftwareRecommendedViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    tableView_.reset();
}

std::optional<std::string> SoftwareRecommendedViewController::partnerStatAddress(const std::string& partnerServer) {
    std::string scheme = Text::lowercaseASCII(partnerServer.substr(0, partnerServer.find(':')));
    if (partnerServer.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) return std::nullopt;
    std::string base = partnerServer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kStatPath;
}

int SoftwareRecommendedViewController::tableViewNumberOfRowsInSection(TableView&, int) { return 1; }

std::shared_ptr<TableViewCell> SoftwareRecommendedViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                                 const IndexPath&) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<UISoftwareRecommendedCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<UISoftwareRecommendedCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->softwareImageView()->setImage(Image::named("software_recommended_Zorvan"));
    cell->nameLabel()->setText("Zorvan助手");
    cell->detailLabel()->setText("Zorvan手机助手帮助您第一时间发现最热门、最好玩的...");
    return cell;
}

void SoftwareRecommendedViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row != 0) return;
    auto address = partnerStatAddress(Settings::current().partnerServer);
    // A setting that is not a web address leaves the tap without effect apart from the log line.
    if (!address) {
        Log::logger()->warn("the partner server is not a web address; the partner link is not opened");
        return;
    }
    Application::shared().openURL(*address);
}
