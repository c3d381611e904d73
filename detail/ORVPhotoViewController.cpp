// The photo viewer: its paging view of reused pages, the bars, the title, the
// save to the photo album and the rotation steps.
#include "detail/ORVPhotoViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/KelvaroUtility.h"
#include "detail/BackFromPhotoViewerProtocol.h"
#include "detail/ORVPhoto.h"
#include "detail/ORVPhotoCaptionView.h"
#include "detail/ORVPhotoImageView.h"
#include "detail/ORVPhotoSource.h"
#include "platform/image/Image.h"
#include "platform/image/PhotoAlbum.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

using namespace platform;

namespace {
// The platform's black translucent status bar and black bar style.
constexpr int kStatusBarBlackTranslucent = 1;
constexpr int kBarStyleBlack = 1;
}  // namespace

std::shared_ptr<ORVPhotoViewController> ORVPhotoViewController::initWithPhotoSourceAndStartWithPhotoAtIndex(
    std::shared_ptr<ORVPhotoSource> source, int index) {
    return std::make_shared<ORVPhotoViewController>(std::move(source), index);
}

// Both observers capture a bare this, so their tokens are kept for the destructor to remove. They
// are registered with a null object, and photoViewDidFinishLoading does its own filtering by
// photo.
ORVPhotoViewController::ORVPhotoViewController(std::shared_ptr<ORVPhotoSource> source, int index)
    : CommonViewController(), photoSource_(std::move(source)) {
    int count = numberOfPhotos();
    // The start index is pulled into range: 9 with four photos becomes 3. An empty source is
    // handled apart because clamp needs an upper bound that is not below the lower one.
    pageIndex_ = count > 0 ? std::clamp(index, 0, count - 1) : 0;
    setWantsFullScreenLayout(true);
    auto& centre = NotificationCenter::defaultCenter();
    observers_.push_back(centre.addObserver(
        ORVPhotoImageView::kToggleBarsNotification, nullptr, [this](const Notification&) { toggleBarsNotification(); },
        alive_));
    observers_.push_back(centre.addObserver(
        ORVPhotoImageView::kDidFinishLoadingNotification, nullptr,
        [this](const Notification& n) { photoViewDidFinishLoading(n); }, alive_));
}

ORVPhotoViewController::~ORVPhotoViewController() {
    for (auto token : observers_) NotificationCenter::defaultCenter().removeObserver(token);
}

int ORVPhotoViewController::numberOfPhotos() const { return photoSource_ ? photoSource_->numberOfPhotos() : 0; }

// Views are built when their pointers are empty, which is also the state viewDidUnload leaves
// behind, so the same code serves the first load and a reload.
void ORVPhotoViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::blackColor());
    if (!scrollView_) {
        scrollView_ = std::make_shared<ScrollView>(root->bounds());
        scrollView_->setDelegate(sharedAs<ORVPhotoViewController>());
        scrollView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight |
                                         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                         AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
        scrollView_->setMultipleTouchEnabled(true);
        scrollView_->setScrollEnabled(true);
        scrollView_->setDirectionalLockEnabled(true);
        scrollView_->setCanCancelContentTouches(true);
        scrollView_->setDelaysContentTouches(true);
        scrollView_->setClipsToBounds(true);
        scrollView_->setAlwaysBounceHorizontal(true);
        scrollView_->setBounces(true);
        scrollView_->setPagingEnabled(true);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setBackgroundColor(root->backgroundColor());
        root->addSubview(scrollView_);
    }
    if (!captionView_) {
        // The caption starts as a strip one point high at the bottom edge;
        // setupScrollViewContentSize gives it its real frame before the first page is shown.
        captionView_ = ORVPhotoCaptionView::initWithFrame(Rect(0, root->bounds().height(), root->bounds().width(), 1));
        root->addSubview(captionView_);
    }
    // There is one slot per photo, empty until a page is needed. Loading checks a page number
    // against numberOfPhotos() and then indexes this vector, so the two counts must stay equal.
    photoViews_.assign(static_cast<size_t>(numberOfPhotos()), nullptr);
}

void ORVPhotoViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    // The old styles are recorded before the lines below overwrite them, and once for the
    // controller's life. Later appearances keep that first record, which viewWillDisappear puts
    // back.
    if (!storedOldStyles_) {
        oldStatusBarSyle_ = Application::shared().statusBarStyle();
        if (bar) {
            oldNavBarTintColor_ = bar->tintColor();
            oldNavBarStyle_ = bar->barStyle();
            oldNavBarTranslucent_ = bar->isTranslucent();
        }
        storedOldStyles_ = true;
    }
    if (bar) {
        bar->setTintColor(std::nullopt);
        bar->setBarStyle(kBarStyleBlack);
        bar->setTranslucent(true);
    }
    // The order matters: the toolbar creates the button whose state the move updates, and the
    // content size must cover the page before the move scrolls to it.
    setupToolbar();
    setupScrollViewContentSize();
    moveToPhotoAtIndexAnimated(pageIndex_, false);
}

void ORVPhotoViewController::viewWillDisappear(bool animated) {
    CommonViewController::viewWillDisappear(animated);
    auto navigation = navigationController();
    if (auto bar = navigation ? navigation->navigationBar() : nullptr) {
        bar->setBarStyle(oldNavBarStyle_);
        bar->setTintColor(oldNavBarTintColor_);
        bar->setTranslucent(oldNavBarTranslucent_);
    }
    Application::shared().setStatusBarStyle(oldStatusBarSyle_);
}

// Dropping the slots releases the controller's hold on the pages. pageIndex_ is kept, so the next
// appearance returns to the same photo.
void ORVPhotoViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    photoViews_.clear();
    scrollView_.reset();
    captionView_.reset();
}

bool ORVPhotoViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return orientation != InterfaceOrientation::PortraitUpsideDown;
}

void ORVPhotoViewController::setupToolbar() {
    Application::shared().setStatusBarStyle(kStatusBarBlackTranslucent);
    // The handlers hold the controller weakly. The controller owns the save button, so a strong
    // capture in that button's handler could keep both alive.
    std::weak_ptr<ORVPhotoViewController> weak = sharedAs<ORVPhotoViewController>();
    auto back = KelvaroUtility::createDefaultNavGoBackButtonWithTitleTargetSelector(
        "返回", alive_, [weak](const std::shared_ptr<Control>& sender) {
            if (auto self = weak.lock()) self->back(sender);
        });
    navigationItem()->setLeftBarButtonItem(BarButtonItem::initWithCustomView(back));
    actionButton_ = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(
        "保存", alive_, [weak](const std::shared_ptr<Control>&) {
            if (auto self = weak.lock()) self->savePhoto();
        });
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(actionButton_));
}

// The previous controller is told the current index before the pop, while this viewer is still on
// the navigation stack. It is held weakly and is skipped if it has gone.
void ORVPhotoViewController::back(const std::shared_ptr<Control>&) {
    if (auto last = lastViewController_.lock()) last->backFromImageIndex(currentPhotoIndex());
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Rounds the scroll offset to the nearest page. With a width of 320, offset 479 gives 1 and offset
// 480 gives 2. Pulling past the left end gives a negative result, -1 at offset -200, and pulling
// past the right end can give the photo count, so callers must check the range before indexing.
int ORVPhotoViewController::centerPhotoIndex() const {
    if (!scrollView_) return 0;
    double w = scrollView_->frame().width();
    if (w <= 0) return 0;
    double x = scrollView_->contentOffset().x;
    return static_cast<int>(std::floor((x - w * 0.5) / w) + 1);
}

void ORVPhotoViewController::setupScrollViewContentSize() {
    if (!scrollView_) return;
    Size viewSize = view()->bounds().size;
    // The extra point keeps the content wider than the view even for a single photo: three pages
    // of 320 give 961.
    Size content{viewSize.width * numberOfPhotos() + 1, viewSize.height};
    if (scrollView_->contentSize() != content) scrollView_->setContentSize(content);
    // The platform has no toolbar under the viewer.
    double toolbarHeight = 0;
    if (captionView_) {
        captionView_->setFrame(Rect(0, viewSize.height - (toolbarHeight + ORVPhotoCaptionView::kHeight), viewSize.width,
                                    ORVPhotoCaptionView::kHeight));
    }
}

// The current page sits exactly on a multiple of the page width, where paging comes to rest, while
// pages on either side are pushed outwards by the gap. With width 320 and page 2 current, page 2
// is at 640, page 3 at 960 plus the gap and page 1 at 320 minus it. Frames depend on pageIndex_,
// so they must be computed again whenever it changes.
Rect ORVPhotoViewController::pageFrame(int page, Size pageSize) const {
    double d = page > pageIndex_ ? kPageGap : page < pageIndex_ ? -kPageGap : 0;
    return Rect(pageSize.width * page + d, 0, pageSize.width, pageSize.height);
}

// Fills a slot in order of preference: the page already there, a detached page from another slot,
// then a new one. Numbers outside the photos are ignored, so callers can ask for the neighbours of
// the first or last photo without checking.
void ORVPhotoViewController::loadScrollViewWithPage(int page) {
    if (!scrollView_ || page < 0 || page >= numberOfPhotos()) return;
    auto view = photoViews_[page];
    if (!view) {
        if (auto freed = dequeuePhotoView()) {
            int old = freed->tag();
            // dequeuePhotoView has just written the page's slot into its tag. Swapping with the
            // empty target slot moves the page and empties its old place, so one view never stands
            // for two photos.
            if (old >= 0 && old < static_cast<int>(photoViews_.size())) std::swap(photoViews_[old], photoViews_[page]);
            view = freed;
            photoViews_[page] = view;
        }
    }
    if (!view) {
        view = ORVPhotoImageView::initWithFrame(Rect(Point{}, scrollView_->bounds().size));
        photoViews_[page] = view;
    }
    view->setPhoto(photoSource_->photoAtIndex(page));
    if (view->superview() != scrollView_) scrollView_->addSubview(view);
    view->setFrame(pageFrame(page, scrollView_->frame().size));
}

// Keeps the page at the index and its direct neighbours, so for index 4 pages 3, 4 and 5 stay.
// Others are detached but remain in their slots, where dequeuePhotoView finds them by their
// missing superview.
void ORVPhotoViewController::enqueuePhotoViewAtIndex(int index) {
    for (int j = 0; j < static_cast<int>(photoViews_.size()); ++j) {
        auto& view = photoViews_[j];
        if (!view) continue;
        if (j > index + 1 || j < index - 1) {
            view->prepareForReusue();
            view->removeFromSuperview();
        } else {
            view->setTag(0);
        }
    }
}

// A page counts as free when it is not inside the scroll view; the tag plays no part in the
// search. It is set here to tell the caller which slot the page comes from. Null means that a new
// page has to be built.
std::shared_ptr<ORVPhotoImageView> ORVPhotoViewController::dequeuePhotoView() {
    for (int j = 0; j < static_cast<int>(photoViews_.size()); ++j) {
        auto& view = photoViews_[j];
        if (view && view->superview() != scrollView_) {
            view->setTag(j);
            return view;
        }
    }
    return nullptr;
}

// Brings a photo to the front and rebuilds the window of pages around it. An index outside the
// photos changes nothing, which is how moveForward and moveBack stop at the ends.
void ORVPhotoViewController::moveToPhotoAtIndexAnimated(int index, bool animated) {
    if (index < 0 || index >= numberOfPhotos()) return;
    // This comes first because the title, the caption and the page frames computed below all read
    // pageIndex_.
    pageIndex_ = index;
    setViewState();
    // Distant pages are detached before the loads, so that the loads can reuse them instead of
    // building new ones.
    enqueuePhotoViewAtIndex(index);
    loadScrollViewWithPage(index - 1);
    loadScrollViewWithPage(index);
    loadScrollViewWithPage(index + 1);
    if (scrollView_ && photoViews_[index]) scrollView_->scrollRectToVisibleAnimated(photoViews_[index]->frame(), animated);
    // A photo that failed to load brings the bars back, so the way out is visible.
    if (auto photo = photoSource_->photoAtIndex(index); photo && photo->didFail()) setBarsHiddenAnimated(false, true);
    // The neighbours lose their zoom, so swiping back to a photo finds it at its normal size.
    if (index + 1 < numberOfPhotos() && photoViews_[index + 1]) photoViews_[index + 1]->killScrollViewZoom();
    if (index > 0 && photoViews_[index - 1]) photoViews_[index - 1]->killScrollViewZoom();
}

void ORVPhotoViewController::moveForward(const std::shared_ptr<Control>&) {
    moveToPhotoAtIndexAnimated(pageIndex_ + 1, false);
}

void ORVPhotoViewController::moveBack(const std::shared_ptr<Control>&) { moveToPhotoAtIndexAnimated(pageIndex_ - 1, false); }

// Prepares pages while the view is still moving: from one before the current index to two after
// it, so 4 to 7 for index 5. It loads missing pages and slides the others to their new gaps, but
// detaches none; that waits for moveToPhotoAtIndexAnimated once scrolling ends.
void ORVPhotoViewController::layoutScrollViewSubviews() {
    if (!scrollView_) return;
    int i = currentPhotoIndex();
    for (int p = i - 1; p <= i + 2; ++p) {
        if (p < 0 || p >= numberOfPhotos()) continue;
        if (!photoViews_[p] || photoViews_[p]->superview() != scrollView_) loadScrollViewWithPage(p);
        auto view = photoViews_[p];
        if (!view) continue;
        Rect target = pageFrame(p, scrollView_->bounds().size);
        if (view->frame() != target) {
            Animation::animateWithDurationAnimations(kNeighbourLayoutSeconds, [view, target] { view->setFrame(target); });
        }
    }
}

void ORVPhotoViewController::setViewState() {
    int centre = centerPhotoIndex();
    // The button follows the page at the scroll position and is disabled while that page loads.
    // During a save it is left alone, as enabling it here would allow a second save.
    if (actionButton_ && !isSavingPhoto_ && centre >= 0 && centre < static_cast<int>(photoViews_.size())) {
        actionButton_->setEnabled(!photoViews_[centre] || !photoViews_[centre]->isLoading());
    }
    int count = numberOfPhotos();
    if (count > 0) {
        // The title counts from 1, so index 2 of 8 reads as photo 3 of 8. Even two ints of the
        // greatest length fit the buffer with the UTF-8 text around them.
        char title[96];
        std::snprintf(title, sizeof title, "第%i张（共%i张）", pageIndex_ + 1, count);
        setTitle(title);
    } else {
        setTitle("");
    }
    if (captionView_) {
        auto photo = photoSource_ ? photoSource_->photoAtIndex(pageIndex_) : nullptr;
        captionView_->setCaptionTextHidden(photo ? photo->caption() : "", false);
    }
}

void ORVPhotoViewController::setBarsHiddenAnimated(bool hidden, bool animated) {
    // Repeated hiding, as happens while swiping through several photos, stops here. Showing is
    // applied again even when the bars are already visible.
    if (hidden && barsHidden_) return;
    Application::shared().setStatusBarHidden(hidden);
    if (auto navigation = navigationController()) navigation->setNavigationBarHiddenAnimated(hidden, animated);
    if (captionView_) captionView_->setCaptionHidden(hidden);
    barsHidden_ = hidden;
}

void ORVPhotoViewController::toggleBarsNotification() { setBarsHiddenAnimated(!barsHidden_, true); }

// Neighbouring pages load as well and post the same notification, so a result counts only if it
// belongs to the centred photo, compared by pointer. The cast is unchecked: whoever posts this
// notification must pass a FinishedLoading object.
void ORVPhotoViewController::photoViewDidFinishLoading(const Notification& notification) {
    int centre = centerPhotoIndex();
    if (!photoSource_ || centre < 0 || centre >= numberOfPhotos()) return;
    auto finished = std::static_pointer_cast<ORVPhotoImageView::FinishedLoading>(notification.object);
    if (!finished || finished->photo != photoSource_->photoAtIndex(centre)) return;
    if (finished->failed && barsHidden_) setBarsHiddenAnimated(false, true);
    setViewState();
}

void ORVPhotoViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView != scrollView_.get()) return;
    int centre = centerPhotoIndex();
    // During a rotation the offset and page width change without a swipe, so the index is left
    // alone. A direct jump has set pageIndex_ before scrolling, so on arrival the centre equals it
    // and the bars are not hidden.
    if (centre < 0 || centre >= numberOfPhotos() || centre == pageIndex_ || rotating_) return;
    setBarsHiddenAnimated(true, true);
    pageIndex_ = centre;
    setViewState();
    // While a finger is down the layout is put off; scrollViewWillBeginDecelerating does it after
    // release.
    if (!scrollView.isTracking()) layoutScrollViewSubviews();
}

void ORVPhotoViewController::scrollViewWillBeginDecelerating(ScrollView& scrollView) {
    if (&scrollView == scrollView_.get()) layoutScrollViewSubviews();
}

// Once the view rests, moving to the centred page detaches distant pages and puts the frames in
// place, even if pageIndex_ already has that value.
void ORVPhotoViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (&scrollView != scrollView_.get()) return;
    int centre = centerPhotoIndex();
    if (centre >= 0 && centre < numberOfPhotos()) moveToPhotoAtIndexAnimated(centre, true);
}

// A drag released without momentum has no deceleration phase, so its end is handled here as the
// final stop.
void ORVPhotoViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
    if (!decelerate) scrollViewDidEndDecelerating(scrollView);
}

void ORVPhotoViewController::savePhoto() {
    if (pageIndex_ < 0 || pageIndex_ >= static_cast<int>(photoViews_.size()) || !photoViews_[pageIndex_]) return;
    // Disabling the button also marks the save as running, which keeps setViewState from enabling
    // it before the album answers.
    setActionButtonEnabled(false);
    auto image = photoViews_[pageIndex_]->imageView()->image();
    std::weak_ptr<ORVPhotoViewController> weak = sharedAs<ORVPhotoViewController>();
    PhotoAlbum::save(image, [weak](const PhotoAlbum::Result& result) {
        if (auto self = weak.lock()) self->imageSavedToPhotosAlbum(result.ok);
    });
}

// A failure frees the button at once. After a success it stays disabled until the timer removes
// the confirmation picture, so taps cannot stack a second one on top.
void ORVPhotoViewController::imageSavedToPhotosAlbum(bool ok) {
    if (!ok) {
        setActionButtonEnabled(true);
        return;
    }
    savedView_ = std::make_shared<ImageView>(Rect(0, 0, 146, 147));
    savedView_->setImage(Image::named(kSavedImage));
    resetSavedViewCenter();
    view()->addSubview(savedView_);
    std::weak_ptr<ORVPhotoViewController> weak = sharedAs<ORVPhotoViewController>();
    hideSavedViewTimer_ = RunLoop::main().after(kSavedViewSeconds, [weak] {
        if (auto self = weak.lock()) self->hideTheSavedView();
    });
}

// The saving flag is always the opposite of the button's state set here, so calling this with
// false starts the saving state and with true ends it.
void ORVPhotoViewController::setActionButtonEnabled(bool enabled) {
    if (actionButton_) actionButton_->setEnabled(enabled);
    isSavingPhoto_ = !enabled;
}

void ORVPhotoViewController::resetSavedViewCenter() {
    if (savedView_) savedView_->setCenter({view()->bounds().midX(), view()->bounds().midY()});
}

void ORVPhotoViewController::hideTheSavedView() {
    setActionButtonEnabled(true);
    if (savedView_) savedView_->removeFromSuperview();
    savedView_.reset();
}

// Starts the rotation: rotating_ stops scroll callbacks from changing the index, and the pages
// beside the current one are hidden so they do not show while it turns.
void ORVPhotoViewController::willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double) {
    rotating_ = true;
    if (isLandscape(orientation) && scrollView_) {
        Rect screen = Screen::bounds();
        // The screen's height serves as the page width here: three photos on a 320 x 480 screen
        // give 1440 x 320. The final size is set in didRotateFromInterfaceOrientation.
        scrollView_->setContentSize(Size{screen.height() * numberOfPhotos(), screen.width()});
    }
    for (int j = 0; j < static_cast<int>(photoViews_.size()); ++j) {
        if (photoViews_[j] && j != pageIndex_) photoViews_[j]->setHidden(true);
    }
}

// Hidden pages are turned too, so they already suit the new orientation when they are shown again.
void ORVPhotoViewController::willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation orientation, double) {
    for (const auto& page : photoViews_) {
        if (page) page->rotateToOrientation(orientation);
    }
}

// Ends the rotation. The content size is taken from the new bounds first, then the move recomputes
// the page frames for the new width and scrolls to the page that was current before the turn.
void ORVPhotoViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) {
    setupScrollViewContentSize();
    moveToPhotoAtIndexAnimated(pageIndex_, false);
    if (scrollView_ && photoViews_.size() > static_cast<size_t>(pageIndex_) && photoViews_[pageIndex_]) {
        scrollView_->scrollRectToVisibleAnimated(photoViews_[pageIndex_]->frame(), true);
    }
    for (const auto& page : photoViews_) {
        if (page) page->setHidden(false);
    }
    // Cleared after the resizing and scrolling above, so that scroll callbacks they cause cannot
    // pick a wrong page.
    rotating_ = false;
    // A confirmation picture still on screen was centred for the old bounds and has to be moved.
    if (isSavingPhoto_) resetSavedViewCenter();
}
