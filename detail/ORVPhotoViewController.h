// ORVPhotoViewController: photos one per page, full screen on black. The user
// swipes from photo to photo (only the current page and its neighbours stand
// in the paging view; freed pages are reused), a single tap hides or shows
// the bars, "保存" writes the shown photo to the photo album and confirms with
// a picture for 2 seconds, "返回" tells the opener the last index and goes
// back. The title reads "第N张（共M张）". Laid out over the whole screen, under
// the bars; it turns to both landscape orientations. Built in code.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "ui/common/CommonViewController.h"

class BackFromPhotoViewerProtocol;
class ORVPhotoCaptionView;
class ORVPhotoImageView;
class ORVPhotoSource;
namespace platform {
class Button;
class Control;
class ImageView;
class ScrollView;
}  // namespace platform

class ORVPhotoViewController : public CommonViewController, public platform::ScrollViewDelegate {
public:
    static constexpr double kPageGap = 30;
    static constexpr double kSavedViewSeconds = 2.0;
    static constexpr double kNeighbourLayoutSeconds = 0.1;
    static constexpr const char* kSavedImage = "savedimagetooalbum";

    // The start index must lie within the source's photos (it is clamped).
    static std::shared_ptr<ORVPhotoViewController> initWithPhotoSourceAndStartWithPhotoAtIndex(
        std::shared_ptr<ORVPhotoSource> source, int index);
    ORVPhotoViewController(std::shared_ptr<ORVPhotoSource> source, int index);
    ~ORVPhotoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;
    void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                           double duration) override;
    void didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) override;
    bool isRotating() const { return rotating_; }

    void back(const std::shared_ptr<platform::Control>& sender) override;
    int currentPhotoIndex() const { return pageIndex_; }
    int centerPhotoIndex() const;
    void moveToPhotoAtIndexAnimated(int index, bool animated);
    // The next or the previous photo, not animated (nothing calls them).
    void moveForward(const std::shared_ptr<platform::Control>& sender);
    void moveBack(const std::shared_ptr<platform::Control>& sender);
    void setBarsHiddenAnimated(bool hidden, bool animated);
    void savePhoto();
    // Nothing to do once a save finished; nothing calls it.
    void doneSavingImage() {}

    const std::shared_ptr<ORVPhotoSource>& photoSource() const { return photoSource_; }
    // One entry per photo: the page serving it, or nullptr.
    const std::vector<std::shared_ptr<ORVPhotoImageView>>& photoViews() const { return photoViews_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ORVPhotoCaptionView>& captionView() const { return captionView_; }
    const std::shared_ptr<platform::Button>& actionButton() const { return actionButton_; }
    const std::shared_ptr<platform::ImageView>& savedView() const { return savedView_; }
    bool barsHidden() const { return barsHidden_; }
    bool isSavingPhoto() const { return isSavingPhoto_; }
    void setLastViewController(std::weak_ptr<BackFromPhotoViewerProtocol> last) { lastViewController_ = std::move(last); }

    // --- the paging view
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    // A drag that comes to rest without gliding settles like one that glided.
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

private:
    int numberOfPhotos() const;
    void setupToolbar();
    void setViewState();
    void loadScrollViewWithPage(int page);
    void enqueuePhotoViewAtIndex(int index);
    std::shared_ptr<ORVPhotoImageView> dequeuePhotoView();
    void layoutScrollViewSubviews();
    void setupScrollViewContentSize();
    void toggleBarsNotification();
    void photoViewDidFinishLoading(const platform::Notification& notification);
    void imageSavedToPhotosAlbum(bool ok);
    void setActionButtonEnabled(bool enabled);
    void resetSavedViewCenter();
    void hideTheSavedView();
    platform::Rect pageFrame(int page, platform::Size pageSize) const;

    std::shared_ptr<ORVPhotoSource> photoSource_;
    std::shared_ptr<ORVPhotoCaptionView> captionView_;
    std::vector<std::shared_ptr<ORVPhotoImageView>> photoViews_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    int pageIndex_ = 0;
    bool rotating_ = false;
    bool barsHidden_ = false;
    std::shared_ptr<platform::Button> actionButton_;
    bool storedOldStyles_ = false;
    int oldStatusBarSyle_ = 0;
    int oldNavBarStyle_ = 0;
    bool oldNavBarTranslucent_ = false;
    std::optional<platform::Color> oldNavBarTintColor_;
    std::shared_ptr<platform::ImageView> savedView_;
    platform::Timer hideSavedViewTimer_;
    bool isSavingPhoto_ = false;
    std::weak_ptr<BackFromPhotoViewerProtocol> lastViewController_;
    // Lives exactly as long as the viewer: the owner of its observers and actions.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<platform::NotificationCenter::Token> observers_;
};
