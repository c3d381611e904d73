// Target-action dispatch and touch tracking of controls.
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

// Turns touches into control events and hands them to the registered actions. The touch handlers
// update the highlight and pass one mask of event bits to sendActionsForControlEvents, which calls
// the matching targets in the order they were added. Moves also compare the finger's place with
// trackingInside_ to notice a crossing of the edge. A disabled control's handlers return early,
// but a direct call to sendActionsForControlEvents still sends. The control must be owned by a
// shared_ptr, because sending takes one to itself.
Control::Control(Rect frame) : View(frame) {}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::addTargetActionForControlEvents(std::weak_ptr<const void> target, Action action, unsigned events) {
    if (!action || events == 0) return;
    // The plain address is kept for removeTargetForControlEvents, which can then still match an
    // entry whose target has died and whose weak pointer no longer yields an address.
    const void* identity = target.lock().get();
    targets_.push_back({std::move(target), identity, std::move(action), events});
}

void Control::removeTargetForControlEvents(const void* target, unsigned events) {
    for (auto& t : targets_) {
        // Only the given bits go: an entry for TouchDown and TouchCancel (0x101) that loses
        // TouchCancel (0x100) stays with 0x001.
        if (!target || t.identity == target) t.events &= ~events;
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (const auto& t : targets_) {
        if (!t.target.expired()) all |= t.events;
    }
    return all;
}

void Control::sendActionsForControlEvents(unsigned events) {
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    // A copy: an action may add or remove targets, or drop the control.
    auto targets = targets_;
    for (const auto& t : targets) {
        if (!(t.events & events)) continue;
        // The lock holds the target through its action. It is taken entry by entry because an
        // earlier action may have released a later target.
        auto alive = t.target.lock();
        if (!alive) continue;
        t.action(self);
    }
}

bool Control::touchInside(const Touch& touch) const {
    return pointInside(touch.locationInView(this));
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
    if (!enabled_ || touches.empty()) return;
    trackingInside_ = true;
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (touches.front().tapCount > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
    if (!enabled_ || touches.empty()) return;
    bool inside = touchInside(touches.front());
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // A crossing adds to the drag event instead of replacing it: leaving sends DragOutside and
    // DragExit in one mask, so an action registered for both runs once.
    if (inside != trackingInside_) events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    trackingInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
    if (!enabled_ || touches.empty()) return;
    bool inside = touchInside(touches.front());
    setHighlighted(false);
    if (inside) didTapInside(touches.front());
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const std::vector<Touch>& touches) {
    (void)touches;
    if (!enabled_) return;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

void Control::dumpFields(std::vector<std::string>& fields) const {
    View::dumpFields(fields);
    if (selected_) fields.push_back("selected");
    if (highlighted_) fields.push_back("highlighted");
    if (!enabled_) fields.push_back("disabled");
}

}  // namespace platform
