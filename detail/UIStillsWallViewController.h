// UIStillsWallViewController: the stills wall: every still of a media item
// as a thumbnail, two to a row, under the media's name. Tapping one opens the
// photo viewer on the large pictures at that still; coming back scrolls the
// wall to where it was. The data source (not owned) is read whenever the
// table asks; the table is never reloaded by the wall itself. Built in code.
#pragma once

#include <memory>
#include <string>

#include "detail/BackFromPhotoViewerProtocol.h"
#include "detail/UIStillsWallViewDataSource.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "ui/common/CommonViewController.h"

class ORVPhotoViewController;
namespace platform {
class Control;
class TableView;
}  // namespace platform

class UIStillsWallViewController : public CommonViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public BackFromPhotoViewerProtocol {
public:
    static constexpr const char* kCellIdentifier = "UIStillsWallCellIdentifier";
    static constexpr const char* kPlaceholderImage = "photoDefault";
    static constexpr int kButtonTagBase = 100;
    static constexpr double kRowHeight = 109.5;
    static constexpr double kSpacerHeight = 7.5;
    // A still's button; its picture stands 1 point inside it.
    static constexpr double kButtonWidth = 148.75;
    static constexpr double kButtonHeight = 102.0;

    static std::shared_ptr<UIStillsWallViewController> initWithMediaName(std::string mediaName);
    explicit UIStillsWallViewController(std::string mediaName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

    std::optional<int> numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;

    // A still's button was tapped: opens the viewer at its picture.
    void handleTap(const std::shared_ptr<platform::Control>& sender);
    void backFromImageIndex(int index) override { backFromPhotoViewerIndex_ = index; }

    std::shared_ptr<UIStillsWallViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<UIStillsWallViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ORVPhotoViewController>& photoController() const { return photoController_; }
    platform::Point lookingBigImageOldPoint() const { return lookingBigImageOldPoint_; }
    int backFromPhotoViewerIndex() const { return backFromPhotoViewerIndex_; }

private:
    void fitTableToView();

    std::weak_ptr<UIStillsWallViewDataSource> dataSource_;
    std::string mediaName_;
    std::shared_ptr<platform::TableView> tableView_;
    int tableViewRow_ = 0;
    platform::Point lookingBigImageOldPoint_;
    int backFromPhotoViewerIndex_ = 0;
    std::shared_ptr<ORVPhotoViewController> photoController_;
};
