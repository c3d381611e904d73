// A view whose bounds slide over a larger content: the content offset is the
// bounds' origin, so subviews are placed in content coordinates and move with
// the content. An offset set from code is taken as it is (not clamped); drags,
// paging and zooming keep it within the content (plus the insets), except that
// a bouncing drag may overshoot until the finger lifts.
//
// Zooming scales the delegate's view for zooming with a scale transform; that
// view's frame then starts at (0, 0) and is its bounds times the scale, and the
// content size follows the frame.
//
// Headless drivers stand in for the finger: dragBy moves the content as a drag
// of the given distance does (touches to the scroll view itself, the drag
// callbacks, paging snaps to whole pages, then the deceleration, which runs as
// a posted task on the main loop); pinchToScale zooms as a pinch does. A
// finished touch is not passed up the responder chain.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

class ScrollView : public View {
public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;

    explicit ScrollView(Rect frame = {});

    // --- content
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Moves the content (didScroll when it changed). Animated or not, the
    // offset is in place when the call returns.
    void setContentOffset(Point offset);
    void setContentOffsetAnimated(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
    // The smallest and largest offsets a drag rests at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls as little as needed for the rectangle (content coordinates) to
    // be visible, within the content.
    void scrollRectToVisibleAnimated(const Rect& rect, bool animated);

    // --- behaviour
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool can) { canCancelContentTouches_ = can; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    // --- the state of a drag
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // --- zoom
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    double zoomScale() const { return zoomScale_; }
    bool isZooming() const { return zooming_; }
    // Within the limits, about the middle of the visible area (didZoom).
    void setZoomScale(double scale) { setZoomScaleAnimated(scale, false); }
    void setZoomScaleAnimated(double scale, bool animated);
    // Zooms so that the rectangle (in the zoom view's own coordinates) fills
    // the bounds as far as the limits allow, centred where the content allows.
    void zoomToRectAnimated(const Rect& rect, bool animated);

    // --- delegate (not owned)
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- drivers
    // A finger put down in the middle of the view, moved by (dx, dy) (the
    // content follows it, so the offset goes the other way) and lifted. A
    // flick lifts it while moving: paging goes one page on in the drag's
    // direction, otherwise the content glides on by the same distance.
    // Answers false (and does nothing) when scrolling is off.
    bool dragBy(double dx, double dy, bool flick = false);
    // Two fingers spreading to `scale` and lifting: the scale may pass the
    // limits while zooming bounces, then settles within them; didEndZooming.
    // Answers false when the delegate names no view for zooming.
    bool pinchToScale(double scale);

    // A finished touch stops here.
    void touchesEnded(const std::vector<Touch>& touches) override;

    std::string kind() const override { return "ScrollView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    // Where the content comes to rest after a drag from `start` by
    // `translation` (the content's movement) was released.
    Point restingOffset(Point start, Point translation, bool flick) const;
    Point clamp(Point offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    void applyZoom(double scale, const std::shared_ptr<View>& zoomView);
    void settle(Point start, Point translation, bool flick);

    Size contentSize_;
    EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    double decelerationRate_ = kDecelerationRateNormal;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceHorizontal_ = false;
    bool alwaysBounceVertical_ = false;
    bool directionalLock_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    bool bouncesZoom_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
};

}  // namespace platform
