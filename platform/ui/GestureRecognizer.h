// The base of the gesture recognisers. A recogniser belongs to a view (which
// owns it) and watches the touches that begin on that view or on any view
// inside it, before the view they began on sees them. It moves through its
// states (possible, then began/changed/ended for a continuous gesture, or
// straight to recognised for a discrete one, or failed/cancelled) and sends
// its actions on every change to began, changed, recognised or cancelled.
// Targets are held weakly, as a control's are.
//
// Among the recognisers of one touch the one on the deepest view goes first.
// Once one has recognised, every other that has not yet is failed when the
// winner can prevent it and it can be prevented by the winner (both answer
// yes unless a subclass says otherwise). When the winner cancels touches in
// its view (the default), the view of the touch gets touchesCancelled instead
// of the rest of the touch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;

enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
// A discrete gesture's success is its end.
constexpr GestureRecognizerState GestureRecognizerStateRecognized = GestureRecognizerState::Ended;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer() = default;

    // Sends `action` while `target` lives.
    void addTargetAction(std::weak_ptr<const void> target, Action action);
    template <class T>
    void addTargetAction(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&)) {
        std::weak_ptr<T> weak = target;
        addTargetAction(std::weak_ptr<const void>(target), [weak, method](GestureRecognizer& r) {
            if (auto t = weak.lock()) ((*t).*method)(r);
        });
    }
    // Removes the target's actions (nullptr: all).
    void removeTarget(const void* target);

    GestureRecognizerState state() const { return state_; }
    // The view it is attached to, or nullptr.
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // Where the gesture is (its last touch), in the view's coordinates
    // (window coordinates for nullptr).
    Point locationInView(const View* view) const;

    // Prevention between recognisers of one touch (see above).
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }

    // The touches, as the window hands them on.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    // Back to possible once a gesture is over; subclasses clear their own state.
    virtual void reset();

    // A short name for the screen dump ("tap", "rotation").
    virtual std::string name() const = 0;

protected:
    // Changes the state and sends the actions where the state calls for it.
    void setState(GestureRecognizerState state);
    void setLocation(Point windowLocation) { location_ = windowLocation; }

private:
    friend class View;
    void attach(std::weak_ptr<View> view) { view_ = std::move(view); }

    struct Target {
        std::weak_ptr<const void> target;
        const void* identity;
        Action action;
    };
    std::vector<Target> targets_;
    std::weak_ptr<View> view_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    Point location_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

}  // namespace platform
