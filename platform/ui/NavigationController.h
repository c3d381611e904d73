// A stack of screens under a navigation bar. Pushing loads the new screen's
// view and runs its will-appear (and the old top's will-disappear) before it
// returns; popping runs will-appear on the screen that comes back. With
// animation the did-callbacks follow Transition::kDuration later on the main
// loop, without it before the call returns. The bar's back button pops,
// animated. Screens get appearance callbacks only while the controller is on
// screen.
//
// Its view fills the application frame: the bar at the top (unless hidden),
// the top screen's view below it (or, for a screen that wants full-screen
// layout, over the whole screen, under the status bar and the bar). A screen's
// view has its place before its will-appear. It turns as its top screen does
// and passes the rotation callbacks on to it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root);
    // The usual way to make one: the root knows its navigation controller at once.
    static std::shared_ptr<NavigationController> initWithRootViewController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what is presented over the controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A screen already on the stack is refused (false).
    bool pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen; nullptr at the root.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The screens popped, top first; empty when the screen is not on the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                                            bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHiddenAnimated(bool hidden, bool animated);
    void setNavigationBarHidden(bool hidden) { setNavigationBarHiddenAnimated(hidden, false); }

    std::vector<std::shared_ptr<ViewController>> childViewControllers() const override { return stack_; }
    void loadView() override;

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    void willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) override;
    // Lays the bar and the top screen out in the turned size first.
    void willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    void adoptChildren();
    void refreshBar();
    // Where the screen's view goes in the controller's view.
    Rect contentFrame(const ViewController& screen) const;
    // Replaces the shown screen `from` by `to` (the stack already changed).
    void switchScreens(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                       bool animated, std::vector<std::shared_ptr<ViewController>> released);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    Transition transition_;
};

}  // namespace platform
