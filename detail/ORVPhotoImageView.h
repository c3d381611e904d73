// ORVPhotoImageView: one page of the photo viewer. It shows a photo from its
// record, a local file or the photo image loader, with a progress overlay and
// a placeholder while the photo is missing; fits it into the page; zooms it
// between 1x and 3x in its zoom view; turns it with two fingers and springs
// back upright. Every load's end, successful or not, is posted as a
// notification; a single tap posts the bar toggle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/PhotoImageLoaderObserver.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayerAnimationDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

class ORVPhoto;
class ORVPhotoScrollView;
class RotateGesture;
namespace platform {
class GestureRecognizer;
class Image;
class ImageView;
class LayerAnimation;
class ProgressHUD;
}  // namespace platform

class ORVPhotoImageView : public platform::View,
                          public platform::PhotoImageLoaderObserver,
                          public platform::ScrollViewDelegate,
                          public platform::LayerAnimationDelegate {
public:
    static constexpr const char* kToggleBarsNotification = "ORVPhotoViewToggleBars";
    static constexpr const char* kDidFinishLoadingNotification = "ORVPhotoDidFinishLoading";
    static constexpr const char* kPlaceholderImage = "stills_bigimage_default";
    static constexpr int kImageViewTag = 257;
    // Local files from this size on are decoded off the main thread.
    static constexpr uintmax_t kBackgroundDecodeBytes = 1048576;
    static constexpr int kRotateAnimationType = 202;
    static constexpr int kFadeAnimationType = 101;

    // The object of the did-finish-loading notification.
    struct FinishedLoading {
        std::shared_ptr<ORVPhoto> photo;
        bool failed = false;
    };

    static std::shared_ptr<ORVPhotoImageView> initWithFrame(platform::Rect frame);
    explicit ORVPhotoImageView(platform::Rect frame);
    ~ORVPhotoImageView() override;

    void setPhoto(const std::shared_ptr<ORVPhoto>& photo);
    void setupImageViewWithImage(const std::shared_ptr<platform::Image>& image);
    void handleFailedImage();
    void layoutScrollViewAnimated(bool animated);
    // The zoom view's frame that fits the shown picture into the page.
    platform::Rect frameToFitCurrentView() const;
    // A popover's size for the photo (tablets only): its longer side at most
    // 480, the whole scaled to a longer side of 320 when a side is below 320;
    // 480 x 480 without a picture.
    platform::Size sizeForPopover() const;
    void killScrollViewZoom();
    void rotateToOrientation(platform::InterfaceOrientation orientation);
    void rotate(platform::GestureRecognizer& recognizer);
    void prepareForReusue() { setTag(-1); }
    // The background fades in from clear to black over the page and its two
    // superviews; resetBackgroundColors puts black back everywhere.
    void fadeView();
    void resetBackgroundColors();
    static std::shared_ptr<platform::LayerAnimation> fadeAnimation();

    const std::shared_ptr<ORVPhoto>& photo() const { return photo_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ORVPhotoScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ProgressHUD>& activityView() const { return activityView_; }
    const std::shared_ptr<RotateGesture>& rotateGesture() const { return rotateGesture_; }
    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }

    void layoutSubviews() override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;

    // --- the photo loader
    void photoImageLoaderDidLoad(const std::string& url, std::shared_ptr<platform::Image> image) override;
    void photoImageLoaderDidFail(const std::string& url) override;
    // --- the zoom view
    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView& scrollView) override;
    void scrollViewDidEndZoomingWithViewAtScale(platform::ScrollView& scrollView, platform::View* view,
                                                double scale) override;
    // --- layer animations
    void animationDidStopFinished(platform::LayerAnimation& animation, bool finished) override;

private:
    void build();
    void postFinished(bool failed);
    std::shared_ptr<platform::Image> imageOfLocalFile(const std::string& path);
    void showWaiting();

    std::shared_ptr<ORVPhotoScrollView> scrollView_;
    std::shared_ptr<ORVPhoto> photo_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::ProgressHUD> activityView_;
    std::shared_ptr<RotateGesture> rotateGesture_;
    bool loading_ = false;
    double beginRadians_ = 0;
    // This page as the loader's observer; it names the page's loads even while
    // the page is being destroyed, so they can be cancelled then.
    std::weak_ptr<platform::PhotoImageLoaderObserver> observerSelf_;
};
