// ORVPhotoScrollView: the zoom view of a photo page (1x to 3x, bouncing). A
// single tap asks the viewer to toggle its bars 0.2 s later; a double tap
// cancels that and zooms in around the tap, or back out when zoomed.
#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

class ORVPhotoScrollView : public platform::ScrollView {
public:
    static constexpr double kToggleDelay = 0.2;
    // A double tap zooms to a rectangle this many times smaller than the view.
    static constexpr double kDoubleTapZoomDivisor = 2.5;

    explicit ORVPhotoScrollView(platform::Rect frame);

    void touchesEnded(const std::vector<platform::Touch>& touches) override;
    // Posts the viewer's bar toggle.
    static void toggleBars();
    // Zooms in around the point (in the zoom view), or resets the zoom when zoomed.
    void zoomRectWithCenter(platform::Point center);

private:
    platform::Timer pendingToggle_;
};
