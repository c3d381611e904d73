// View animations and layer animations under the manual clock: model values
// change at once, completions and stop calls come after the duration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using AnimationTest = test::UiFixture;

// The completion is due at delay plus duration, 0.1 + 0.3 = 0.4. The clock stops at 0.39 with
// nothing called and then at 0.41 with one call, which would catch a completion that ignored the
// delay.
TEST_F(AnimationTest, ABlockChangesAtOnceAndCompletesAfterItsDelayAndDuration) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::vector<std::string> done;
    Animation::animateWithDurationDelayOptionsAnimationsCompletion(
        0.3, 0.1, ViewAnimationOptionCurveEaseOut, [&] { view->setAlpha(0); }, [&](bool finished) {
            done.push_back(finished ? "finished" : "stopped");
        });
    EXPECT_EQ(view->alpha(), 0);  // the model value is the final one already
    clock->advance(0.39);
    EXPECT_TRUE(done.empty());
    clock->advance(0.02);
    EXPECT_EQ(done, (std::vector<std::string>{"finished"}));

    // Even a zero-length animation completes on the loop, not inside the call.
    Animation::animateWithDurationAnimationsCompletion(0, [] {}, [&](bool) { done.push_back("zero"); });
    // The count is still 1 straight after the call, so a caller can finish its own work before a
    // completion runs, even with a duration of 0.
    EXPECT_EQ(done.size(), 1u);
    // Moves no time, but lets the loop run what is already due.
    clock->advance(0);
    EXPECT_EQ(done.size(), 2u);

    // Both animations are recorded, the zero-length one too. The assertion guards the index access
    // that follows.
    ASSERT_EQ(Animation::recorded().size(), 2u);
    const auto& first = Animation::recorded()[0];
    EXPECT_EQ(first.duration, 0.3);
    EXPECT_EQ(first.delay, 0.1);
    EXPECT_EQ(first.curve, ViewAnimationCurve::EaseOut);
}

// Settings apply to the animation that is open, so the order is begin, set, change views, commit.
// The stop call goes to the delegate with the identifier given at the start.
TEST_F(AnimationTest, CommittedAnimationsCallTheirDelegateAfterTheDuration) {
    // Page derives from no delegate type: a shared owner and a pointer to a member function with
    // this signature are enough.
    struct Page {
        std::vector<std::string> stops;
        void didStop(const std::string& id, bool finished) { stops.push_back(id + (finished ? " finished" : " stopped")); }
    };
    auto page = std::make_shared<Page>();
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    Animation::beginAnimationsContext("killZoom");
    Animation::setAnimationDuration(0.3);
    Animation::setAnimationDelegateDidStop(page, &Page::didStop);
    view->setFrame(Rect(0, 150, 320, 160));
    Animation::commitAnimations();
    EXPECT_EQ(view->frame(), Rect(0, 150, 320, 160));
    // Commit closes what begin opened. A begin left without its commit would show here as a count
    // above 0.
    EXPECT_EQ(Animation::openAnimationCount(), 0u);
    clock->advance(0.29);
    EXPECT_TRUE(page->stops.empty());
    // Together with the 0.29 before, this brings the clock to 0.3. Reaching the end is enough; it
    // need not be passed.
    clock->advance(0.01);
    EXPECT_EQ(page->stops, (std::vector<std::string>{"killZoom finished"}));

    // Default duration; a delegate gone before the end hears nothing.
    auto gone = std::make_shared<Page>();
    // A weak pointer watches the owner without holding it, so it can show whether the animation
    // kept a strong reference of its own.
    std::weak_ptr<Page> watch = gone;
    Animation::beginAnimationsContext("fade");
    Animation::setAnimationDelegateDidStop(gone, &Page::didStop);
    Animation::commitAnimations();
    // No duration was set since this begin, so the 0.3 of the earlier animation must not carry
    // over.
    EXPECT_EQ(Animation::recorded().back().duration, Animation::kDefaultDuration);
    gone.reset();
    clock->advance(1);
    EXPECT_TRUE(watch.expired());
    // Still the one entry from "killZoom": the end of "fade" was not sent to the earlier delegate
    // by mistake.
    EXPECT_EQ(page->stops.size(), 1u);
    Animation::commitAnimations();  // nothing open: nothing happens
}

TEST_F(AnimationTest, LayerAnimationsAreRecordedAndStopWhenDoneOrRemoved) {
    struct Listener : LayerAnimationDelegate {
        std::vector<std::string> stops;
        // Logs the key path, not the key the animation was added under. That is why
        // "RotateAnimation" shows up in the log as "transform".
        void animationDidStopFinished(LayerAnimation& a, bool finished) override {
            stops.push_back(a.keyPath() + (finished ? " finished" : " removed"));
        }
    };
    auto listener = std::make_shared<Listener>();
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    // Gives the view a model rotation that differs from the animation's target, so a layer
    // animation that wrote to the model would be noticed below.
    view->setRotation(0.5);

    auto springBack = LayerAnimation::animationWithKeyPath("transform");
    springBack->setToValue(LayerAnimation::valueWithTransform(AffineTransform::identity()));
    springBack->setDuration(0.3);
    // This and the forward fill mode belong together: one keeps the animation on the view after
    // its end, the other keeps its last value showing. With either missing the view would fall
    // back to its model rotation.
    springBack->setRemovedOnCompletion(false);
    springBack->setFillMode(FillMode::Forwards);
    springBack->setValueForKey("AnimationType", 202);
    springBack->setDelegate(listener);
    view->addAnimationForKey(springBack, "RotateAnimation");

    auto fade = LayerAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0);
    fade->setToValue(1);
    fade->setDelegate(listener);
    view->addAnimationForKey(fade, "opacity");
    // Keys come back in the order the animations were added.
    EXPECT_EQ(view->animationKeys(), (std::vector<std::string>{"RotateAnimation", "opacity"}));
    EXPECT_NEAR(view->rotation(), 0.5, 1e-12);  // the model value is untouched

    // The fade has no duration of its own and takes the default. The default must be shorter than
    // 0.3, as the transform has not stopped yet, and at least 0.25, as 0.05 more is enough to end
    // it.
    clock->advance(LayerAnimation::kDefaultDuration);
    EXPECT_EQ(listener->stops, (std::vector<std::string>{"opacity finished"}));
    EXPECT_EQ(view->animationKeys(), (std::vector<std::string>{"RotateAnimation"}));  // removed on completion
    clock->advance(0.05);
    EXPECT_EQ(listener->stops.back(), "transform finished");
    // Finishing and removal are separate: the delegate has been told of the end, yet the same
    // object can still be looked up by its key.
    EXPECT_EQ(view->animationForKey("RotateAnimation"), springBack);  // kept: not removed on completion
    ASSERT_NE(springBack->valueForKey("AnimationType"), nullptr);
    EXPECT_EQ(*springBack->valueForKey("AnimationType"), 202);

    auto keys = LayerAnimation::keyframeAnimationWithKeyPath("backgroundColor");
    keys->setValues({LayerAnimation::valueWithColor(Color::whiteColor()), LayerAnimation::valueWithColor(Color::blackColor())});
    keys->setDelegate(listener);
    keys->setDuration(1);
    view->addAnimationForKey(keys, "FadeAnimation");
    // Called before any time has passed, so the keyframe animation is reported as removed. The
    // kept rotation goes too, but it has already reported its end and is not reported again.
    view->removeAllAnimations();
    EXPECT_EQ(listener->stops.back(), "backgroundColor removed");
    EXPECT_TRUE(view->animationKeys().empty());
    // Goes well past the 1 second duration. The stops stay at three (opacity, transform,
    // backgroundColor), so a removed animation sends no late second call.
    clock->advance(2);
    EXPECT_EQ(listener->stops.size(), 3u);

    ASSERT_EQ(LayerAnimation::recorded().size(), 3u);
    EXPECT_EQ(LayerAnimation::recorded()[0].key, "RotateAnimation");
    // The record outlives the removal. The second keyframe value is black, whose first component
    // is 0.
    EXPECT_EQ(*LayerAnimation::recorded()[2].animation->values()[1].begin(), 0);
}

}  // namespace
}  // namespace platform
