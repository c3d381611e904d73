// A discrete gesture: a finger put down and lifted without moving more than
// kAllowableMovement points, recognised when the touch's tap count equals the
// taps required (so a double tap is tap 1 then tap 2 of the same place, and a
// one-tap recogniser does not fire for the second of them). Gestures of more
// fingers than one are not delivered by this platform's single-touch window.
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

    std::string name() const override { return "tap"; }

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    Point start_;
};

}  // namespace platform
