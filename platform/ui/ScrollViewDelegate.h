// What a scroll view tells its delegate: scrolling, the phases of a drag and of
// the deceleration after it, and zooming. Every callback is optional; the
// delegate names the view to zoom (none: the scroll view does not zoom).
#pragma once

#include <memory>

namespace platform {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset.
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // The finger lifted; `decelerate` tells whether the content moves on.
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
        (void)scrollView;
        (void)decelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }

    // The view that zooming scales, or nullptr.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    // After every change of the zoom scale.
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndZoomingWithViewAtScale(ScrollView& scrollView, View* view, double scale) {
        (void)scrollView;
        (void)view;
        (void)scale;
    }
};

}  // namespace platform
