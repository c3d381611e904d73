// A screen: its view, loaded on first access from the layout file named at
// creation (resources/layouts/NAME.json) or built by loadView in code, and the
// callbacks the platform sends around it: viewDidLoad, the appearance
// callbacks (will appear, did appear, will disappear, did disappear, in that
// order for the screens involved: the leaving screen's will-disappear, the
// coming screen's will-appear, then the leaving one's did-disappear and the
// coming one's did-appear), memory warnings and view unloading.
//
// It carries a title and a navigation item, knows the navigation controller
// that holds it, and presents one modal screen at a time over itself (or over
// the container it is in): a second presentation while one is shown is refused.
//
// Layout files: a subclass declares its outlets (bindOutlet) and actions
// (registerAction) in its constructor; loading the file fills the outlets and
// wires the actions, and a name the file uses but the screen does not declare
// fails the load with an error naming the file and the entry (layoutError()),
// leaving a plain view. Screens live in shared_ptr; do not touch view() in a
// constructor (actions need the screen to be owned already).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutOwner.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Transition.h"

namespace platform {

class NavigationController;
class View;

class ViewController : public Responder, public LayoutOwner {
public:
    // nibName: the layout file's name without ".json"; empty: built in code.
    explicit ViewController(std::string nibName = "");
    ~ViewController() override;

    const std::string& nibName() const { return nibName_; }

    // --- the view
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    void setView(std::shared_ptr<View> view);
    // Builds the view: from the layout file when there is one, else a plain
    // view of the application frame's size. Overrides call setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    // The error of the last layout-file load; empty when it worked.
    const std::string& layoutError() const { return layoutError_; }

    // --- appearance
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    // Containers and the window drive the callbacks through these; a repeated
    // begin in the same direction does nothing. Children that appear with this
    // screen (a navigation controller's top screen) follow.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Between its did-appear and its next will-disappear.
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }

    // The platform releases the view of a screen that is not on screen (and
    // calls viewDidUnload); overrides call this.
    virtual void didReceiveMemoryWarning();
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
        return orientation == InterfaceOrientation::Portrait;
    }
    InterfaceOrientation interfaceOrientation() const { return Application::shared().statusBarOrientation(); }
    // When the device turns to an orientation the screen on top accepts, the
    // key window turns it (Window::rotateToInterfaceOrientation): will-rotate
    // with the old size, then the views take the new size and will-animate
    // follows, did-rotate once the turn is over. Containers pass them on.
    virtual void willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) {
        (void)orientation, (void)duration;
    }
    virtual void willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) {
        (void)orientation, (void)duration;
    }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) { (void)from; }
    // Full-screen layout: a navigation controller lays the view out over the
    // whole screen, under the status bar and its own bar, whether they show or not.
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }

    // --- title and navigation
    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    const std::shared_ptr<NavigationItem>& navigationItem() const { return navigationItem_; }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    // Set by containers.
    void setParentViewController(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllers() const { return {}; }

    // --- modal presentation
    // Shows the screen over this one (or over the container this one is in),
    // full screen. Refused (false) while that container already presents one
    // or when the screen is already shown somewhere.
    bool presentModalViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated);
    // Dismisses what this screen presents, or, called on the presented
    // screen, dismisses itself. False when there is nothing to dismiss.
    bool dismissModalViewControllerAnimated(bool animated);
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> modalViewController() const { return presentedViewController(); }
    std::shared_ptr<ViewController> presentingViewController() const;

    // --- layout files
    std::optional<std::string> connectOutlet(const std::string& name, const std::shared_ptr<View>& view) override;
    std::optional<std::string> connectAction(const std::string& name, Control& control, unsigned events) override;
    // The view connected to a declared outlet.
    std::shared_ptr<View> outlet(const std::string& name) const;

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    // Declares an outlet the layout file may fill; the member receives the
    // view when it is of kind T (or derived).
    template <class T>
    void bindOutlet(const std::string& name, std::shared_ptr<T>& member) {
        std::shared_ptr<T>* slot = &member;
        outletSlots_[name] = [slot](const std::shared_ptr<View>& view) {
            auto typed = std::dynamic_pointer_cast<T>(view);
            if (!typed) return false;
            *slot = typed;
            return true;
        };
    }
    // Declares an outlet the screen reads through outlet(name) only.
    void declareOutlet(const std::string& name);
    // Declares an action the layout file may wire; it runs while the screen
    // lives.
    using ActionHandler = std::function<void(ViewController& self, const std::shared_ptr<Control>& sender)>;
    void registerAction(const std::string& name, ActionHandler handler) { actions_[name] = std::move(handler); }
    template <class T>
    void registerAction(const std::string& name, void (T::*method)(const std::shared_ptr<Control>&)) {
        registerAction(name, [method](ViewController& self, const std::shared_ptr<Control>& sender) {
            if (auto* typed = dynamic_cast<T*>(&self)) (typed->*method)(sender);
        });
    }

    // The children whose appearance follows this screen's.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return {}; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    // The outermost container: the one that presents for this screen.
    std::shared_ptr<ViewController> presentationHost();
    std::shared_ptr<const ViewController> presentationHost() const;
    void unloadView();

    std::string nibName_;
    std::string title_;
    std::string layoutError_;
    std::shared_ptr<View> view_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool wantsFullScreenLayout_ = false;
    Transition modalTransition_;
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&)>> outletSlots_;
    std::map<std::string, std::weak_ptr<View>> outlets_;
    std::map<std::string, ActionHandler> actions_;
};

}  // namespace platform
