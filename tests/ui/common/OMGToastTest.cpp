// The toast: where it sits on the key window, and the three things that fade
// it out (its time running out, a touch, the device turning) before it is
// removed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/common/OMGToast.h"

using namespace platform;

namespace {

// Shows toasts on a key window of 320 by 480 and follows them from display to destruction. The
// fixture's clock drives both the display time and the fades, so the tests step to just before and
// just after a change. A toast counts as gone in two stages: its content view leaves the window
// after the fade, and then the object itself is freed.
class OMGToastTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        window->makeKeyAndVisible();
    }
    bool onWindow(const std::shared_ptr<OMGToast>& toast) const {
        return toast->contentView()->superview().get() == window.get();
    }
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
};

TEST_F(OMGToastTest, SitsCentredOrAtItsOffsetFromTheTopOrBottom) {
    auto centre = OMGToast::showWithText("居中");
    auto top = OMGToast::showWithTextTopOffset("上", 30);
    auto bottom = OMGToast::showWithTextBottomOffsetDuration("下", 40, 5);
    ASSERT_TRUE(centre && top && bottom);
    EXPECT_EQ(centre->contentView()->center(), (Point{160, 240}));
    EXPECT_EQ(top->contentView()->frame().origin.y, 30);
    EXPECT_EQ(top->contentView()->center().x, 160);
    const Rect b = bottom->contentView()->frame();
    // The bottom offset is measured from the window's lower edge to the toast's lower edge, here
    // at 480 - 40 = 440.
    EXPECT_EQ(b.origin.y + b.size.height, 480 - 40);
    EXPECT_EQ(bottom->duration(), 5.0f);
    EXPECT_EQ(centre->duration(), OMGToast::kDefaultDuration);
}

TEST_F(OMGToastTest, FadesOutWhenItsTimeRunsOutWhenTouchedOrWhenTheDeviceTurns) {
    struct Case {
        const char* name;
        std::function<void(OMGToast&)> end;
    };
    const Case cases[] = {
        {"time", [&](OMGToast&) { clock->advance(0.1); }},
        {"touch", [](OMGToast& t) { t.contentView()->sendActionsForControlEvents(ControlEventTouchDown); }},
        {"turn", [](OMGToast&) { EXPECT_TRUE(Application::shared().rotateDevice(InterfaceOrientation::LandscapeLeft)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The turn case and the no-turn check below both need a portrait start; the result is
        // ignored because the device may already be upright.
        Application::shared().rotateDevice(InterfaceOrientation::Portrait);
        // A weak pointer lets the test see the toast's lifetime without prolonging it.
        std::weak_ptr<OMGToast> watch = OMGToast::showWithText(c.name);
        ASSERT_FALSE(watch.expired());  // the shown toast keeps itself
        clock->advance(OMGToast::kFadeSeconds);
        auto toast = watch.lock();
        EXPECT_EQ(toast->contentView()->alpha(), 1.0);
        // Turning to the orientation the device already has is no turn.
        EXPECT_FALSE(Application::shared().rotateDevice(InterfaceOrientation::Portrait));
        clock->advance(OMGToast::kDefaultDuration - 0.1);
        ASSERT_TRUE(onWindow(toast));
        EXPECT_EQ(toast->contentView()->alpha(), 1.0);
        // Leaves 0.05 seconds of the display time, so the time case's step of 0.1 ends 0.05
        // seconds past it.
        clock->advance(0.05);

        c.end(*toast);
        // The alpha reads its final value as soon as the fade starts, so being on the window is
        // what tells fading from removed.
        EXPECT_EQ(toast->contentView()->alpha(), 0.0);
        EXPECT_TRUE(onWindow(toast));  // while it fades
        clock->advance(OMGToast::kFadeSeconds);
        EXPECT_EQ(toast->contentView()->superview(), nullptr);
        // The test's own pointer must go first; after that an expired watch proves the toast has
        // let go of itself.
        toast.reset();
        EXPECT_TRUE(watch.expired());
    }
}

}  // namespace
