// A continuous gesture: two fingers turning on the view. The rotation is in
// radians since the gesture began (clockwise positive). The platform's window
// delivers single touches only, so a turn is driven by turnThrough, standing
// in for the two fingers: began at the first rotation, changed for each one
// after it, ended when the fingers lift, then back to possible.
#pragma once

#include <vector>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class RotationGestureRecognizer : public GestureRecognizer {
public:
    double rotation() const { return rotation_; }
    void setRotation(double radians) { rotation_ = radians; }
    // Radians per second of the last change.
    double velocity() const { return velocity_; }

    // The driver (see above). Does nothing while disabled, without a view or
    // without rotations.
    void turnThrough(const std::vector<double>& rotations, double secondsPerStep = 0.05);

    void reset() override;
    std::string name() const override { return "rotation"; }

private:
    double rotation_ = 0;
    double velocity_ = 0;
};

}  // namespace platform
