// View loading, appearance callbacks, modal presentation and layout-file
// outlets and actions of screens.
#include "platform/ui/ViewController.h"

#include "platform/device/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

// Creates a screen's view on first use, steps the screen and its children through appearing and
// disappearing, and shows one screen over another. Each appearance change is a begin call followed
// by an end call, with the state in appearance_ filtering out repeats. Presentation links are kept
// on the outermost container, so a nested screen presents and dismisses through it. Outlets and
// actions are looked up by name, and failed connections are reported as text.
ViewController::ViewController(std::string nibName)
    : nibName_(std::move(nibName)), navigationItem_(std::make_shared<NavigationItem>()) {}

ViewController::~ViewController() {
    // The view may outlive the controller if others share it, so its link back is cleared.
    if (view_) view_->setOwningController({});
}

// An override of loadView must not call this method before setting a view, since view_ is still
// empty and loading would start again. In viewDidLoad the call is fine, as the view is set by
// then.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(Rect(Point{}, Screen::applicationFrame().size)));
        view_->setOwningController(weak_from_this());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Unlinking comes first, so passing the current view again still leaves it linked.
    if (view_) view_->setOwningController({});
    view_ = std::move(view);
    if (view_) view_->setOwningController(weak_from_this());
}

void ViewController::loadView() {
    Rect frame(Point{}, Screen::applicationFrame().size);
    if (nibName_.empty()) {
        setView(std::make_shared<View>(frame));
        return;
    }
    LayoutResult loaded = LayoutLoader::load(nibName_, *this);
    if (loaded.root) {
        layoutError_.clear();
        setView(loaded.root);
        return;
    }
    // A failed layout is logged and kept in layoutError_, and the screen gets an empty view so
    // that view() still has one to return.
    layoutError_ = loaded.error;
    Log::logger()->error("{}", layoutError_);
    setView(std::make_shared<View>(frame));
}

void ViewController::unloadView() {
    if (!view_) return;
    view_->setOwningController({});
    view_.reset();
    // The outlets belonged to the dropped view. The next call of view() loads a new one and runs
    // viewDidLoad again.
    outlets_.clear();
    viewDidUnload();
}

void ViewController::didReceiveMemoryWarning() {
    // Only a view outside a window is given up.
    if (view_ && !view_->window()) unloadView();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Repeats in the same direction are ignored, but a change of direction halfway is accepted:
    // Appearing can go straight to Disappearing, and viewDidAppear is then not called.
    if (appearing && (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)) return;
    if (!appearing && (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)) return;
    appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
    appearanceAnimated_ = animated;
    if (appearing) {
        // Loads the view if needed, so viewDidLoad comes before viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        // Set before the callback, so a second end call made from it does nothing.
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // An end without a begin is not passed to the children either.
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_->setTitle(std::move(title));
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller does not find itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

// Climbs to the outermost container, so a screen inside a navigation controller shares one
// presentation with its siblings.
std::shared_ptr<ViewController> ViewController::presentationHost() {
    auto host = std::static_pointer_cast<ViewController>(shared_from_this());
    while (auto p = host->parent_.lock()) host = p;
    return host;
}

std::shared_ptr<const ViewController> ViewController::presentationHost() const {
    return const_cast<ViewController*>(this)->presentationHost();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const { return presentationHost()->presented_; }

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presentationHost()->presenting_.lock();
}

bool ViewController::presentModalViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto host = presentationHost();
    // Refuses null, the host itself, a screen already presented and one that sits in a container.
    if (!controller || controller == host || controller->presenting_.lock() || controller->parent_.lock()) {
        Log::logger()->warn("refused to present a screen that is already shown");
        return false;
    }
    if (host->presented_) {
        Log::logger()->warn("refused to present a screen over one that already presents another");
        return false;
    }
    host->presented_ = controller;
    controller->presenting_ = host;
    std::shared_ptr<View> hostView = host->view_;
    auto window = hostView ? hostView->window() : nullptr;
    // With the host off screen only the links are recorded; no callbacks run and no view is added.
    if (!window) return true;
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto shown = controller->view();
    shown->setFrame(Screen::applicationFrame());
    window->addSubview(shown);
    // The host owns the transition that is given this callback, so strong pointers here could keep
    // both screens alive.
    std::weak_ptr<ViewController> weakHost = host, weakShown = controller;
    host->modalTransition_.start(animated, [weakHost, weakShown] {
        auto h = weakHost.lock();
        auto s = weakShown.lock();
        // The host's view stays beneath the new one until the transition ends, and leaves only if
        // this screen is still the presented one.
        if (h && h->view_ && s && h->presented_ == s) h->view_->removeFromSuperview();
        if (h) h->endAppearanceTransition();
        if (s) s->endAppearanceTransition();
    });
    return true;
}

bool ViewController::dismissModalViewControllerAnimated(bool animated) {
    auto host = presentationHost();
    if (!host->presented_) {
        // A screen that presents nothing asks its presenter to close it. If A shows B and B shows
        // C, dismissing on B closes C, and dismissing on C closes C too.
        if (auto presenting = host->presenting_.lock()) return presenting->dismissModalViewControllerAnimated(animated);
        return false;
    }
    // Comes before the links are cleared, because the completion of a presentation compares
    // presented_.
    host->modalTransition_.finishNow();
    auto shown = host->presented_;
    // Screens stacked higher go first, without animation. This also puts the view of the shown
    // screen back into the window, which the window test below depends on.
    if (shown->presented_) shown->dismissModalViewControllerAnimated(false);
    host->presented_.reset();
    shown->presenting_.reset();
    std::shared_ptr<View> shownView = shown->view_;
    auto window = shownView ? shownView->window() : nullptr;
    if (!window) return true;
    shown->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
    auto hostView = host->view();
    hostView->setFrame(Screen::applicationFrame());
    // Goes below the leaving view, which covers it until the transition ends.
    window->insertSubviewBelowSubview(hostView, shownView);
    std::weak_ptr<ViewController> weakHost = host;
    // Holds the shown screen strongly, since the host has let go of it and it must last until its
    // final callbacks.
    host->modalTransition_.start(animated, [weakHost, shown] {
        if (shown->view_) shown->view_->removeFromSuperview();
        shown->endAppearanceTransition();
        if (auto h = weakHost.lock()) h->endAppearanceTransition();
    });
    return true;
}

void ViewController::declareOutlet(const std::string& name) {
    // Declared this way, the outlet accepts a view of any kind.
    outletSlots_[name] = [](const std::shared_ptr<View>&) { return true; };
}

// Returns the error text, or nothing on success. The view must not be null, as a refusal asks for
// its kind.
std::optional<std::string> ViewController::connectOutlet(const std::string& name, const std::shared_ptr<View>& view) {
    auto it = outletSlots_.find(name);
    if (it == outletSlots_.end()) return "the screen has no outlet \"" + name + "\"";
    if (!it->second(view)) return "outlet \"" + name + "\" cannot take a " + view->kind();
    outlets_[name] = view;
    return std::nullopt;
}

std::optional<std::string> ViewController::connectAction(const std::string& name, Control& control, unsigned events) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return "the screen has no action \"" + name + "\"";
    // Empty until a shared_ptr owns the controller, so actions cannot be wired from its
    // constructor; this way that gives an error text instead of an exception.
    auto self = std::dynamic_pointer_cast<ViewController>(weak_from_this().lock());
    if (!self) return "the screen is not owned yet, so action \"" + name + "\" cannot be wired";
    // The control usually lives in this controller's own view, so a strong pointer would make a
    // cycle. Once the controller is gone, the action does nothing.
    std::weak_ptr<ViewController> weak = self;
    ActionHandler handler = it->second;
    control.addTargetActionForControlEvents(
        std::weak_ptr<const void>(self),
        [weak, handler](const std::shared_ptr<Control>& sender) {
            if (auto vc = weak.lock()) handler(*vc, sender);
        },
        events);
    return std::nullopt;
}

// Gives nullptr for an unknown name and also for a view that no longer exists.
std::shared_ptr<View> ViewController::outlet(const std::string& name) const {
    auto it = outlets_.find(name);
    return it == outlets_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        // The root view already passes events to this controller, so the chain goes on above that
        // view; returning the view itself would make a loop.
        if (auto sup = view_->superview()) return sup;
    }
    return nullptr;
}

}  // namespace platform
