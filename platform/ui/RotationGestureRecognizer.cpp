// The two-finger turn driver.
#include "platform/ui/RotationGestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

// Plays a list of total rotations through the recognizer's states. Velocity and rotation are set
// before each state change, so they already match the new state.
void RotationGestureRecognizer::turnThrough(const std::vector<double>& rotations, double secondsPerStep) {
    auto v = view();
    if (!isEnabled() || !v || rotations.empty()) return;
    setLocation(v->convertPointToView({v->bounds().midX(), v->bounds().midY()}, nullptr));
    for (size_t i = 0; i < rotations.size(); ++i) {
        // Rotations 0.1 and 0.3 at 0.05 seconds give velocities 2 and 4.
        velocity_ = secondsPerStep > 0 ? (rotations[i] - rotation_) / secondsPerStep : 0;
        rotation_ = rotations[i];
        setState(i == 0 ? GestureRecognizerState::Began : GestureRecognizerState::Changed);
    }
    setState(GestureRecognizerState::Ended);
    // Comes after Ended, which still has the last rotation.
    reset();
}

void RotationGestureRecognizer::reset() {
    GestureRecognizer::reset();
    rotation_ = 0;
    velocity_ = 0;
}

}  // namespace platform
