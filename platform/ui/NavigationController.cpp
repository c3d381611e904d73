// Push and pop with their appearance callbacks, and the bar's items.
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

// Keeps a stack of view controllers and shows the last one below a navigation bar. A push or pop
// finishes the running transition, changes stack_ and calls switchScreens(), which refreshes the
// bar, swaps the views and, on screen, wraps the swap in appearance callbacks; a push onto an
// empty stack places its view directly. The closing callbacks run in the completion given to
// transition_, and controllers popped on screen keep their parent until then. Rotation queries and
// callbacks go to the top controller.
NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>(Rect(0, 0, Screen::bounds().width(), NavigationBar::kHeight))) {
    if (root) stack_.push_back(std::move(root));
}

// Adopting the children needs a shared_ptr to this object, which does not exist yet inside the
// constructor, so it happens after make_shared.
std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    nav->adoptChildren();
    return nav;
}

void NavigationController::adoptChildren() {
    // Without an owning shared_ptr the lock gives null and nothing is done. loadView() and each
    // accepted push call this again; repeating it is harmless, since children that have a parent
    // keep it and the back action is just set anew.
    auto self = std::dynamic_pointer_cast<ViewController>(weak_from_this().lock());
    if (!self) return;
    for (auto& vc : stack_) {
        if (!vc->parentViewController()) vc->setParentViewController(self);
    }
    // The bar belongs to this controller, so a strong reference in its action would be a cycle
    // that keeps both alive.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(self);
    bar_->setBackAction([weak] {
        if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    if (auto top = topViewController()) return {top};
    return {};
}

Rect NavigationController::contentFrame(const ViewController& screen) const {
    auto* self = const_cast<NavigationController*>(this);
    if (screen.wantsFullScreenLayout()) {
        // The whole screen (the window's bounds), in this view's points.
        auto window = isViewLoaded() ? self->view()->window() : nullptr;
        if (window) {
            Point origin = self->view()->convertPointFromView(Point{}, window.get());
            return Rect(origin, window->bounds().size);
        }
        // With no window to measure against, the view is taken to start at the application frame's
        // top: if that is at y = 20, the screen starts at -20.
        return Rect(Point{0, -Screen::applicationFrame().y()}, Screen::bounds().size);
    }
    Size size = isViewLoaded() ? self->view()->bounds().size : Screen::applicationFrame().size;
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    // A 320 by 460 view with the bar shown gives (0, 44, 320, 416); with the bar hidden the screen
    // gets all 460 points from y = 0.
    return Rect(0, top, size.width, size.height - top);
}

void NavigationController::refreshBar() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    // Bottom first, like stack_, so the bar's top and back items belong to the top controller and
    // the one below it.
    for (auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(std::move(items));
    bar_->setHidden(barHidden_);
    bar_->layoutIfNeeded();
}

void NavigationController::loadView() {
    adoptChildren();
    auto root = std::make_shared<View>(Rect(Point{}, Screen::applicationFrame().size));
    setView(root);
    bar_->setFrame(Rect(0, 0, root->bounds().width(), NavigationBar::kHeight));
    if (auto top = topViewController()) {
        auto v = top->view();
        v->setFrame(contentFrame(*top));
        root->addSubview(v);
    }
    // The bar is added after the screen so that it lies above it; later screens are inserted below
    // the bar to keep that order.
    root->addSubview(bar_);
    refreshBar();
}

void NavigationController::switchScreens(const std::shared_ptr<ViewController>& from,
                                         const std::shared_ptr<ViewController>& to, bool animated,
                                         std::vector<std::shared_ptr<ViewController>> released) {
    refreshBar();
    auto toView = to->view();  // pushing loads the screen's view in any case
    if (!isViewLoaded()) return;
    // Decided once, before the views are swapped, so that the begin calls below and the end calls
    // in the completion go together.
    bool onScreen = isAppeared() && view()->window();
    toView->setFrame(contentFrame(*to));
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    view()->insertSubviewBelowSubview(toView, bar_);
    if (from->isViewLoaded() && from != to) from->view()->removeFromSuperview();
    if (auto window = view()->window()) window->rotateToSupportedOrientation();
    // Off screen no appearance callbacks are pending, so popped controllers lose their parent at
    // once.
    if (!onScreen) {
        for (auto& vc : released) vc->setParentViewController(nullptr);
        return;
    }
    std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
    // The two screens are held weakly, but released is captured by value: popped controllers are
    // gone from stack_, and this copy keeps them alive to receive their end callback and have
    // their parent cleared.
    transition_.start(animated, [weakFrom, weakTo, released] {
        if (auto f = weakFrom.lock()) f->endAppearanceTransition();
        if (auto t = weakTo.lock()) t->endAppearanceTransition();
        for (auto& vc : released) vc->setParentViewController(nullptr);
    });
}

bool NavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated) {
    // Refuses null and a controller already in the stack, so each controller appears at most once
    // and a search by pointer finds one place.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return false;
    // The earlier switch must finish first, because its completion clears the parent of popped
    // controllers. Run after this push, it would take the new parent away from a controller that
    // was popped and is now pushed again.
    transition_.finishNow();
    adoptChildren();
    auto from = topViewController();
    stack_.push_back(controller);
    controller->setParentViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
    if (!from) {
        refreshBar();
        if (isViewLoaded()) {
            auto v = controller->view();
            v->setFrame(contentFrame(*controller));
            view()->insertSubviewBelowSubview(v, bar_);
        }
        return true;
    }
    switchScreens(from, controller, animated, {});
    return true;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewControllerAnimated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // A controller that is not in the stack, or is already on top, leaves everything unchanged and
    // gives an empty list.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    transition_.finishNow();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    // The former top comes first: popping A, B, C, D to B answers D, C.
    std::reverse(popped.begin(), popped.end());
    stack_.erase(it + 1, stack_.end());
    switchScreens(from, controller, animated, popped);
    return popped;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewControllerAnimated(stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    // front() on an empty vector is undefined, so the empty stack is answered first.
    if (stack_.empty()) return {};
    return popToViewControllerAnimated(stack_.front(), animated);
}

void NavigationController::setNavigationBarHiddenAnimated(bool hidden, bool animated) {
    (void)animated;
    // Set before contentFrame() is called, which reads it to decide whether the screen starts at 0
    // or below the bar.
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (auto top = topViewController(); top && top->isViewLoaded() && isViewLoaded()) top->view()->setFrame(contentFrame(*top));
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

void NavigationController::willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) {
    if (auto top = topViewController()) top->willRotateToInterfaceOrientationDuration(orientation, duration);
}

void NavigationController::willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation orientation,
                                                                              double duration) {
    auto top = topViewController();
    // The bar and the top screen are refitted before the callback is passed on, so the top
    // controller finds its view already at its new frame.
    if (isViewLoaded()) {
        bar_->setFrame(Rect(0, 0, view()->bounds().width(), NavigationBar::kHeight));
        if (top && top->isViewLoaded()) top->view()->setFrame(contentFrame(*top));
    }
    if (top) top->willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
}

void NavigationController::didRotateFromInterfaceOrientation(InterfaceOrientation from) {
    if (auto top = topViewController()) top->didRotateFromInterfaceOrientation(from);
}

}  // namespace platform
