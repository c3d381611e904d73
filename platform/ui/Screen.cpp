// The main screen's size, scale and application frame.
#include "platform/ui/Screen.h"

#include "platform/ui/Application.h"

namespace platform {

namespace {
// Size and scale live in two file-wide variables; the rectangles are computed from them on each
// call, so setSize shows at the next read.
Size gSize{320, 480};
double gScale = 2;
}  // namespace

Rect Screen::bounds() { return Rect(0, 0, gSize.width, gSize.height); }

double Screen::scale() { return gScale; }

Rect Screen::applicationFrame() {
    if (Application::shared().isStatusBarHidden()) return bounds();
    // With 320 x 480 this is (0,20,320,460).
    return Rect(0, kStatusBarHeight, gSize.width, gSize.height - kStatusBarHeight);
}

void Screen::setSize(Size size, double scale) {
    gSize = size;
    if (scale > 0) gScale = scale;
}

}  // namespace platform
