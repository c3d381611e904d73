// One finger on the screen, as the window hands it to the view it began on:
// its phase, where it is in window coordinates (and where it was before), the
// view it belongs to and how many quick taps it is part of.
#pragma once

#include <memory>

#include "platform/foundation/Geometry.h"

namespace platform {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point windowLocation;
    Point previousWindowLocation;
    std::weak_ptr<View> view;
    int tapCount = 1;

    // The location in the coordinates of `in` (window coordinates for nullptr).
    Point locationInView(const View* in) const;
    Point previousLocationInView(const View* in) const;
};

}  // namespace platform
