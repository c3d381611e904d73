// State changes and action dispatch of the gesture recognisers.
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace platform {

// Keeps a recogniser's targets, its last touch location and its state, and sends actions when the
// state changes. The base touch handlers only record the location; moving to another state is left
// to subclasses through setState, except for cancellation. reset writes the state directly, so
// going back to possible sends nothing.
void GestureRecognizer::addTargetAction(std::weak_ptr<const void> target, Action action) {
    if (!action) return;
    const void* identity = target.lock().get();
    targets_.push_back({std::move(target), identity, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) { return !target || t.identity == target; }),
                   targets_.end());
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

void GestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    if (!touches.empty()) location_ = touches.front().windowLocation;
}

void GestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    if (!touches.empty()) location_ = touches.front().windowLocation;
}

void GestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    if (!touches.empty()) location_ = touches.front().windowLocation;
}

void GestureRecognizer::touchesCancelled(const std::vector<Touch>& touches) {
    (void)touches;
    // Only a gesture under way becomes cancelled, which sends its actions. From any other state it
    // fails, and setState returns before sending for that.
    bool inProgress = state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed;
    setState(inProgress ? GestureRecognizerState::Cancelled : GestureRecognizerState::Failed);
}

void GestureRecognizer::reset() { state_ = GestureRecognizerState::Possible; }

void GestureRecognizer::setState(GestureRecognizerState state) {
    state_ = state;
    if (state == GestureRecognizerState::Possible || state == GestureRecognizerState::Failed) return;
    auto keep = weak_from_this().lock();  // an action may detach the recogniser
    // The loop runs over a copy because an action may add or remove targets, which would
    // invalidate iterators into targets_. A target removed meanwhile is still called in this round
    // if it lives.
    auto targets = targets_;
    for (const auto& t : targets) {
        if (auto alive = t.target.lock()) t.action(*this);
    }
}

}  // namespace platform
