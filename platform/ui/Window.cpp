// Key window, root controller and touch delivery.
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

// Shows one root controller's view, turns it with the device and routes touches. A window starts
// hidden, and the root's appearance callbacks are sent when the window is first shown or, if it is
// already visible, when the root is set. Rotation is decided by the topmost presented screen and
// ends later through a timer. A touch picks its view and gesture recognisers when it begins and
// keeps them until it ends; sendTouch feeds the recognisers first, and the view gets the touch
// unless one of them has claimed it.
Window::Window(Rect frame) : View(frame) { setHidden(true); }

void Window::makeKeyAndVisible() {
    bool wasHidden = isHidden();
    setHidden(false);
    // Done before the appearance callbacks, so a screen that asks for the key window from them
    // finds this one.
    makeKeyWindow();
    // Only a change from hidden to shown counts as an appearance; calling this on a visible window
    // just makes it key.
    if (wasHidden && rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this())); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

// The old screen is taken down completely before the new one's view is loaded. Null leaves the
// window without a root, and setting the same controller again does nothing.
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    bool visible = !isHidden();
    auto old = rootViewController_;
    if (old) {
        if (visible) old->beginAppearanceTransition(false, false);
        // view() would load a view that was never needed, only to remove it.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    // Loads the view even while the window is hidden, so viewDidLoad comes before the will-appear
    // callback.
    auto view = rootViewController_->view();
    view->setFrame(Screen::applicationFrame());
    if (visible) rootViewController_->beginAppearanceTransition(true, false);
    addSubview(view);
    if (visible) rootViewController_->endAppearanceTransition();
}

// Follows the chain of modal screens to its end: if the root presents A and A presents B, the
// answer is B. Null without a root.
std::shared_ptr<ViewController> Window::topViewController() const {
    auto top = rootViewController_;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

// Does nothing while the top screen accepts the current orientation. Otherwise the device's
// orientation is tried first, and portrait only if that turn is refused.
void Window::rotateToSupportedOrientation() {
    auto top = topViewController();
    auto& application = Application::shared();
    if (!top || top->shouldAutorotateToInterfaceOrientation(application.statusBarOrientation())) return;
    if (!rotateToInterfaceOrientation(application.deviceOrientation())) rotateToInterfaceOrientation(InterfaceOrientation::Portrait);
}

bool Window::rotateToInterfaceOrientation(InterfaceOrientation orientation) {
    auto top = topViewController();
    auto& application = Application::shared();
    const InterfaceOrientation from = application.statusBarOrientation();
    // The top screen must accept portrait as well as the requested orientation, so a screen that
    // accepts landscape alone is not turned here.
    if (!top || orientation == from || !top->shouldAutorotateToInterfaceOrientation(orientation) ||
        !top->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait)) {
        return false;
    }
    // A turn still in progress is ended first. Otherwise its rotationFinish_ would be overwritten
    // below and its screen would never hear did-rotate.
    finishRotation();
    top->willRotateToInterfaceOrientationDuration(orientation, kRotationDuration);
    application.setStatusBarOrientation(orientation);
    const Size screen = Screen::bounds().size;
    // The screen's bounds are taken as upright and swapped for landscape. For a 320 by 480 screen
    // and a shown status bar of 20, the window becomes 480 by 320 and the content 480 by 300,
    // starting at y 20.
    const Size turned = isLandscape(orientation) ? Size{screen.height, screen.width} : screen;
    setFrame(Rect(frame().origin, turned));
    const double statusBar = application.isStatusBarHidden() ? 0 : Screen::kStatusBarHeight;
    const Rect content(0, statusBar, turned.width, turned.height - statusBar);
    for (auto vc = rootViewController_; vc; vc = vc->presentedViewController()) {
        // Only views placed directly in this window get the content frame; a view inside another
        // container is left to that container.
        if (vc->isViewLoaded() && vc->view()->superview().get() == this) vc->view()->setFrame(content);
    }
    top->willAnimateRotationToInterfaceOrientationDuration(orientation, kRotationDuration);
    std::weak_ptr<ViewController> weak = top;
    // The screen is held weakly because it may be dismissed and freed before the turn is over.
    rotationFinish_ = [weak, from] {
        if (auto vc = weak.lock()) vc->didRotateFromInterfaceOrientation(from);
    };
    rotationTimer_ = RunLoop::main().after(kRotationDuration, [this] { finishRotation(); });
    return true;
}

void Window::finishRotation() {
    // Taken out and cleared before it runs, so a second call does nothing and a new turn started
    // from did-rotate can store its own finish. The explicit null is needed because a moved-from
    // std::function has no specified content.
    auto finish = std::move(rotationFinish_);
    rotationFinish_ = nullptr;
    if (finish) finish();
}

// Delivers one phase of a touch; false means there is no view to receive it. Later phases go to
// the view hit at the start, even when the finger has left it.
bool Window::sendTouch(TouchPhase phase, Point location) {
    std::shared_ptr<View> target;
    if (phase == TouchPhase::Began) {
        target = hitTest(convertPointFromView(location, nullptr));
        touchView_ = target;
        lastTouch_ = location;
        // A touch that starts soon enough after the last one ended, and close enough to it,
        // continues the series: quick taps on one spot count 1, 2, 3. A late or distant one starts
        // again at 1.
        bool series = now() - lastTapEnd_ <= kMultiTapInterval &&
                      std::hypot(location.x - lastTapPoint_.x, location.y - lastTapPoint_.y) <= kMultiTapDistance;
        tapCount_ = series ? tapCount_ + 1 : 1;
        recognizers_.clear();
        winners_.clear();
        touchCancelled_ = false;
        // Collected from the hit view outwards, so recognisers on inner views are fed first and
        // get the first chance to win.
        for (auto v = target; v; v = v->superview()) {
            for (const auto& r : v->gestureRecognizers()) recognizers_.push_back(r);
        }
    } else {
        target = touchView_.lock();
    }
    if (!target) return false;
    // Must be built before lastTouch_ is updated, as it carries the previous location.
    Touch touch{phase, location, lastTouch_, target, tapCount_};
    lastTouch_ = location;
    std::vector<Touch> touches{touch};
    bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (phase == TouchPhase::Ended) {
        lastTapEnd_ = now();
        lastTapPoint_ = location;
    }
    // touchCancelled_ stays set for the rest of the touch. Comparing with its value before feeding
    // lets the view hear the cancellation once and nothing afterwards.
    bool wasCancelled = touchCancelled_;
    if (phase == TouchPhase::Ended) lastTouchTaken_ = true;  // unless it reaches its view and nothing takes it
    if (feedRecognizers(phase, touches) && !wasCancelled) {
        // A recogniser took the touch: its view hears that it was cancelled.
        std::vector<Touch> cancelled{Touch{TouchPhase::Cancelled, location, touch.previousWindowLocation, target, tapCount_}};
        target->touchesCancelled(cancelled);
    } else if (!wasCancelled) {
        switch (phase) {
            case TouchPhase::Began: target->touchesBegan(touches); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: target->touchesMoved(touches); break;
            case TouchPhase::Ended: {
                const unsigned long unanswered = Responder::unansweredTouches();
                target->touchesEnded(touches);
                // Taken if the count of unanswered touches did not change during delivery, or if
                // an enabled recogniser was in the list, even one that recognised nothing.
                lastTouchTaken_ = Responder::unansweredTouches() == unanswered ||
                                  std::any_of(recognizers_.begin(), recognizers_.end(), [](const auto& weak) {
                                      auto r = weak.lock();
                                      return r && r->isEnabled();
                                  });
                break;
            }
            case TouchPhase::Cancelled: target->touchesCancelled(touches); break;
        }
    }
    if (ends) {
        for (auto& weak : recognizers_) {
            auto r = weak.lock();
            // feedRecognizers skips any state but Possible, Began and Changed, so a recogniser
            // left in another one would miss the next touch.
            if (r && r->state() != GestureRecognizerState::Possible) r->reset();
        }
        recognizers_.clear();
        winners_.clear();
        touchView_.reset();
    }
    return true;
}

// Passes the phase to each recogniser still able to act and records those that recognise as
// winners. Returns whether the view has lost the touch, now or in an earlier phase.
bool Window::feedRecognizers(TouchPhase phase, const std::vector<Touch>& touches) {
    auto active = [](GestureRecognizerState s) {
        return s == GestureRecognizerState::Possible || s == GestureRecognizerState::Began ||
               s == GestureRecognizerState::Changed;
    };
    for (auto& weak : recognizers_) {
        auto r = weak.lock();
        if (!r || !r->isEnabled() || !active(r->state())) continue;
        bool isWinner = std::any_of(winners_.begin(), winners_.end(), [&](const auto& w) { return w.lock() == r; });
        if (!isWinner) {
            // Both sides must agree: the winner has to be able to prevent this recogniser, and
            // this one has to allow it. Winners skip the test, so a gesture under way is not cut
            // off by a later one.
            bool prevented = std::any_of(winners_.begin(), winners_.end(), [&](const auto& w) {
                auto winner = w.lock();
                return winner && winner->canPreventGestureRecognizer(*r) && r->canBePreventedByGestureRecognizer(*winner);
            });
            if (prevented) {
                r->touchesCancelled(touches);
                continue;
            }
        }
        switch (phase) {
            case TouchPhase::Began: r->touchesBegan(touches); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: r->touchesMoved(touches); break;
            case TouchPhase::Ended: r->touchesEnded(touches); break;
            case TouchPhase::Cancelled: r->touchesCancelled(touches); break;
        }
        auto s = r->state();
        bool recognized = s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed ||
                          s == GestureRecognizerStateRecognized;
        if (recognized && !isWinner) {
            winners_.push_back(r);
            // A winner that does not cancel touches leaves the view receiving them alongside it.
            if (r->cancelsTouchesInView()) touchCancelled_ = true;
        }
    }
    return touchCancelled_;
}

// Both phases use the same point. The result says only that a view was hit, not that anything
// reacted to the tap.
bool Window::tapAt(Point location) {
    if (!sendTouch(TouchPhase::Began, location)) return false;
    sendTouch(TouchPhase::Ended, location);
    return true;
}

}  // namespace platform
