// The settings page: its rows, the Wi-Fi-only switch, the rating entry and the
// openers of the feedback and About pages.
#include "browse/AppSettingViewController.h"

#include <iterator>

#include "browse/AboutViewController.h"
#include "browse/FeedBackViewController.h"
#include "core/AppStoreReminder.h"
#include "core/DownloadManagerPort.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Paths.h"
#include "platform/image/Image.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

// Serves the settings table as its own data source and delegate: section 0 holds the switch row,
// section 1 the rows of kRows. The switch's state lives in the user settings file, read when its
// cell is filled and written when it changes. Every appearance of the page starts a web view on
// the feedback page, and openFeedBack hands that view to the screen it pushes. Rows are told apart
// by position alone, so the table methods and the tap handler must agree on the order.
const Rect kFeedBackPageFrame(0, 0, 320, 416);

// One row of section 1. A row's index in kRows is also its case number in
// tableViewDidSelectRowAtIndexPath, so adding or moving a row means changing both.
struct Row {
    const char* text;
    const char* selectedBackground;
};
// Section 1: the rating, feedback and About rows.
const Row kRows[] = {{"给澜悦打分", "first.png"}, {"问题反馈", "setting_table_middle"}, {"关于", "second.png"}};
constexpr const char* kSwitchText = "只允许无线局域网下载";

}  // namespace

// The download manager may be null: the switch is still stored then, and the pausing is left out.
AppSettingViewController::AppSettingViewController(std::shared_ptr<DownloadManagerPort> downloads)
    : CommonViewController(kNibName), downloads_(std::move(downloads)) {
    bindOutlet("appSettingTableView", appSettingTableView_);
}

void AppSettingViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    if (!appSettingTableView_) return;
    appSettingTableView_->setBackgroundColor(Color::clearColor());
    // Data source and delegate are set before reloadData, so that the reload already puts its
    // questions to this object.
    appSettingTableView_->setDataSource(sharedAs<AppSettingViewController>());
    appSettingTableView_->setDelegate(sharedAs<AppSettingViewController>());
    appSettingTableView_->reloadData();
}

void AppSettingViewController::viewDidAppear(bool animated) {
    CommonViewController::viewDidAppear(animated);
    // Replaces the earlier web view, which may have been handed to a feedback page and have had
    // its delegate changed by openFeedBack.
    feedbackPageView_ = createFeedBackPageView();
}

std::shared_ptr<WebView> AppSettingViewController::createFeedBackPageView() {
    auto web = std::make_shared<WebView>(kFeedBackPageFrame);
    web->setScalesPageToFit(true);
    web->loadRequest(URLRequest::requestWithURL(URLRequest::fileURLWithPath(Paths::resources() / kFeedBackPage)));
    return web;
}

void AppSettingViewController::updateSwitchAtIndexPath(const std::shared_ptr<Control>& sender) {
    auto toggle = std::dynamic_pointer_cast<Switch>(sender);
    if (!toggle) return;
    // Written before the network is looked at, so the choice is kept whatever the connection is. A
    // sender that is not a Switch has already been turned away and stores nothing.
    KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey,
                                                 toggle->isOn());
    // Switching on is what touches running downloads; switching off just stores the value and
    // resumes nothing here.
    if (toggle->isOn() && KelvaroUtility::getNetWorkStatus() == NetworkStatusCellular && downloads_) {
        downloads_->pauseAllDownload();
    }
}

// --- the table

std::optional<int> AppSettingViewController::numberOfSectionsInTableView(TableView&) { return 2; }

int AppSettingViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
    return section == 0 ? 1 : static_cast<int>(std::size(kRows));
}

std::shared_ptr<TableViewCell> AppSettingViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& indexPath) {
    // Both sections share one reuse identifier, so a recycled cell may come from either. That is
    // why each branch below sets the text, selection style, accessory and selected background
    // again: a former switch cell reused for "关于" would otherwise keep its switch.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, kCellIdentifier);
        Color grey = Color::colorWithWhiteAlpha(80.0 / 255, 1);
        cell->textLabel()->setFont(Font::boldSystemFontOfSize(17));
        cell->textLabel()->setTextColor(grey);
        // Same grey as the normal text, so the label does not change colour while the row is
        // highlighted.
        cell->textLabel()->setHighlightedTextColor(grey);
    }
    if (indexPath.section == 0) {
        cell->textLabel()->setText(kSwitchText);
        auto toggle = std::make_shared<Switch>();
        toggle->setTag(kSwitchTag);
        // The stored value is put in before the target is attached, so filling the cell cannot run
        // updateSwitchAtIndexPath and write the file again.
        toggle->setOn(KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey));
        toggle->addTargetActionForControlEvents(sharedAs<AppSettingViewController>(),
                                                &AppSettingViewController::updateSwitchAtIndexPath,
                                                ControlEventValueChanged);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setSelectedBackgroundView(nullptr);
        cell->setAccessoryView(toggle);
    } else if (indexPath.row >= 0 && indexPath.row < static_cast<int>(std::size(kRows))) {
        const Row& row = kRows[indexPath.row];
        cell->textLabel()->setText(row.text);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setAccessoryView(nullptr);
        cell->setSelectedBackgroundView(std::make_shared<ImageView>(Image::named(row.selectedBackground)));
    }
    return cell;
}

std::optional<double> AppSettingViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

void AppSettingViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    // Done first and for both sections, so that the row is no longer marked when the user comes
    // back from a pushed page.
    table.deselectRowAtIndexPathAnimated(indexPath, true);
    // Section 0 has nothing to open: its row acts through the switch alone.
    if (indexPath.section != 1) return;
    switch (indexPath.row) {
        case 0:
            Application::shared().openURL(AppStoreReminder::reviewPageAddress());
            // Runs whatever became of opening the address, as the result of openURL is not looked
            // at.
            AppStoreReminder::dismissReminderForEver();
            break;
        case 1:
            openFeedBack();
            break;
        case 2:
            openAbout();
            break;
        default:
            break;
    }
}

void AppSettingViewController::openFeedBack() {
    // Opened before the page had finished appearing: load the page now.
    if (!feedbackPageView_) feedbackPageView_ = createFeedBackPageView();
    auto feedback = std::make_shared<FeedBackViewController>();
    feedback->setLeftTitle("返回");
    feedback->setTitle("问题反馈");
    feedback->setFeedbackPageView(feedbackPageView_);
    // The web view was made before its feedback page existed, so it gets its delegate here, after
    // loading has been started.
    if (feedbackPageView_) feedbackPageView_->setDelegate(feedback);
    // Without a navigation controller nothing is pushed and the new page is dropped at the end of
    // this method.
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(feedback, true);
}

void AppSettingViewController::openAbout() {
    auto about = std::make_shared<AboutViewController>();
    about->setLeftTitle("返回");
    about->setTitle("关于澜悦");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(about, true);
}
