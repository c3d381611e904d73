// The application's window: the root of the views on the screen. It holds its
// root view controller (whose view fills the application frame), becomes the
// key window, and delivers touches: a touch goes to the view it began on (the
// hit test at that point) until it ends.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {

class ViewController;

class Window : public View {
public:
    // A window starts hidden; makeKeyAndVisible shows it.
    explicit Window(Rect frame);

    // Shows the window and makes it the application's key window; the root
    // controller's screen appears.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    // Puts the controller's view in the window, filling the application frame.
    // On a visible window the old root disappears and the new one appears.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Touch delivery in window coordinates. Began hit-tests the point and
    // answers whether a view took the touch; the other phases go to the view
    // the touch began on. tapAt is a began and an ended at the same point.
    bool sendTouch(TouchPhase phase, Point location);
    bool tapAt(Point location);
    // The view of the touch in progress, if any.
    std::shared_ptr<View> touchedView() const { return touchView_.lock(); }

    std::string kind() const override { return "Window"; }

private:
    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> touchView_;
    Point lastTouch_;
};

}  // namespace platform
