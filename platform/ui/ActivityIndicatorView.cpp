// Starting and stopping the activity indicator.
#include "platform/ui/ActivityIndicatorView.h"

namespace platform {

// Tracks whether the wheel is animating and ties the view's hidden state to it. A new indicator
// starts stopped, hidden and deaf to touches.
ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    double side = style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
    setFrame(Rect(0, 0, side, side));
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating, the view stays shown and the new setting waits for stopAnimating; when
    // stopped, it applies at once.
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::dumpFields(std::vector<std::string>& fields) const {
    if (animating_) fields.push_back("animating");
    View::dumpFields(fields);
}

}  // namespace platform
