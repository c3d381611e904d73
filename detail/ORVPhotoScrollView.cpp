// The zoom view's look and its taps.
#include "detail/ORVPhotoScrollView.h"

#include <algorithm>

#include "detail/ORVPhotoImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Touch.h"

using namespace platform;

// Sets up a zoom view limited to 1x to 3x and turns finished touches into viewer actions. A single
// tap waits on a timer before its notification goes out, so a second tap can still withdraw it. A
// double tap computes a smaller rectangle around the finger and zooms to it, or asks the enclosing
// page to reset a zoom that is already in place.
ORVPhotoScrollView::ORVPhotoScrollView(Rect frame) : ScrollView(frame) {
    setScrollEnabled(true);
    setPagingEnabled(false);
    setClipsToBounds(false);
    setMinimumZoomScale(1.0);
    setMaximumZoomScale(3.0);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAlwaysBounceHorizontal(false);
    setAlwaysBounceVertical(false);
    setBouncesZoom(true);
    setBounces(true);
    setScrollsToTop(false);
    setBackgroundColor(Color::blackColor());
    setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin |
                        AutoresizingFlexibleBottomMargin);
    setDecelerationRate(kDecelerationRateFast);
}

void ORVPhotoScrollView::toggleBars() {
    NotificationCenter::defaultCenter().post(ORVPhotoImageView::kToggleBarsNotification);
}

void ORVPhotoScrollView::touchesEnded(const std::vector<Touch>& touches) {
    ScrollView::touchesEnded(touches);
    if (touches.empty()) return;
    const Touch& touch = touches.front();
    if (touch.tapCount == 1) {
        pendingToggle_ = RunLoop::main().after(kToggleDelay, [] { toggleBars(); });
    } else if (touch.tapCount == 2) {
        // The first tap of the pair has already started the timer; without the cancel, zooming
        // would also toggle the bars.
        pendingToggle_.cancel();
        zoomRectWithCenter(touch.locationInView(this));
    }
}

void ORVPhotoScrollView::zoomRectWithCenter(Point center) {
    if (zoomScale() > 1) {
        if (auto page = std::dynamic_pointer_cast<ORVPhotoImageView>(superview())) page->killScrollViewZoom();
        return;
    }
    // In a 320 x 480 view the rectangle is 128 x 192. A tap at (160, 240) puts its origin at (96,
    // 144), while a tap near the left or top edge is held at 0.
    Rect f = frame();
    double rw = f.width() / kDoubleTapZoomDivisor, rh = f.height() / kDoubleTapZoomDivisor;
    double x = std::max(0.0, center.x - rw / 2), y = std::max(0.0, center.y - rh / 2);
    // Taps in the margins beside a fitted photo lean the rectangle inwards.
    double mx = f.x(), my = f.y(), fw = f.width(), fh = f.height();
    if (mx > 0 && (center.x < mx || center.x > fw - mx)) {
        x = center.x < fw / 2 ? x + mx / kDoubleTapZoomDivisor : x - (mx / kDoubleTapZoomDivisor + rw);
    }
    if (my > 0 && (center.y < my || center.y > fh - my)) {
        y = center.y < fh / 2 ? y + my / kDoubleTapZoomDivisor : y - (my / kDoubleTapZoomDivisor + rh);
    }
    zoomToRectAnimated(Rect(x, y, rw, rh), true);
}
