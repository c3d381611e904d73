// HistoryViewController: the play history ("观看历史"): one row per played
// item, newest first, read afresh each time the screen is about to appear. A
// row (with an internet connection) or its play button plays the item again
// from its stored address, resuming at the stored position; "清空" deletes the
// whole history after a confirmation. An empty history shows the prompt
// "还没有观看记录" and no "清空". Made from the layout file
// "HistoryViewController". Main-thread object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/HistorySqliteOperation.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class ActionSheet;
class Control;
class TableView;
class View;
}  // namespace platform
class DownloadManagerPort;

class HistoryViewController : public CommonViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::ActionSheetDelegate {
public:
    static constexpr const char* kNibName = "HistoryViewController";
    static constexpr const char* kCellIdentifier = "History";
    static constexpr double kRowHeight = 43;
    // Addresses of downloaded copies, served by the in-app server.
    static constexpr const char* kLocalServerPrefix = "http://127.0.0.1:12345/";

    explicit HistoryViewController(std::shared_ptr<DownloadManagerPort> downloads);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void customNavBarItems() override;

    // Reads the history; an empty one removes "清空" and shows the prompt.
    void showHistory();
    // The confirmation before everything is deleted.
    void showClearHistoryActionSheet(const std::shared_ptr<platform::Control>& sender);
    // Plays the item again in the player, presented over the screen.
    void playBtnClicked(const HistoryData& item);

    // "N秒钟前", "N分钟前", "N小时前" or, from a day on, "MM-dd HH:mm"; nothing
    // for no date or one not in the past.
    static std::optional<std::string> timeRemainingUntilDate(const std::optional<double>& date);
    // The same for a local "yyyy-MM-dd HH:mm:ss" text ("" when it has none).
    static std::string longConvertTime(const std::string& text);

    const HistorySqliteOperation::Records& historyArray() const { return historyArray_; }
    const std::shared_ptr<platform::TableView>& historyTableView() const { return historyTableView_; }
    // The empty-history prompt; nullptr while there is history.
    const std::shared_ptr<platform::View>& noHistoryView() const { return noHistoryView_; }

    // --- the table
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // --- the confirmation
    void actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int index) override;

private:
    void showEmptyPrompt();

    std::shared_ptr<DownloadManagerPort> downloads_;
    HistorySqliteOperation::Records historyArray_;
    std::shared_ptr<platform::TableView> historyTableView_;
    std::shared_ptr<platform::View> noHistoryView_;
};
