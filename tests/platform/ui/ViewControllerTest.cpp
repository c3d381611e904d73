// Screens: the order of appearance callbacks through push, pop and modal
// presentation, the refused second modal, the bar's back button, memory
// warnings unloading views that are off screen, full-screen layout (also over
// the status bar's strip), and the window turning the screen on top with the device.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using Calls = std::vector<std::string>;

// Checks screen transitions by having named screens write each lifecycle callback as a string into
// one log, which the tests compare with the exact sequence they expect. The screen classes hold
// the fixture's log by reference, and take() hands over its contents and empties it, so a
// comparison covers just the calls since the last take(). Set-up puts home in a navigation
// controller inside a 320 x 480 window. Transitions run on the manual clock: an unanimated change
// reports all its callbacks before it returns, while an animated one holds back the did-callbacks
// until the test advances the clock.
class TestScreen : public ViewController {
public:
    // The title is set from name_, not from the parameter, which has already been moved from. The
    // back button test relies on this title.
    TestScreen(std::string name, Calls& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void viewDidLoad() override { log_.push_back(name_ + ":load"); }
    void viewDidUnload() override { log_.push_back(name_ + ":unload"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ":willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ":didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ":willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ":didDisappear"); }

private:
    std::string name_;
    Calls& log_;
};

// A screen that turns to the orientations it is given and logs its size at
// each step of a turn.
class TurningScreen : public ViewController {
public:
    TurningScreen(std::vector<InterfaceOrientation> accepted, Calls& log) : accepted_(std::move(accepted)), log_(log) {}
    // Plain membership in the given list, so an empty list refuses every orientation.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override {
        return std::find(accepted_.begin(), accepted_.end(), o) != accepted_.end();
    }
    // The size is read at the moment of the call, so the logged string shows whether layout had
    // already happened when the callback ran.
    void viewWillAppear(bool) override { log_.push_back("willAppear " + size()); }
    void willRotateToInterfaceOrientationDuration(InterfaceOrientation, double) override {
        log_.push_back("willRotate " + size());
    }
    void willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation, double) override {
        log_.push_back("willAnimate " + size());
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
        // Logs the enum's number: leaving Portrait gives "from 1", leaving LandscapeLeft gives
        // "from 4".
        log_.push_back("didRotate from " + std::to_string(static_cast<int>(from)));
    }

private:
    // Uses the bounds rather than the frame, so the position under the bars plays no part. The
    // casts drop fractions and give short text such as "320x416".
    std::string size() {
        Size s = view()->bounds().size;
        return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
    }
    std::vector<InterfaceOrientation> accepted_;
    Calls& log_;
};

// The screens keep a reference to log, so log is declared first: members are destroyed in reverse
// order, and it outlives the window and the screens held here.
class ViewControllerTest : public test::UiFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it resets the run loop, the clock and the
        // application that the window and screens then use.
        UiFixture::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        home = std::make_shared<TestScreen>("home", log);
        nav = NavigationController::initWithRootViewController(home);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Returns the calls so far and leaves the log empty. Tests often call it just to drop entries
    // they don't care about, such as those from set-up.
    Calls take() { return std::exchange(log, {}); }

    Calls log;
    std::shared_ptr<Window> window;
    std::shared_ptr<TestScreen> home;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(ViewControllerTest, LaunchShowsTheRootScreen) {
    // Nothing advances the clock here: the first appearance is complete by the end of set-up.
    EXPECT_EQ(take(), (Calls{"home:load", "home:willAppear", "home:didAppear"}));
    EXPECT_EQ(home->navigationController(), nav);
    EXPECT_TRUE(home->view()->isDescendantOfView(window.get()));
    // In the navigation view's coordinates: the 44-point bar leaves 460 - 44 = 416 points of
    // height. The navigation view itself starts below the 20-point status bar, 480 - 20 = 460.
    EXPECT_EQ(home->view()->frame(), Rect(0, 44, 320, 416));
    EXPECT_EQ(nav->view()->frame(), Rect(0, 20, 320, 460));
}

// Pushes one screen per case and checks its frame with the bars shown, hidden and shown again. A
// full-screen layout keeps y at -20 in the navigation view, which cancels that view's own offset
// of 20. The ordinary screen grows from 416 to 460 points when the navigation bar goes.
TEST_F(ViewControllerTest, AFullScreenLayoutScreenCoversTheStatusBarsStripWhetherTheBarsShowOrNot) {
    struct Case {
        bool fullScreen;
        Rect shown, hidden;
    };
    for (const Case& c : {Case{true, Rect(0, -20, 320, 480), Rect(0, -20, 320, 480)},
                          Case{false, Rect(0, 44, 320, 416), Rect(0, 0, 320, 460)}}) {
        SCOPED_TRACE(c.fullScreen);
        auto viewer = std::make_shared<TestScreen>("viewer", log);
        viewer->setWantsFullScreenLayout(c.fullScreen);
        nav->pushViewControllerAnimated(viewer, false);
        EXPECT_EQ(viewer->view()->frame(), c.shown);
        Application::shared().setStatusBarHidden(true);
        nav->setNavigationBarHiddenAnimated(true, true);
        // The clock is not advanced after the animated change, so the final frame has to be in
        // place at once.
        EXPECT_EQ(viewer->view()->frame(), c.hidden);
        // A null target converts to window coordinates: -20 + 20 = 0 for full screen, 0 + 20 = 20
        // otherwise. The navigation view therefore stays at y 20 even while the status bar is
        // hidden.
        EXPECT_EQ(viewer->view()->convertRectToView(viewer->view()->bounds(), nullptr).minY(), c.fullScreen ? 0 : 20);
        // Both bars come back before the pop, so the next case starts from the same state.
        Application::shared().setStatusBarHidden(false);
        nav->setNavigationBarHiddenAnimated(false, true);
        EXPECT_EQ(viewer->view()->frame(), c.shown);
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(ViewControllerTest, PushAndPopRunTheCallbacksInOrder) {
    take();
    auto detail = std::make_shared<TestScreen>("detail", log);
    ASSERT_TRUE(nav->pushViewControllerAnimated(detail, true));
    // Before the push returns: the new view is loaded and will-appear ran.
    EXPECT_EQ(take(), (Calls{"detail:load", "home:willDisappear", "detail:willAppear"}));
    EXPECT_EQ(nav->topViewController(), detail);
    clock->advance(1);
    // One second is enough to finish the push animation, and only then do the did-callbacks run,
    // the leaving screen first.
    EXPECT_EQ(take(), (Calls{"home:didDisappear", "detail:didAppear"}));
    EXPECT_FALSE(nav->pushViewControllerAnimated(detail, false));  // already on the stack

    EXPECT_EQ(nav->popViewControllerAnimated(false), detail);
    // No "home:load" appears, because home's view stayed loaded while it was covered.
    EXPECT_EQ(take(), (Calls{"detail:willDisappear", "home:willAppear", "detail:didDisappear", "home:didAppear"}));
    EXPECT_EQ(detail->navigationController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays

    auto a = std::make_shared<TestScreen>("a", log), b = std::make_shared<TestScreen>("b", log);
    nav->pushViewControllerAnimated(a, false);
    nav->pushViewControllerAnimated(b, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    // The popped screens come back from the top down, so b precedes a.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, a}));
    // Only the screen on top and the one coming back hear about it.
    EXPECT_EQ(take(), (Calls{"b:willDisappear", "home:willAppear", "b:didDisappear", "home:didAppear"}));
}

TEST_F(ViewControllerTest, TheBackButtonPopsAndItemsShowInTheBar) {
    auto detail = std::make_shared<TestScreen>("detail", log);
    nav->pushViewControllerAnimated(detail, false);
    auto bar = nav->navigationBar();
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "home");
    // The tap needs window coordinates, so the button's bounds are converted before its centre is
    // taken.
    Rect f = bar->backButton()->convertRectToView(bar->backButton()->bounds(), nullptr);
    window->tapAt({f.midX(), f.midY()});
    clock->advance(1);
    EXPECT_EQ(nav->topViewController(), home);

    // A custom left item replaces the back button.
    auto custom = std::make_shared<Button>(Rect(0, 0, 46, 31));
    detail->navigationItem()->setLeftBarButtonItem(BarButtonItem::initWithCustomView(custom));
    // A popped screen is off the stack and can be pushed again, unlike one that is still on it.
    nav->pushViewControllerAnimated(detail, false);
    // Lays out the bar before the custom view's position is read.
    window->layoutIfNeeded();
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(custom->superview(), bar);
    // The view is centred in the 44-point bar, (44 - 31) / 2 = 6.5, and starts 5 points from the
    // left edge.
    EXPECT_EQ(custom->frame(), Rect(5, 6.5, 46, 31));
}

// A modal asked for by home is carried by the navigation controller that contains it: nav is
// reported as the presenter, and nav's view leaves the window while the player's view takes its
// place.
TEST_F(ViewControllerTest, ModalPresentationRefusesASecondModal) {
    take();
    auto player = std::make_shared<TestScreen>("player", log);
    ASSERT_TRUE(home->presentModalViewControllerAnimated(player, false));
    // Here the leaving screen hears willDisappear before the new view loads; a push loads the new
    // view first.
    EXPECT_EQ(take(), (Calls{"home:willDisappear", "player:load", "player:willAppear", "home:didDisappear",
                           "player:didAppear"}));
    EXPECT_EQ(nav->visibleViewController(), player);
    EXPECT_EQ(player->presentingViewController(), nav);
    EXPECT_EQ(player->view()->superview(), window);
    EXPECT_EQ(nav->view()->superview(), nullptr);

    auto other = std::make_shared<TestScreen>("other", log);
    EXPECT_FALSE(nav->presentModalViewControllerAnimated(other, false));
    EXPECT_FALSE(home->presentModalViewControllerAnimated(other, true));
    // An empty log shows that a refused screen is not even loaded, and that the player on screen
    // is not disturbed.
    EXPECT_TRUE(take().empty());

    // The presented screen can dismiss itself; the call need not go to its presenter.
    ASSERT_TRUE(player->dismissModalViewControllerAnimated(true));
    EXPECT_EQ(take(), (Calls{"player:willDisappear", "home:willAppear"}));
    clock->advance(1);
    EXPECT_EQ(take(), (Calls{"player:didDisappear", "home:didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->superview(), window);
    // With nothing presented there is nothing to dismiss, and the call returns false.
    EXPECT_FALSE(home->dismissModalViewControllerAnimated(false));
    // Once dismissed, a new modal is allowed again.
    EXPECT_TRUE(home->presentModalViewControllerAnimated(other, false));
}

TEST_F(ViewControllerTest, MemoryWarningUnloadsViewsOffScreen) {
    auto detail = std::make_shared<TestScreen>("detail", log);
    nav->pushViewControllerAnimated(detail, false);
    take();
    Application::shared().memoryWarning();
    // Only home's view is dropped. The controller stays on the stack, and detail keeps its view
    // because it is on screen.
    EXPECT_EQ(take(), (Calls{"home:unload"}));
    EXPECT_FALSE(home->isViewLoaded());
    EXPECT_TRUE(detail->isViewLoaded());
    nav->popViewControllerAnimated(false);
    // The dropped view is loaded again before any appearance callback runs, so home has a view by
    // the time it is told it will appear.
    EXPECT_EQ(take(), (Calls{"home:load", "detail:willDisappear", "home:willAppear", "detail:didDisappear",
                           "home:didAppear"}));
}

TEST_F(ViewControllerTest, AFullScreenScreenLiesUnderTheBarsAndKnowsItsSizeWhenItAppears) {
    auto screen = std::make_shared<TurningScreen>(std::vector<InterfaceOrientation>{}, log);
    screen->setWantsFullScreenLayout(true);
    take();
    nav->pushViewControllerAnimated(screen, false);
    // The full 320x480 is already set when willAppear runs. TurningScreen logs neither loading nor
    // didAppear, so the list shows just home's side of the rest.
    EXPECT_EQ(take(), (Calls{"home:willDisappear", "willAppear 320x480", "home:didDisappear"}));
    EXPECT_EQ(screen->view()->convertRectToView(screen->view()->bounds(), nullptr), Rect(0, 0, 320, 480));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(screen->view()->convertRectToView(screen->view()->bounds(), nullptr), Rect(0, 0, 320, 480));
}

// Each case shows a screen, turns the device to LandscapeLeft and checks callbacks, window frame
// and status bar together. An empty call list stands for a turn that must not happen.
TEST_F(ViewControllerTest, TheWindowTurnsTheScreenOnTopWhenItAcceptsTheOrientation) {
    using O = InterfaceOrientation;
    struct Case {
        const char* name;
        std::vector<O> accepted;
        bool presented;
        Calls calls;
    };
    // The second screen accepts LandscapeLeft yet expects no turn: it is presented while the
    // window is upright, an orientation it does not accept. In the third, willRotate still sees
    // the old size and willAnimate the new one: 480 wide and 320 - 20 - 44 = 256 high.
    const Case cases[] = {
        {"portrait only", {O::Portrait}, false, {}},
        {"shown only in landscape", {O::LandscapeLeft, O::LandscapeRight}, true, {}},
        {"turning", {O::Portrait, O::LandscapeLeft}, false, {"willRotate 320x416", "willAnimate 480x256", "didRotate from 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<TurningScreen>(c.accepted, log);
        c.presented ? nav->presentModalViewControllerAnimated(screen, false) : nav->pushViewControllerAnimated(screen, false);
        take();
        Application::shared().rotateDevice(O::LandscapeLeft);
        // Stops just short of the end to catch the window still turning; the last 0.01 then
        // completes the turn and lets didRotate run.
        clock->advance(Window::kRotationDuration - 0.01);
        EXPECT_EQ(window->isRotating(), !c.calls.empty());
        clock->advance(0.01);
        EXPECT_EQ(take(), c.calls);
        bool turned = !c.calls.empty();
        EXPECT_EQ(Application::shared().statusBarOrientation(), turned ? O::LandscapeLeft : O::Portrait);
        // The window's own frame swaps width and height, so the views inside are laid out in
        // landscape coordinates.
        EXPECT_EQ(window->frame(), turned ? Rect(0, 0, 480, 320) : Rect(0, 0, 320, 480));
        if (turned) {
            EXPECT_EQ(nav->view()->frame(), Rect(0, 20, 480, 300));
            EXPECT_EQ(nav->navigationBar()->frame().width(), 480);
            Application::shared().rotateDevice(O::PortraitUpsideDown);  // refused
            EXPECT_EQ(Application::shared().statusBarOrientation(), O::LandscapeLeft);
            Application::shared().rotateDevice(O::Portrait);
            clock->advance(Window::kRotationDuration);
            EXPECT_EQ(take(), (Calls{"willRotate 480x256", "willAnimate 320x416", "didRotate from 4"}));
            EXPECT_EQ(nav->view()->frame(), Rect(0, 20, 320, 460));
        }
        // A case that did not turn has left the device in LandscapeLeft, so it is set upright
        // before the next one.
        Application::shared().rotateDevice(O::Portrait);
        // The two calls return different types, and the casts to void give the conditional a
        // common one.
        c.presented ? (void)nav->dismissModalViewControllerAnimated(false) : (void)nav->popViewControllerAnimated(false);
        take();
    }
}

// The window turns with the device while the top screen allows it, and must turn back when a pop
// uncovers home, although the device itself has not moved.
TEST_F(ViewControllerTest, GoingBackToAnUprightScreenTurnsTheWindowUpright) {
    using O = InterfaceOrientation;
    auto turning = std::make_shared<TurningScreen>(std::vector<O>{O::Portrait, O::LandscapeRight}, log);
    nav->pushViewControllerAnimated(turning, false);
    Application::shared().rotateDevice(O::LandscapeRight);
    clock->advance(Window::kRotationDuration);
    // Stops the test if the first turn failed, since the upright checks below would then pass
    // without proving anything.
    ASSERT_EQ(window->frame(), Rect(0, 0, 480, 320));

    nav->popViewControllerAnimated(false);
    // No clock advance follows the unanimated pop, so the window has to be upright as soon as the
    // pop returns.
    EXPECT_EQ(Application::shared().statusBarOrientation(), O::Portrait);
    EXPECT_EQ(window->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(home->view()->frame(), Rect(0, 44, 320, 416));
}

}  // namespace
}  // namespace platform
