// Recognising taps by their count and their stillness.
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace platform {

// Judges a tap from where the finger went down, how far it is from there now, and the tap count at
// the lift. Each handler calls the base class first, then may set the state.
void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (static_cast<int>(touches.size()) != touchesRequired_) return setState(GestureRecognizerState::Failed);
    start_ = touches.front().windowLocation;
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesMoved(touches);
    if (touches.empty()) return;
    Point p = touches.front().windowLocation;
    // The distance is a straight line from the start, not the path travelled: 6 points across and
    // 8 down make exactly 10, which still passes.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesEnded(touches);
    if (touches.empty()) return;
    Point p = touches.front().windowLocation;
    bool still = std::hypot(p.x - start_.x, p.y - start_.y) <= kAllowableMovement;
    // With two taps required, the first lift has count 1 and changes no state here; the second has
    // count 2 and is recognised.
    if (still && touches.front().tapCount == tapsRequired_) return setState(GestureRecognizerStateRecognized);
    // Fewer taps than required: the next tap may still complete the gesture.
    if (!still || touches.front().tapCount > tapsRequired_) setState(GestureRecognizerState::Failed);
}

}  // namespace platform
