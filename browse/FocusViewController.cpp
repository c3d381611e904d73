// The focus pager: building it, paging with wrap-around, the prefetch of the
// pictures ahead, the focus request's answers and the detail a tap opens.
#include "browse/FocusViewController.h"

#include "Service/KelvaroFocus.h"
#include "Service/KelvaroService.h"
#include "browse/SwipeView.h"
#include "core/KelvaroUtility.h"
#include "detail/MediaDetailViewController.h"
#include "platform/image/Image.h"
#include "platform/image/WebImageManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "ui/common/UINetworkDisconnectionView.h"

using namespace platform;

namespace {
constexpr double kPageWidth = 320;
// Three of these pages side by side make the pager's content of 960 by 416 points; their offsets
// are 0, 320 and 640.
constexpr double kPageHeight = 416;
const Rect kNoNetworkFrame(0, 0, 320, 400);
}  // namespace

FocusViewController::FocusViewController() : CommonViewController(kNibName) {
    // The outlets may be empty later, before loading or after viewDidUnload, so the other methods
    // test them before use.
    bindOutlet("indicator", indicator_);
    bindOutlet("banner", banner_);
    // The handler holds a bare this, so its registration must not outlive the screen: it is tied
    // to alive_ and also removed by token in the destructor.
    foregroundToken_ = NotificationCenter::defaultCenter().addObserver(
        Application::kWillEnterForegroundNotification, nullptr,
        [this](const Notification&) { reloadCurrentImage(); }, alive_);
}

FocusViewController::~FocusViewController() {
    cancelServiceRequest();
    cancelPreRequests();
    checkPreLoadTimer_.cancel();
    NotificationCenter::defaultCenter().removeObserver(foregroundToken_);
}

void FocusViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(kTitle);
}

void FocusViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    indicator_.reset();
    banner_.reset();
}

void FocusViewController::loadFousItems() {
    KelvaroService::defaultKelvaroService()->getFocusItems(sharedAs<FocusViewController>());
}

// May run again whenever a new list arrives: the old pager is taken out first so that pagers don't
// pile up, and the position goes back to item 0.
void FocusViewController::drawImages() {
    auto root = view();
    if (scrollFocusView_) scrollFocusView_->removeFromSuperview();
    scrollFocusView_ = std::make_shared<SwipeView>(Rect(0, 0, kPageWidth, kPageHeight));
    scrollFocusView_->setDelegate(sharedAs<FocusViewController>());
    scrollFocusView_->setController(sharedAs<FocusViewController>());
    scrollFocusView_->setScrollEnabled(true);
    scrollFocusView_->setShowsHorizontalScrollIndicator(false);
    scrollFocusView_->setShowsVerticalScrollIndicator(false);
    scrollFocusView_->setPagingEnabled(true);
    scrollFocusView_->setContentSize(Size{kPageWidth * 3, kPageHeight});
    root->addSubview(scrollFocusView_);
    scrollFocusView_->setBackgroundColor(Color::colorWithPatternImage(Image::named("focus_default.png")));

    // Black beyond both ends, for the bounce.
    for (double x : {-kPageWidth, kPageWidth * 3}) {
        // One black page lies at x -320 and the other at 960, just outside the 960 points of
        // content, so pulling past an end shows black instead of the background pattern.
        auto black = std::make_shared<View>(Rect(x, 0, kPageWidth, kPageHeight));
        black->setBackgroundColor(Color::blackColor());
        scrollFocusView_->addSubview(black);
    }

    leftView_ = std::make_shared<ImageView>(Rect(0, 0, kPageWidth, kPageHeight));
    middleView_ = std::make_shared<ImageView>(Rect(kPageWidth, 0, kPageWidth, kPageHeight));
    rightView_ = std::make_shared<ImageView>(Rect(kPageWidth * 2, 0, kPageWidth, kPageHeight));
    // The pager rests on the middle page, which leaves a neighbour to drag to on both sides even
    // at item 0.
    scrollFocusView_->setContentOffset({kPageWidth, 0});
    for (const auto& page : {leftView_, middleView_, rightView_}) scrollFocusView_->addSubview(page);

    currentIndex_ = 0;
    if (indicator_) indicator_->setCurrentPage(0);
    setWebImagesForViews(0);
    // The pager was added last and would cover the banner and the dots, so both are raised above
    // it again.
    if (banner_) root->bringSubviewToFront(banner_);
    if (indicator_) root->bringSubviewToFront(indicator_);
}

// Maps an index into the list, however far outside it lies. With 5 items, -1 gives -1 % 5 = -1,
// then (-1 + 5) % 5 = 4, the last item; 5 gives 0. The second step is needed because % keeps the
// sign of a negative index in C++. An empty list gives 0, which is then no valid position.
int FocusViewController::wrapped(int index) const {
    int n = static_cast<int>(focusList_.size());
    if (n == 0) return 0;
    return ((index % n) + n) % n;
}

std::string FocusViewController::pictureAt(int index) const {
    if (focusList_.empty()) return "";
    const auto& item = focusList_[wrapped(index)];
    return item ? item->picture().value_or("") : "";
}

// Neighbours wrap around, so a list of one item shows the same picture on all three pages, and
// with two items both sides show the other one. Without a pager or a list nothing is loaded and
// the timer stays as it was.
void FocusViewController::setWebImagesForViews(int index) {
    if (!middleView_ || focusList_.empty()) return;
    middleView_->setImageWithURLPlaceholderImage(pictureAt(index), nullptr);
    leftView_->setImageWithURLPlaceholderImage(pictureAt(index - 1), nullptr);
    rightView_->setImageWithURLPlaceholderImage(pictureAt(index + 1), nullptr);
    // The timer is a member of this screen, so its callback holds the screen weakly; a strong
    // pointer would keep both alive.
    std::weak_ptr<FocusViewController> weak = sharedAs<FocusViewController>();
    checkPreLoadTimer_ = RunLoop::main().every(kPreloadInterval, [weak] {
        if (auto self = weak.lock()) self->preLoadImages();
    });
}

void FocusViewController::swipeToLeft() {
    currentIndex_ = wrapped(currentIndex_ - 1);
    setWebImagesForViews(currentIndex_);
}

void FocusViewController::swipeToRigth() {
    currentIndex_ = wrapped(currentIndex_ + 1);
    setWebImagesForViews(currentIndex_);
}

// Emptying the map as well as cancelling lets a later tick start a fresh loader for the same
// index.
void FocusViewController::cancelPreRequests() {
    for (auto& [index, loader] : preRequestsDictionary_) loader->cancelCurrentImageLoad();
    preRequestsDictionary_.clear();
}

std::vector<int> FocusViewController::preRequestIndexes() const {
    std::vector<int> indexes;
    for (const auto& [index, loader] : preRequestsDictionary_) indexes.push_back(index);
    return indexes;
}

void FocusViewController::preLoadImages() {
    // The visible pictures come first.
    for (const auto& page : {leftView_, middleView_, rightView_}) {
        // A visible page still without its picture takes precedence: running prefetches are
        // dropped and this tick starts none.
        if (page && !page->image()) {
            cancelPreRequests();
            return;
        }
    }
    if (isPreRequestImagesFinished_) return;
    int n = static_cast<int>(focusList_.size());
    // Walks once round the list, starting behind the right neighbour: with 5 items and item 0
    // shown, the order is 2, 3, 4, 0, 1. The first picture not yet cached ends the tick, whether
    // its loader was just started or is still at work, so the next picture waits until this one is
    // in the cache.
    for (int step = 0; step < n; ++step) {
        int j = wrapped(currentIndex_ + 2 + step);
        std::string address = pictureAt(j);
        if (isImageOfURLExistsInCache(address)) continue;
        if (!preRequestsDictionary_.count(j)) {
            auto loader = std::make_shared<ImageView>();
            loader->setImageWithURLPlaceholderImage(address, nullptr);
            // The map keeps the loader alive while it loads and marks the index as requested, so
            // the following ticks don't ask again.
            preRequestsDictionary_[j] = loader;
        }
        return;
    }
    // Reached only when a full round found each picture in the cache; later ticks then stop before
    // the loop.
    isPreRequestImagesFinished_ = true;
}

bool FocusViewController::isImageOfURLExistsInCache(const std::string& address) const {
    return !address.empty() && WebImageManager::shared()->isCached(address);
}

void FocusViewController::reloadCurrentImage() {
    if (focusList_.empty() || !leftView_) return;
    leftView_->setImageWithURLPlaceholderImage(pictureAt(currentIndex_ - 1), nullptr);
    rightView_->setImageWithURLPlaceholderImage(pictureAt(currentIndex_ + 1), nullptr);
}

void FocusViewController::showMediaDetailViewController() {
    // The range test also covers an empty list, where index 0 is already out of range; an empty
    // slot in the list opens nothing either.
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(focusList_.size()) || !focusList_[currentIndex_]) return;
    if (auto navigation = navigationController()) {
        MediaDetailViewController::pushMediaDetail(*navigation, kTitle, std::nullopt,
                                                   focusList_[currentIndex_]->mid().value_or(""));
    }
}

void FocusViewController::scrollViewWillBeginDragging(ScrollView&) { isSwipe_ = true; }

void FocusViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    // Only a movement begun by the user's finger counts, and only in the current pager.
    if (&scrollView != scrollFocusView_.get() || !isSwipe_) return;
    double x = scrollView.contentOffset().x;
    // At 320 the pager has settled back on the middle page, so the item stays the same.
    if (x == kPageWidth) return;
    // Paging stops at 0 or 640 here: 0 means the previous item, 640 the next.
    if (x < 1) {
        swipeToLeft();
    } else {
        swipeToRigth();
    }
    isSwipe_ = false;
    // The pictures have been shifted by now, so jumping back to the middle page shows the chosen
    // item there and frees both sides for the next swipe.
    scrollView.setContentOffset({kPageWidth, 0});
    // With ten dots, item 12 lights dot 2.
    if (indicator_) indicator_->setCurrentPage(currentIndex_ % kDotCount);
}

void FocusViewController::providerWillGetFocusItems(ProviderBase&) {
    if (loadingHUD()) loadingHUD()->show(true);
}

void FocusViewController::providerDidGetFocusItems(const std::optional<FocusList>& items) {
    if (loadingHUD()) loadingHUD()->hide(true);
    if (noNetworkView_) {
        noNetworkView_->removeFromSuperview();
        noNetworkView_.reset();
        if (indicator_) indicator_->setHidden(false);
        if (banner_) banner_->setHidden(false);
    }
    // An empty answer leaves the present list and pager untouched, though the no-network view
    // above is already gone. The list must be set before drawImages, which reads it for the
    // pictures.
    if (items && !items->empty()) {
        setFocusList(*items);
        drawImages();
    }
}

void FocusViewController::providerFailGetFocusItems(const Error& error) {
    if (loadingHUD()) loadingHUD()->hide(true);
    if (banner_) banner_->setHidden(true);
    if (indicator_) indicator_->setHidden(true);
    // Repeated failures reuse the one view; a successful answer resets the pointer, so a later
    // failure builds it anew.
    if (!noNetworkView_) {
        noNetworkView_ = UINetworkDisconnectionView::initWithFrame(kNoNetworkFrame);
        view()->addSubview(noNetworkView_);
    }
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}
