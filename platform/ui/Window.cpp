// Key window, root controller and touch delivery.
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

Window::Window(Rect frame) : View(frame) { setHidden(true); }

void Window::makeKeyAndVisible() {
    bool wasHidden = isHidden();
    setHidden(false);
    makeKeyWindow();
    if (wasHidden && rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this())); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    bool visible = !isHidden();
    auto old = rootViewController_;
    if (old) {
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    auto view = rootViewController_->view();
    view->setFrame(Screen::applicationFrame());
    if (visible) rootViewController_->beginAppearanceTransition(true, false);
    addSubview(view);
    if (visible) rootViewController_->endAppearanceTransition();
}

bool Window::sendTouch(TouchPhase phase, Point location) {
    std::shared_ptr<View> target;
    if (phase == TouchPhase::Began) {
        target = hitTest(convertPointFromView(location, nullptr));
        touchView_ = target;
        lastTouch_ = location;
    } else {
        target = touchView_.lock();
    }
    if (!target) return false;
    Touch touch{phase, location, lastTouch_, target, 1};
    lastTouch_ = location;
    std::vector<Touch> touches{touch};
    switch (phase) {
        case TouchPhase::Began: target->touchesBegan(touches); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: target->touchesMoved(touches); break;
        case TouchPhase::Ended: target->touchesEnded(touches); break;
        case TouchPhase::Cancelled: target->touchesCancelled(touches); break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touchView_.reset();
    return true;
}

bool Window::tapAt(Point location) {
    if (!sendTouch(TouchPhase::Began, location)) return false;
    sendTouch(TouchPhase::Ended, location);
    return true;
}

}  // namespace platform
