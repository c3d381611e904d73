// DownloadViewController: the download list page, "下载管理". One row
// (DownloadTableViewCell) per task of the list the opener hands over, each
// bound to the download manager's live task; a header, scrolled out of sight
// above the first row, with the space the downloads take and the space left;
// "编辑" toggles the edit mode in which rows are deleted (the task, its files
// and its row go, and the next waiting task starts). Without tasks the page
// shows its empty prompt.
//
// Opened by the home page, the start-up alert's "访问本地", the detail page
// and the episode picker, each of which sets leftTitle and the title, hands
// over the tasks with setDownloadRecoders and pushes it. Created from the
// layout file "DownloadViewController". Main-thread object, held in
// shared_ptr; its rows (and their refresh timers) go with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Button;
class Label;
class TableView;
class View;
}  // namespace platform
class DownloadManager;
class DownloadMediaWrap;

class DownloadViewController : public CommonViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    static constexpr const char* kNibName = "DownloadViewController";
    static constexpr const char* kTitle = "下载管理";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kNoDownloadText = "还没有下载影片";
    static constexpr double kHeaderHeight = 36;

    // The manager whose live tasks the rows show; none: the app's.
    explicit DownloadViewController(std::shared_ptr<DownloadManager> manager = nullptr);
    ~DownloadViewController() override;

    const std::vector<std::shared_ptr<DownloadMediaWrap>>& downloadRecoders() const { return downloadRecoders_; }
    void setDownloadRecoders(std::vector<std::shared_ptr<DownloadMediaWrap>> tasks) { downloadRecoders_ = std::move(tasks); }
    const std::shared_ptr<platform::TableView>& downloadTableView() const { return downloadTableView_; }
    const std::shared_ptr<platform::Label>& sectionlabel() const { return sectionlabel_; }
    bool editeState() const { return editeState_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void customNavBarItems() override;
    // "编辑" / "完成".
    void rightButtonOfNavClicked(const std::shared_ptr<platform::Control>& sender);
    void showNoDownloadRecodersView();
    // "已下载:%.1fG 剩余空间:%.1fG".
    std::string capacity() const;
    // The header text for the figures in bytes.
    static std::string capacityText(float kelvaroBytes, float diskBytes, float otherBytes);

    // --- the table
    int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<platform::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;

private:
    std::shared_ptr<DownloadManager> downloadManager() const;

    bool editeState_ = false;
    std::vector<std::shared_ptr<DownloadMediaWrap>> downloadRecoders_;
    std::shared_ptr<platform::Label> sectionlabel_;
    std::shared_ptr<platform::TableView> downloadTableView_;

    std::shared_ptr<DownloadManager> manager_;
    std::shared_ptr<platform::Button> editButton_;
    std::shared_ptr<platform::View> noResultView_;
};
