// The photo page: building it, loading the photo, fitting, zooming and the
// two-finger turn.
#include "detail/ORVPhotoImageView.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "detail/ORVPhoto.h"
#include "detail/ORVPhotoScrollView.h"
#include "detail/RotateGesture.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/foundation/Workers.h"
#include "platform/image/Image.h"
#include "platform/image/PhotoImageLoader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Touch.h"

using namespace platform;

namespace {

constexpr double kFadeSeconds = 0.3;
constexpr double kSpringBackSeconds = 0.3;
constexpr double kKillZoomSeconds = 0.3;
constexpr double kBackgroundFadeSeconds = 0.4;
constexpr const char* kFileScheme = "file://";

// The path of a local file address, or nothing for any other address.
std::optional<std::string> localPath(const std::string& url) {
    if (url.rfind(kFileScheme, 0) != 0) return std::nullopt;
    return url.substr(std::char_traits<char>::length(kFileScheme));
}

Value transformValue(const AffineTransform& t) { return Value::array({t.a, t.b, t.c, t.d, t.tx, t.ty}); }

}  // namespace

// build calls shared_from_this, which works only once a shared pointer owns the page, so it can't
// be done in the constructor.
std::shared_ptr<ORVPhotoImageView> ORVPhotoImageView::initWithFrame(Rect frame) {
    auto page = std::make_shared<ORVPhotoImageView>(frame);
    page->build();
    return page;
}

ORVPhotoImageView::ORVPhotoImageView(Rect frame) : View(frame) {}

ORVPhotoImageView::~ORVPhotoImageView() {
    // shared_from_this is no longer usable during destruction, so the handle stored by build tells
    // the loader whose request to drop.
    if (photo_ && !photo_->URL().empty()) PhotoImageLoader::shared()->cancelLoad(photo_->URL(), observerSelf_);
}

void ORVPhotoImageView::build() {
    observerSelf_ = std::static_pointer_cast<ORVPhotoImageView>(shared_from_this());
    setBackgroundColor(Color::blackColor());
    // Touches stay off until setPhoto has put a picture or the placeholder on the page.
    setUserInteractionEnabled(false);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setOpaque(true);

    scrollView_ = std::make_shared<ORVPhotoScrollView>(bounds());
    scrollView_->setBackgroundColor(Color::blackColor());
    scrollView_->setOpaque(true);
    scrollView_->setDelegate(std::static_pointer_cast<ORVPhotoImageView>(shared_from_this()));
    addSubview(scrollView_);

    imageView_ = std::make_shared<ImageView>(bounds());
    imageView_->setOpaque(true);
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    // viewForZoomingInScrollView finds the picture by this tag, so no other view inside the scroll
    // view may carry it.
    imageView_->setTag(kImageViewTag);
    scrollView_->addSubview(imageView_);

    activityView_ = std::make_shared<ProgressHUD>(*this);
    activityView_->setFrame(Rect(0, 0, 130, 130));
    activityView_->setCenter({bounds().midX(), bounds().midY()});
    addSubview(activityView_);
    bringSubviewToFront(activityView_);

    rotateGesture_ = std::make_shared<RotateGesture>();
    // The page owns the recognizer, which keeps the action; a strong capture would close a circle
    // and the page would never be freed.
    std::weak_ptr<ORVPhotoImageView> weak = std::static_pointer_cast<ORVPhotoImageView>(shared_from_this());
    rotateGesture_->addTargetAction(weak, [weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->rotate(recognizer);
    });
    addGestureRecognizer(rotateGesture_);
}

void ORVPhotoImageView::postFinished(bool failed) {
    auto finished = std::make_shared<FinishedLoading>(FinishedLoading{photo_, failed});
    NotificationCenter::defaultCenter().post(kDidFinishLoadingNotification, finished);
}

// Reads small files on the spot and hands large ones to a worker. For a large file the null answer
// means "not yet": setPhoto shows the waiting state, and the result comes later through
// setupImageViewWithImage or handleFailedImage.
std::shared_ptr<Image> ORVPhotoImageView::imageOfLocalFile(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // On an error file_size answers the largest possible number, so without the error check a
    // missing file would count as large.
    bool large = !error && size >= kBackgroundDecodeBytes;
    if (large && !VersionCompare::less(DeviceInfo::current().systemVersion(), "4.0")) {
        std::weak_ptr<ORVPhotoImageView> weak = std::static_pointer_cast<ORVPhotoImageView>(shared_from_this());
        // Reading and decoding run off the main thread; the views are touched only in the block
        // posted back to the main loop. Both blocks hold the page weakly, so it may go away while
        // the work is still running.
        Workers::start([weak, path] {
            auto bytes = Files::read(path);
            auto image = bytes ? Image::fromData(*bytes) : nullptr;
            bool unreadable = !bytes;
            RunLoop::main().post([weak, image, unreadable] {
                auto self = weak.lock();
                if (!self) return;
                if (unreadable) {
                    self->handleFailedImage();
                } else {
                    self->setupImageViewWithImage(image);
                }
            });
        });
        return nullptr;
    }
    auto bytes = Files::read(path);
    return bytes ? Image::fromData(*bytes) : nullptr;
}

// A null photo or the one already shown changes nothing, so setting the same photo again neither
// restarts its load nor posts another notification.
void ORVPhotoImageView::setPhoto(const std::shared_ptr<ORVPhoto>& photo) {
    if (!photo || photo == photo_) return;
    // Must come before photo_ is replaced, because the old address is what names the load to
    // cancel.
    if (photo_ && !photo_->URL().empty()) PhotoImageLoader::shared()->cancelLoad(photo_->URL(), observerSelf_);
    photo_ = photo;

    // The cheapest source wins: an image the record already holds, then a local file, then the
    // loader. With no image and an empty address nothing is asked for.
    std::shared_ptr<Image> image;
    if (photo_->image()) {
        image = photo_->image();
    } else if (auto path = localPath(photo_->URL())) {
        image = imageOfLocalFile(*path);
    } else if (!photo_->URL().empty()) {
        // An image answered here is shown at once; otherwise the page waits for
        // photoImageLoaderDidLoad or photoImageLoaderDidFail.
        image = PhotoImageLoader::shared()->imageForURL(photo_->URL(), observerSelf_);
    }
    imageView_->setImage(image);

    if (image) {
        activityView_->hide(true);
        setUserInteractionEnabled(true);
        loading_ = false;
        postFinished(false);
    } else {
        showWaiting();
    }
    // Comes after the image is chosen, since the fit is measured from whatever imageView_ now
    // holds, the placeholder included.
    layoutScrollViewAnimated(false);
}

void ORVPhotoImageView::showWaiting() {
    loading_ = true;
    activityView_->show(true);
    // Lets a tap reach touchesEnded and toggle the bars while the photo is still loading.
    setUserInteractionEnabled(true);
    imageView_->setImage(Image::named(kPlaceholderImage));
}

// The common end of a loader reply and a background decode. The image has to be in place before
// the layout, which reads its size.
void ORVPhotoImageView::setupImageViewWithImage(const std::shared_ptr<Image>& image) {
    if (!image) return;
    loading_ = false;
    activityView_->hide(true);
    imageView_->setImage(image);
    layoutScrollViewAnimated(false);
    addAnimationForKey(fadeAnimation(), "opacity");
    setUserInteractionEnabled(true);
    postFinished(false);
}

// Marks the record itself as failed, so the failure can still be read from the photo after this
// page has moved on to another. The placeholder is fitted like any picture.
void ORVPhotoImageView::handleFailedImage() {
    imageView_->setImage(Image::named(kPlaceholderImage));
    if (photo_) photo_->setFailed(true);
    layoutScrollViewAnimated(false);
    setUserInteractionEnabled(true);
    activityView_->hide(true);
    postFinished(true);
}

void ORVPhotoImageView::photoImageLoaderDidLoad(const std::string& url, std::shared_ptr<Image> image) {
    // A page can be given another photo while a load is under way; comparing addresses drops a
    // reply meant for the earlier one.
    if (photo_ && url == photo_->URL()) setupImageViewWithImage(image);
}

void ORVPhotoImageView::photoImageLoaderDidFail(const std::string& url) {
    if (photo_ && url == photo_->URL()) handleFailedImage();
}

Rect ORVPhotoImageView::frameToFitCurrentView() const {
    Size page = frame().size;
    auto image = imageView_ ? imageView_->image() : nullptr;
    Size picture = image ? image->size() : Size{};
    // Nothing to fit: the zoom view fills the page.
    if (picture.width <= 0 || picture.height <= 0 || page.width <= 0 || page.height <= 0) {
        return Rect(0, 0, page.width, page.height);
    }
    // The larger ratio decides, so the whole picture fits. On a 320 by 480 page, a 640 by 480
    // picture gives f = max(2, 1) = 2 and lands at (0, 120) as 320 by 240. A picture smaller than
    // the page has f below 1 and is enlarged.
    double f = std::max(picture.width / page.width, picture.height / page.height);
    double w = picture.width / f, h = picture.height / f;
    return Rect((page.width - w) / 2, (page.height - h) / 2, w, h);
}

// Both steps scale by the longer side and keep the proportions. A 1000 by 500 picture first
// becomes 480 by 240; as 240 is below 320, the second step then makes it 320 by 160. A 480 by 400
// picture passes unchanged, and with no usable image the answer is 480 by 480.
Size ORVPhotoImageView::sizeForPopover() const {
    auto image = imageView_ ? imageView_->image() : nullptr;
    Size size = image ? image->size() : Size{};
    if (!(size.width > 0 && size.height > 0)) return Size{480, 480};
    auto scaledToLongerSide = [](Size s, double side) {
        double f = side / std::max(s.width, s.height);
        return Size{s.width * f, s.height * f};
    };
    if (std::max(size.width, size.height) > 480) size = scaledToLongerSide(size, 480);
    if (size.width < 320 || size.height < 320) size = scaledToLongerSide(size, 320);
    return size;
}

void ORVPhotoImageView::layoutScrollViewAnimated(bool animated) {
    if (!scrollView_) return;
    auto fit = [this] {
        scrollView_->setFrame(frameToFitCurrentView());
        scrollView_->setCenter({bounds().midX(), bounds().midY()});
        // The content is kept one point narrower than the view and no taller, so a fitted picture
        // leaves nothing to scroll.
        scrollView_->setContentSize(Size{scrollView_->bounds().width() - 1, scrollView_->bounds().height()});
        scrollView_->setContentOffset({0, 0});
        // Follows the scroll view's new frame, since the picture is to fill those bounds.
        imageView_->setFrame(scrollView_->bounds());
    };
    if (animated) {
        Animation::animateWithDurationAnimations(0.0001, fit);
    } else {
        fit();
    }
}

void ORVPhotoImageView::layoutSubviews() {
    View::layoutSubviews();
    // A zoomed page is left alone; fitting it on each layout pass would throw away the user's zoom
    // and scroll position.
    if (scrollView_ && scrollView_->zoomScale() == 1) layoutScrollViewAnimated(true);
}

// Shrinks the frames to the fitted size first and resets the zoom scale only when that animation
// has finished. If it is interrupted, the scale stays as it was.
void ORVPhotoImageView::killScrollViewZoom() {
    if (!scrollView_) return;
    std::weak_ptr<ORVPhotoImageView> weak = std::static_pointer_cast<ORVPhotoImageView>(shared_from_this());
    Animation::animateWithDurationAnimationsCompletion(
        kKillZoomSeconds,
        [this] {
            scrollView_->setFrame(frameToFitCurrentView());
            imageView_->setFrame(scrollView_->bounds());
        },
        [weak](bool finished) {
            auto self = weak.lock();
            if (!self || !finished) return;
            // The scale goes first, so that whatever it does to the picture's frame is overwritten
            // by the two lines after it.
            self->scrollView_->setZoomScale(1.0);
            self->imageView_->setFrame(self->scrollView_->bounds());
            self->layoutScrollViewAnimated(false);
        });
}

std::shared_ptr<View> ORVPhotoImageView::viewForZoomingInScrollView(ScrollView& scrollView) {
    return scrollView.viewWithTag(kImageViewTag);
}

// Lets the zoom view grow with the picture, up to the page's size. On a 320 by 480 page, a picture
// fitted at 320 by 240 and zoomed to 1.5 measures 480 by 360, so the view becomes 320 by 360 and
// its top moves from 120 to 60.
void ORVPhotoImageView::scrollViewDidEndZoomingWithViewAtScale(ScrollView&, View*, double scale) {
    if (scale <= 1) {
        layoutScrollViewAnimated(true);
        return;
    }
    Rect image = imageView_->frame();
    double w = image.maxX() > bounds().width() ? bounds().width() : image.maxX();
    double h = image.maxY() > bounds().height() ? bounds().height() : image.maxY();
    Rect old = scrollView_->frame();
    scrollView_->setFrame(Rect(bounds().width() / 2 - w / 2, bounds().height() / 2 - h / 2, w, h));
    scrollView_->setCenter({bounds().midX(), bounds().midY()});
    Rect now = scrollView_->frame();
    if (now != old) {
        // Takes the distance the frame moved off the offset, so the picture stays put on the
        // screen: when the top rises by 60, a vertical offset of 60 becomes 0. The offset is never
        // allowed below zero.
        Point offset = scrollView_->contentOffset();
        scrollView_->setContentOffset({std::max(0.0, offset.x - std::abs(now.x() - old.x())),
                                       std::max(0.0, offset.y - std::abs(now.y() - old.y()))});
    }
}

// The new orientation itself is not looked at; sizes come from bounds(), so the page must already
// have its turned size when this is called.
void ORVPhotoImageView::rotateToOrientation(InterfaceOrientation) {
    if (scrollView_->zoomScale() <= 1) {
        layoutScrollViewAnimated(false);
        return;
    }
    Rect image = imageView_->frame();
    double h = std::min(image.height() + image.x(), bounds().height());
    double w = std::min(image.width() + image.y(), bounds().width());
    scrollView_->setFrame(Rect(bounds().width() / 2 - w / 2, bounds().height() / 2 - h / 2, w, h));
}

void ORVPhotoImageView::rotate(GestureRecognizer& recognizer) {
    auto* turn = dynamic_cast<RotationGestureRecognizer*>(&recognizer);
    if (!turn) return;
    switch (turn->state()) {
        case GestureRecognizerState::Began:
            // A finished spring-back stays attached and keeps showing the upright page, which
            // would cover the transforms set below.
            removeAllAnimations();
            beginRadians_ = turn->rotation();
            setTransform(AffineTransform::rotation(beginRadians_));
            break;
        case GestureRecognizerState::Changed:
            setTransform(AffineTransform::rotation(beginRadians_ + turn->rotation()));
            break;
        // Any state other than Began and Changed, a cancelled turn included, springs the page back
        // upright.
        default: {
            auto back = LayerAnimation::animationWithKeyPath("transform");
            back->setToValue(transformValue(AffineTransform::identity()));
            back->setDuration(kSpringBackSeconds);
            // The page's real transform is still the turned one here. Holding the end value keeps
            // the page from jumping back to it before animationDidStopFinished sets the identity.
            back->setRemovedOnCompletion(false);
            back->setFillMode(FillMode::Forwards);
            back->setDelegate(std::static_pointer_cast<ORVPhotoImageView>(shared_from_this()));
            back->setValueForKey("AnimationType", kRotateAnimationType);
            addAnimationForKey(back, "RotateAnimation");
            break;
        }
    }
}

// Tells animations apart by the "AnimationType" value put on them at creation and ignores those
// without one. An unfinished one is ignored too, so a spring-back cut short by a new turn does not
// reset the transform under the user's fingers.
void ORVPhotoImageView::animationDidStopFinished(LayerAnimation& animation, bool finished) {
    const Value* type = animation.valueForKey("AnimationType");
    if (!finished || !type || !type->is_number_integer()) return;
    if (type->get<int>() == kRotateAnimationType) setTransform(AffineTransform::identity());
    if (type->get<int>() == kFadeAnimationType) resetBackgroundColors();
}

// Has no delegate and no "AnimationType", unlike the fade in fadeView, so nothing further happens
// when it ends.
std::shared_ptr<LayerAnimation> ORVPhotoImageView::fadeAnimation() {
    auto fade = LayerAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(kFadeSeconds);
    fade->setTimingFunction(MediaTimingFunction::EaseOut);
    return fade;
}

// Clears the page and up to two views above it, then fades the page's background from clear to
// black. The views above turn black again in resetBackgroundColors, once the animation reports
// that it finished.
void ORVPhotoImageView::fadeView() {
    setBackgroundColor(Color::clearColor());
    if (auto parent = superview()) {
        parent->setBackgroundColor(Color::clearColor());
        if (auto grandparent = parent->superview()) grandparent->setBackgroundColor(Color::clearColor());
    }
    auto fade = LayerAnimation::animationWithKeyPath("backgroundColor");
    fade->setFromValue(Value::array({0.0, 0.0, 0.0, 0.0}));
    fade->setToValue(Value::array({0.0, 0.0, 0.0, 1.0}));
    fade->setDuration(kBackgroundFadeSeconds);
    fade->setDelegate(std::static_pointer_cast<ORVPhotoImageView>(shared_from_this()));
    fade->setValueForKey("AnimationType", kFadeAnimationType);
    addAnimationForKey(fade, "FadeAnimation");
}

// Has to reach the same views that fadeView clears, or one of them would stay clear.
void ORVPhotoImageView::resetBackgroundColors() {
    setBackgroundColor(Color::blackColor());
    if (auto parent = superview()) {
        parent->setBackgroundColor(Color::blackColor());
        if (auto grandparent = parent->superview()) grandparent->setBackgroundColor(Color::blackColor());
    }
}

void ORVPhotoImageView::touchesEnded(const std::vector<Touch>& touches) {
    // Only the first touch is looked at, and the second tap of a double tap has a count of 2, so
    // it posts nothing. The page leaves the bars themselves to whoever listens for the
    // notification.
    if (!touches.empty() && touches.front().tapCount == 1) {
        NotificationCenter::defaultCenter().post(kToggleBarsNotification);
    }
}
