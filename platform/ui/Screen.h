// The device's main screen: its bounds in points (320 x 480), its scale (2)
// and the application frame below the 20-point status bar. Read from the
// simulated device; tests may change the size.
#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

class Screen {
public:
    static constexpr double kStatusBarHeight = 20;

    static Rect bounds();
    static double scale();
    // The bounds less the status bar when the status bar is shown.
    static Rect applicationFrame();

    // Overrides the simulated screen (tests); a scale of 0 keeps the scale.
    static void setSize(Size size, double scale = 0);
};

}  // namespace platform
