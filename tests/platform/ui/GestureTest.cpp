// Touches with tap counts, tap recognisers on the touched view and its
// ancestors, prevention between recognisers, and the rotation driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using GestureTest = test::UiFixture;

// A view that logs the touch phases it is handed.
struct Logging : View {
    using View::View;
    std::vector<std::string> log;
    // The tap count of the first touch is logged with the phase, so one entry shows both what the
    // view heard and which tap of a series it was.
    void touchesBegan(const std::vector<Touch>& t) override { log.push_back("began x" + std::to_string(t[0].tapCount)); }
    void touchesEnded(const std::vector<Touch>& t) override { log.push_back("ended x" + std::to_string(t[0].tapCount)); }
    void touchesCancelled(const std::vector<Touch>&) override { log.push_back("cancelled"); }
};

// A window with a large view and a small one in its top left corner. Points up to 100 each way hit
// the inner view and others the outer one. Actions made by tap() write to one list, so their order
// can be checked across views.
struct World {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<Logging> outer = std::make_shared<Logging>(Rect(0, 0, 320, 480));
    std::shared_ptr<Logging> inner = std::make_shared<Logging>(Rect(0, 0, 100, 100));
    std::shared_ptr<int> target = std::make_shared<int>(0);
    std::vector<std::string> fired;
    World() {
        window->makeKeyAndVisible();
        window->addSubview(outer);
        outer->addSubview(inner);
    }
    std::shared_ptr<TapGestureRecognizer> tap(const std::shared_ptr<View>& on, const std::string& name, int taps = 1) {
        auto r = std::make_shared<TapGestureRecognizer>();
        r->setNumberOfTapsRequired(taps);
        // Every recogniser made here has the same owner, so resetting it silences them all. The
        // action captures this, so the World must stay where it is while they can fire.
        r->addTargetAction(std::weak_ptr<const void>(target), [this, name](GestureRecognizer&) { fired.push_back(name); });
        on->addGestureRecognizer(r);
        return r;
    }
};

TEST_F(GestureTest, QuickTapsInOnePlaceCountUp) {
    World w;
    w.window->tapAt({50, 50});
    // Two points away is still the same place, so this is tap 2 of the series. Waiting longer than
    // the interval starts again at 1.
    w.window->tapAt({52, 50});
    clock->advance(Window::kMultiTapInterval + 0.01);
    w.window->tapAt({50, 50});
    w.window->tapAt({150, 50});  // elsewhere: a new series
    EXPECT_EQ(w.inner->log, (std::vector<std::string>{"began x1", "ended x1", "began x2", "ended x2", "began x1", "ended x1"}));
    // The tap at x 150 misses the inner view, which is 100 wide, so just the outer view logs it,
    // again with count 1.
    EXPECT_EQ(w.outer->log, (std::vector<std::string>{"began x1", "ended x1"}));
}

TEST_F(GestureTest, TheDeepestRecogniserWinsAndItsViewHearsCancelled) {
    World w;
    w.tap(w.outer, "outer");
    w.window->tapAt({50, 50});  // a recogniser on an ancestor sees touches on the subview
    EXPECT_EQ(w.fired, (std::vector<std::string>{"outer"}));
    // The touch begins on the inner view as usual, but once the ancestor's recogniser fires, the
    // view is told "cancelled" in place of the end.
    EXPECT_EQ(w.inner->log, (std::vector<std::string>{"began x1", "cancelled"}));

    auto innerTap = w.tap(w.inner, "inner");
    w.fired.clear();
    // A pause of 1 second starts a new series. Without it this would be the second tap, and a
    // recogniser wanting one tap would not be met.
    clock->advance(1);
    w.window->tapAt({50, 50});
    // Both recognisers match this tap, but the one on the inner view prevents the one on its
    // ancestor.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"inner"}));

    // Kept touches: the view hears the end as usual.
    innerTap->setCancelsTouchesInView(false);
    w.inner->log.clear();
    clock->advance(1);
    w.window->tapAt({50, 50});
    EXPECT_EQ(w.inner->log, (std::vector<std::string>{"began x1", "ended x1"}));

    // A moving finger is no tap.
    w.fired.clear();
    clock->advance(1);
    w.window->sendTouch(TouchPhase::Began, {50, 50});
    // The finger moves 30 points and stays inside the same view, so it is the distance that rules
    // out a tap here, not leaving the view.
    w.window->sendTouch(TouchPhase::Moved, {50, 80});
    w.window->sendTouch(TouchPhase::Ended, {50, 80});
    EXPECT_TRUE(w.fired.empty());
}

TEST_F(GestureTest, TapsRequiredMatchTheTapCountAndPreventionCanBeRefused) {
    struct Unstoppable : TapGestureRecognizer {
        bool canBePreventedByGestureRecognizer(const GestureRecognizer&) const override { return false; }
    };
    World w;
    w.tap(w.inner, "single");
    w.tap(w.inner, "double", 2);
    w.window->tapAt({50, 50});
    w.window->tapAt({50, 50});
    // The first tap has count 1 and fires "single" at once, without waiting for a second. The
    // second has count 2 and fires just "double", as the required number must match exactly.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"single", "double"}));

    auto both = std::make_shared<Unstoppable>();
    both->addTargetAction(std::weak_ptr<const void>(w.target), [&](GestureRecognizer&) { w.fired.push_back("outer"); });
    w.outer->addGestureRecognizer(both);
    w.fired.clear();
    clock->advance(1);
    w.window->tapAt({50, 50});
    // By default the outer recogniser would be prevented, as in the test above. Refusing
    // prevention lets both fire, the deeper one first.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"single", "outer"}));

    // Taken away: it sees nothing more and its target is not called.
    w.outer->removeGestureRecognizer(both);
    EXPECT_EQ(both->view(), nullptr);
    // The inner recognisers are still attached, so their owner is dropped as well; after that no
    // action is left to run.
    w.target.reset();
    w.fired.clear();
    clock->advance(1);
    w.window->tapAt({50, 50});
    EXPECT_TRUE(w.fired.empty());
}

TEST_F(GestureTest, RotationGoesThroughBeganChangedEnded) {
    World w;
    auto turn = std::make_shared<RotationGestureRecognizer>();
    std::vector<std::string> seen;
    turn->addTargetAction(std::weak_ptr<const void>(w.target), [&](GestureRecognizer& r) {
        // The cast is unchecked and fits because this action is registered on the rotation
        // recogniser alone.
        auto& rotation = static_cast<RotationGestureRecognizer&>(r);
        // Writes the state number and the first three characters of the angle, so 0.1, printed as
        // 0.100000, becomes "1:0.1" in the began state.
        seen.push_back(std::to_string(int(r.state())) + ":" + std::to_string(rotation.rotation()).substr(0, 3));
    });
    turn->turnThrough({0.5});  // not on a view: nothing
    EXPECT_TRUE(seen.empty());
    w.inner->addGestureRecognizer(turn);
    turn->turnThrough({0.1, 0.3, 0.6});
    // The first angle begins the gesture and each later one changes it. The end comes as an extra
    // call that repeats the last angle, so three angles give four entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0.1", "2:0.3", "2:0.6", "3:0.6"}));
    EXPECT_EQ(turn->state(), GestureRecognizerState::Possible);
    // The angle is back to 0 after the end, so an action must read it during the call and not
    // afterwards.
    EXPECT_EQ(turn->rotation(), 0);
    EXPECT_EQ(ScreenDump::line(*w.inner), "View (0,0,100,100) gesture=rotation");
}

}  // namespace
}  // namespace platform
