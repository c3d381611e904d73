// Push and pop with their appearance callbacks, and the bar's items.
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>(Rect(0, 0, Screen::bounds().width(), NavigationBar::kHeight))) {
    if (root) stack_.push_back(std::move(root));
}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    nav->adoptChildren();
    return nav;
}

void NavigationController::adoptChildren() {
    auto self = std::dynamic_pointer_cast<ViewController>(weak_from_this().lock());
    if (!self) return;
    for (auto& vc : stack_) {
        if (!vc->parentViewController()) vc->setParentViewController(self);
    }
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

Rect NavigationController::contentFrame() const {
    Size size = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds().size
                               : Screen::applicationFrame().size;
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    // A top screen that asks for full-screen layout, with both bars hidden,
    // reaches up over the status bar's strip to the top of the screen.
    auto screen = topViewController();
    if (barHidden_ && screen && screen->wantsFullScreenLayout() && Application::shared().isStatusBarHidden() &&
        isViewLoaded()) {
        const double strip = const_cast<NavigationController*>(this)->view()->convertPointToView({0, 0}, nullptr).y;
        if (strip > 0) top -= strip;
    }
    return Rect(0, top, size.width, size.height - top);
}

void NavigationController::refreshBar() {
    std::vector<std::shared_ptr<NavigationItem>> items;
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
        v->setFrame(contentFrame());
        root->addSubview(v);
    }
    root->addSubview(bar_);
    refreshBar();
}

void NavigationController::switchScreens(const std::shared_ptr<ViewController>& from,
                                         const std::shared_ptr<ViewController>& to, bool animated,
                                         std::vector<std::shared_ptr<ViewController>> released) {
    refreshBar();
    auto toView = to->view();  // pushing loads the screen's view in any case
    if (!isViewLoaded()) return;
    bool onScreen = isAppeared() && view()->window();
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    toView->setFrame(contentFrame());
    view()->insertSubviewBelowSubview(toView, bar_);
    if (from->isViewLoaded() && from != to) from->view()->removeFromSuperview();
    if (!onScreen) {
        for (auto& vc : released) vc->setParentViewController(nullptr);
        return;
    }
    std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
    transition_.start(animated, [weakFrom, weakTo, released] {
        if (auto f = weakFrom.lock()) f->endAppearanceTransition();
        if (auto t = weakTo.lock()) t->endAppearanceTransition();
        for (auto& vc : released) vc->setParentViewController(nullptr);
    });
}

bool NavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return false;
    transition_.finishNow();
    adoptChildren();
    auto from = topViewController();
    stack_.push_back(controller);
    controller->setParentViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
    if (!from) {
        refreshBar();
        if (isViewLoaded()) {
            auto v = controller->view();
            v->setFrame(contentFrame());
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
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    transition_.finishNow();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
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
    if (stack_.empty()) return {};
    return popToViewControllerAnimated(stack_.front(), animated);
}

void NavigationController::setNavigationBarHiddenAnimated(bool hidden, bool animated) {
    (void)animated;
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (auto top = topViewController(); top && top->isViewLoaded() && isViewLoaded()) top->view()->setFrame(contentFrame());
}

}  // namespace platform
