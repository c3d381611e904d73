// The base of the controls (buttons, switches, page controls): enabled,
// selected and highlighted states, and targets with actions per control event.
// A target is held weakly: once it is gone its actions are not sent. Touch
// tracking follows the platform: a touch down highlights the control and sends
// TouchDown; moving sends DragInside/DragOutside (DragEnter/DragExit on
// crossing the edge) with the highlight following the finger; lifting sends
// TouchUpInside or TouchUpOutside; a cancelled touch sends TouchCancel. A
// disabled control takes touches but sends nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// Control events, as the platform numbers them.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventAllTouchEvents = 0x0FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// Control states, as the platform numbers them; combinations are bit sets.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

class Control : public View {
public:
    using Action = std::function<void(const std::shared_ptr<Control>& sender)>;

    explicit Control(Rect frame = {});

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The state bits: highlighted, disabled, selected.
    unsigned state() const;

    // Sends `action` for the events while `target` lives. Any object may be
    // the target; the action usually calls a member of it.
    void addTargetActionForControlEvents(std::weak_ptr<const void> target, Action action, unsigned events);
    // Convenience for a member of the target: method(sender).
    template <class T>
    void addTargetActionForControlEvents(const std::shared_ptr<T>& target,
                                         void (T::*method)(const std::shared_ptr<Control>&), unsigned events) {
        std::weak_ptr<T> weak = target;
        addTargetActionForControlEvents(
            std::weak_ptr<const void>(target),
            [weak, method](const std::shared_ptr<Control>& sender) {
                if (auto t = weak.lock()) ((*t).*method)(sender);
            },
            events);
    }
    // Removes the target's actions for those events (nullptr target: all).
    void removeTargetForControlEvents(const void* target, unsigned events);
    // The events some living target listens to.
    unsigned allControlEvents() const;
    // Sends the actions registered for any of the events, as a touch would.
    void sendActionsForControlEvents(unsigned events);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    // Hooks for subclasses that react to a completed tap (a switch toggles, a
    // page control moves) before the actions go out.
    virtual void didTapInside(const Touch& touch) { (void)touch; }

private:
    struct Target {
        std::weak_ptr<const void> target;
        const void* identity;
        Action action;
        unsigned events;
    };
    bool touchInside(const Touch& touch) const;

    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool trackingInside_ = false;
};

}  // namespace platform
