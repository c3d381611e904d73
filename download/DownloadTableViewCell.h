// DownloadTableViewCell: one row of the download list, bound to the download
// manager's live task (it is the task's DownloadMediaDelegate): the task's
// name, a line with the sizes and the state, a progress bar and a command
// button that pauses, continues or plays the task. A state change redraws the
// row; a 0.2 s timer refreshes the size line and the bar. A tap on the row
// (or on the button of a finished task) plays the downloaded item through the
// in-app server in the player screen.
//
// Main-thread object, held in shared_ptr by its table. The row stops being
// its task's delegate when it is bound to another task or goes away, and its
// timer goes with it.
#pragma once

#include <memory>
#include <string>

#include "download/DownloadFailure.h"
#include "download/DownloadMediaDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform
class DownloadManager;
class DownloadMediaWrap;

class DownloadTableViewCell : public platform::TableViewCell,
                              public DownloadMediaDelegate,
                              public platform::AlertViewDelegate {
public:
    static constexpr double kRowHeight = 75;
    static constexpr double kRefreshSeconds = 0.2;
    static constexpr double kBytesPerMB = 1048576;
    static constexpr const char* kDeletedMessage = "该视频已删除，请重新下载";

    static std::shared_ptr<DownloadTableViewCell> create(platform::TableViewCellStyle style, const std::string& reuseIdentifier,
                                                         std::shared_ptr<DownloadManager> manager);
    ~DownloadTableViewCell() override;

    // Binds the row to the manager's live task with the hash id (none: the
    // row shows nothing new and keeps no task).
    void initCell(const std::string& hashId);
    // DownloadMediaDelegate: redraws the row for the task's state.
    void downloadStateChange() override;
    // The 0.2 s refresh of the size line and the bar.
    void incrementBar();
    void refreshSizeAndStatus();
    void ClickCmdButton();
    // Plays the task from the in-app server when enough of it is here.
    void playLocalMedia();
    // The layouts with and without the edit control.
    void layoutSubviews1();
    void layoutSubviews2();
    void setEditingAnimated(bool editing, bool animated) override;

    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void touchesBegan(const std::vector<platform::Touch>& touches) override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;
    void touchesCancelled(const std::vector<platform::Touch>& touches) override;

    // The size and state line for a task (what the row shows); empty for an
    // unknown state. A failure with a known reason says it in place of
    // "下载失败".
    static std::string sizeAndStatusText(int state, float downloadedBytes, float totalMB,
                                         DownloadFailure failure = DownloadFailure::None);
    // The reason a failed row names; nothing for None.
    static const char* failureText(DownloadFailure failure);

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& sizeLabel() const { return sizeLabel_; }
    const std::shared_ptr<platform::ImageView>& processView() const { return processView_; }
    const std::shared_ptr<platform::ImageView>& processBaseView() const { return processBaseView_; }
    const std::shared_ptr<platform::Button>& cmdButton() const { return cmdButton_; }
    const std::shared_ptr<DownloadMediaWrap>& mediaWrap() const { return mediaWrap_; }
    bool isRefreshing() const { return refreshTimer_.isActive(); }

private:
    DownloadTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier,
                          std::shared_ptr<DownloadManager> manager);
    void buildViews();
    void layoutBar(double barWidth, double buttonX);
    void setFillFromPercent();
    void removeWindowGestures();
    void unbind();
    void continueTask();

    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::Label> sizeLabel_;
    std::shared_ptr<platform::ImageView> processView_;
    std::shared_ptr<platform::ImageView> processBaseView_;
    std::shared_ptr<platform::Button> cmdButton_;
    float mSize_ = 0;
    std::shared_ptr<platform::View> tempBackgroundView_;
    std::shared_ptr<DownloadMediaWrap> mediaWrap_;

    std::shared_ptr<DownloadManager> manager_;
    platform::Timer refreshTimer_;
};
