// Content offset and insets, paging, zooming and the drag and pinch drivers of
// the scroll view.
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace platform {

namespace {

// How many touch moves a drag is delivered in, and zoom steps a pinch.
constexpr int kDragSteps = 4;
constexpr int kPinchSteps = 3;

std::string pointText(Point p) { return "(" + value::formatFloat(p.x) + "," + value::formatFloat(p.y) + ")"; }

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {}

// The offset is left alone even when the content shrinks below it. A caller that needs it in range
// clamps it after this call, as applyZoom does.
void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
    // An unchanged offset ends here, so the delegate hears only of real moves, and a delegate that
    // sets the same offset again from its callback does not recurse.
    if (offset == contentOffset()) return;
    setBounds(Rect(offset, bounds().size));
    setNeedsLayout();
    // Told last, when the bounds already hold the new offset, so the delegate reads the current
    // position.
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffsetAnimated(Point offset, bool animated) {
    (void)animated;
    setContentOffset(offset);
}

// A top inset of 20 gives a minimum y of -20: at rest, the content begins 20 points below the
// view's top edge.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 wide in a view 320 wide, without insets, ends at x = 680. Content smaller than the
// view would give a maximum below the minimum; it is raised to the minimum, which leaves a single
// resting place and keeps the bounds that clamp passes to std::clamp in order.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(min.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clamp(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return maximumContentOffset().x > minimumContentOffset().x || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::scrollsVertically() const {
    return maximumContentOffset().y > minimumContentOffset().y || (bounces_ && alwaysBounceVertical_);
}

// Each axis moves by itself, and only when an edge is out of sight. With x from 0 to 320 visible,
// a rectangle from 300 to 400 moves the offset to 80. One larger than the visible area is aligned
// at its left or top edge.
void ScrollView::scrollRectToVisibleAnimated(const Rect& rect, bool animated) {
    Rect visible = bounds();
    Point target = visible.origin;
    if (rect.minX() < visible.minX() || rect.width() > visible.width()) {
        target.x = rect.minX();
    } else if (rect.maxX() > visible.maxX()) {
        target.x = rect.maxX() - visible.width();
    }
    if (rect.minY() < visible.minY() || rect.height() > visible.height()) {
        target.y = rect.minY();
    } else if (rect.maxY() > visible.maxY()) {
        target.y = rect.maxY() - visible.height();
    }
    setContentOffsetAnimated(clamp(target), animated);
}

Point ScrollView::restingOffset(Point start, Point translation, bool flick) const {
    Point now = contentOffset();
    // Without paging a flick adds the drag's distance once more: dragged from 0 by -100, the
    // offset is 100 now and rests at 200, if the content reaches that far.
    if (!pagingEnabled_) return clamp(flick ? Point{now.x - translation.x, now.y - translation.y} : now);
    Point max = maximumContentOffset();
    auto page = [&](double startOffset, double nowOffset, double moved, double pageSize, double maxOffset) {
        if (pageSize <= 0) return nowOffset;
        // Only whole pages count: a maximum of 700 with pages of 320 gives 2 as the last index.
        // The small addend keeps a quotient that rounding left just under a whole number from
        // losing its page.
        double last = std::floor(maxOffset / pageSize + 1e-9);
        double index = std::round(nowOffset / pageSize);
        // A flick counts from the page where the drag began, not from the nearest one now: from
        // 320 with pages of 320, a movement of -50 leads to index 2, offset 640. An axis that did
        // not move keeps its nearest page.
        if (flick && moved != 0) index = std::round(startOffset / pageSize) + (moved < 0 ? 1 : -1);
        return std::clamp(index, 0.0, std::max(0.0, last)) * pageSize;
    };
    return clamp({page(start.x, now.x, translation.x, bounds().width(), max.x),
                  page(start.y, now.y, translation.y, bounds().height(), max.y)});
}

bool ScrollView::dragBy(double dx, double dy, bool flick) {
    if (!scrollEnabled_) return false;
    // Holds the view through the callbacks below, which may drop its last other owner. The view
    // must already be owned by a shared_ptr.
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    if (!scrollsHorizontally()) dx = 0;
    if (!scrollsVertically()) dy = 0;
    // Zeroes the smaller movement; a tie stays horizontal. It has to follow the two checks above:
    // in a view that scrolls only vertically, a drag of (50, 20) would otherwise lose its vertical
    // part here and then its horizontal part too.
    if (directionalLock_) (std::fabs(dx) >= std::fabs(dy) ? dy : dx) = 0;
    Point start = contentOffset();
    // Worked out once, before the offset changes, because the middle of the bounds slides along
    // with the content.
    Point finger = convertPointToView({bounds().midX(), bounds().midY()}, nullptr);
    Point last = finger;
    auto touch = [&](TouchPhase phase, Point at) {
        std::vector<Touch> touches{Touch{phase, at, last, self, 1}};
        last = at;
        return touches;
    };
    tracking_ = true;
    touchesBegan(touch(TouchPhase::Began, finger));
    for (int i = 1; i <= kDragSteps; ++i) {
        double f = static_cast<double>(i) / kDragSteps;
        if (i == 1) {
            dragging_ = true;
            if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        }
        // Counted from the start, not from the current offset, so steps do not add up errors: a dy
        // of -100 from 0 gives 25, 50, 75 and 100. An offset the delegate sets in between is
        // replaced by the next step.
        Point target{start.x - dx * f, start.y - dy * f};
        if (!bounces_) target = clamp(target);
        touchesMoved(touch(TouchPhase::Moved, {finger.x + dx * f, finger.y + dy * f}));
        setContentOffset(target);
        // Layout runs at every step, so it sees the offsets on the way and not just the last one.
        layoutIfNeeded();
    }
    touchesEnded(touch(TouchPhase::Ended, last));
    // Both flags are cleared before the delegate hears of the end, so it finds the drag finished.
    tracking_ = false;
    dragging_ = false;
    Point translation{dx, dy};
    // True after a flick with room left, an overshoot, or a stop between pages; a plain drag that
    // ends within the limits already rests.
    bool decelerate = restingOffset(start, translation, flick) != contentOffset();
    if (auto d = delegate()) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
    if (decelerate) {
        decelerating_ = true;
        if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
        // The task holds the view weakly: a view released before the main loop runs it is simply
        // not settled. Until then isDecelerating stays true, although dragBy has returned.
        std::weak_ptr<ScrollView> weak = self;
        RunLoop::main().post([weak, start, translation, flick] {
            if (auto view = weak.lock()) view->settle(start, translation, flick);
        });
    }
    return true;
}

void ScrollView::settle(Point start, Point translation, bool flick) {
    // The resting place is worked out again: the delegate may have changed the
    // insets when the finger lifted.
    Point from = contentOffset();
    Point to = restingOffset(start, translation, flick);
    // One stop halfway gives the delegate and the layout an intermediate offset: from 100 to 200
    // by way of 150. If the place is already reached, neither call reports a scroll, but the end
    // of the deceleration is still told.
    setContentOffset({(from.x + to.x) / 2, (from.y + to.y) / 2});
    layoutIfNeeded();
    setContentOffset(to);
    layoutIfNeeded();
    decelerating_ = false;
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::applyZoom(double scale, const std::shared_ptr<View>& zoomView) {
    // The content point in the middle of the visible area stays there.
    double old = zoomScale_ > 0 ? zoomScale_ : 1;
    // In a 320 by 480 view at offset 0, going from scale 1 to 2, the anchor is (160, 240) in
    // unscaled content, and the new offset is 160 * 2 - 160 = 160 across and 240 down.
    Size half{bounds().width() / 2, bounds().height() / 2};
    Point anchor{(contentOffset().x + half.width) / old, (contentOffset().y + half.height) / old};
    Size size = zoomView->bounds().size;
    zoomView->setTransform(AffineTransform::scale(scale, scale));
    // The transform scales about the centre, so a centre at half the scaled size puts the frame's
    // corner at (0, 0).
    zoomView->setCenter({size.width * scale / 2, size.height * scale / 2});
    zoomScale_ = scale;
    // Must come before the offset, since clamp measures against the content size.
    setContentSize({size.width * scale, size.height * scale});
    setContentOffset(clamp({anchor.x * scale - half.width, anchor.y * scale - half.height}));
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScaleAnimated(double scale, bool animated) {
    (void)animated;
    auto d = delegate();
    auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView || !std::isfinite(scale)) return;
    // The upper limit is raised to the lower one when set below it, as std::clamp needs ordered
    // limits; the minimum then wins.
    applyZoom(std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_)), zoomView);
}

void ScrollView::zoomToRectAnimated(const Rect& rect, bool animated) {
    (void)animated;
    auto d = delegate();
    auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView || rect.width() <= 0 || rect.height() <= 0) return;
    // The smaller ratio lets the whole rectangle fit: 160 by 160 in a 320 by 480 view gives 2, not
    // 3.
    double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    applyZoom(scale, zoomView);
    // applyZoom kept the old middle in place; this second move centres the rectangle instead.
    setContentOffset(clamp({rect.midX() * scale - bounds().width() / 2, rect.midY() * scale - bounds().height() / 2}));
}

bool ScrollView::pinchToScale(double scale) {
    auto d = delegate();
    auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView || !std::isfinite(scale) || scale <= 0) return false;
    double low = minimumZoomScale_, high = std::max(minimumZoomScale_, maximumZoomScale_);
    double from = zoomScale_;
    zooming_ = true;
    for (int i = 1; i <= kPinchSteps; ++i) {
        // Even steps from the current scale: 1 to 4 passes 2, 3 and 4. With a maximum of 3 and
        // bouncing on, the zoom reaches 4 and then returns to 3 below.
        double s = from + (scale - from) * i / kPinchSteps;
        applyZoom(bouncesZoom_ ? s : std::clamp(s, low, high), zoomView);
        layoutIfNeeded();
    }
    zooming_ = false;
    // Springs back within the limits.
    double resting = std::clamp(scale, low, high);
    if (resting != zoomScale_) applyZoom(resting, zoomView);
    // The delegate is fetched again because the zoom callbacks may have replaced or released it.
    if ((d = delegate())) d->scrollViewDidEndZoomingWithViewAtScale(*this, zoomView.get(), zoomScale_);
    return true;
}

void ScrollView::touchesEnded(const std::vector<Touch>& touches) { (void)touches; }

void ScrollView::dumpFields(std::vector<std::string>& fields) const {
    fields.push_back("content=" + value::formatFloat(contentSize_.width) + "x" + value::formatFloat(contentSize_.height));
    if (contentOffset() != Point{}) fields.push_back("offset=" + pointText(contentOffset()));
    View::dumpFields(fields);
    if (pagingEnabled_) fields.push_back("paging");
    if (!scrollEnabled_) fields.push_back("scroll-disabled");
    if (zoomScale_ != 1) fields.push_back("zoom=" + value::formatFloat(zoomScale_));
    if (dragging_) fields.push_back("dragging");
    if (decelerating_) fields.push_back("decelerating");
}

}  // namespace platform
