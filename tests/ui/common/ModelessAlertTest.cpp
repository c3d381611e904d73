// The modeless alert: its box, where its text sits, and that it goes away on
// its own after 2 seconds with its timer.
#include <gtest/gtest.h>

#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/common/ModelessAlert.h"

using namespace platform;

namespace {

// Builds alerts from a message, checks their geometry, then attaches them to a parent view and
// moves the fixture's clock by hand to watch them leave. Time passes only through that clock, so
// the moment of removal can be bracketed within hundredths of a second. The main run loop's count
// of pending timers shows whether a box left one behind.
class ModelessAlertTest : public test::UiFixture {
protected:
    std::shared_ptr<View> parent = std::make_shared<View>(Rect(0, 0, 320, 416));
};

TEST_F(ModelessAlertTest, BoxFitsTheMessageOnOneLine) {
    const std::string longText(200, 'W');
    struct Case {
        // The empty message shows that 20 points are padding added to the measured text width, not
        // a minimum for short texts.
        std::string message;
        double width;
    } cases[] = {{"", 20},
                 {"网络似乎掉线了!", TextMetrics::sizeWithFont("网络似乎掉线了!", Font::systemFontOfSize(16)).width + 20},
                 {longText, TextMetrics::sizeWithFont(longText, Font::systemFontOfSize(16)).width + 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto alert = ModelessAlert::initWithMsg(c.message);
        EXPECT_EQ(alert->frame(), Rect(0, 0, c.width, 40));
        ASSERT_NE(alert->textView(), nullptr);
        EXPECT_EQ(alert->textView()->text(), c.message);
        EXPECT_EQ(alert->textView()->bounds().size, (Size{c.width, 40}));
        EXPECT_EQ(alert->textView()->textColor(), Color::whiteColor());
        EXPECT_FALSE(alert->backgroundColor().has_value());
    }
    // Wider than the 320-point screen: a long message is neither wrapped nor clipped to fit.
    EXPECT_GT(ModelessAlert::initWithMsg(longText)->frame().size.width, 320);
}

TEST_F(ModelessAlertTest, TextCentreFollowsStatusBarOrientation) {
    struct Case {
        InterfaceOrientation orientation;
        // The middle of the area for that orientation: 320 by 416 gives (160, 208), and 480 by 320
        // gives (240, 160).
        Point centre;
    } cases[] = {{InterfaceOrientation::Portrait, {160, 208}},
                 {InterfaceOrientation::PortraitUpsideDown, {160, 208}},
                 {InterfaceOrientation::LandscapeLeft, {240, 160}},
                 {InterfaceOrientation::LandscapeRight, {240, 160}}};
    for (const auto& c : cases) {
        Application::shared().setStatusBarOrientation(c.orientation);
        EXPECT_EQ(ModelessAlert::initWithMsg("x")->textView()->center(), c.centre);
    }
}

TEST_F(ModelessAlertTest, RemovesItselfAfterTwoSecondsEachOnItsOwnTimer) {
    auto first = ModelessAlert::initWithMsg("一");
    first->setSuperView(parent);
    clock->advance(1.0);
    auto second = ModelessAlert::initWithMsg("二");
    second->setSuperView(parent);
    ASSERT_EQ(parent->subviews().size(), 2u);

    // The first box is now 1.99 seconds old and the second 0.99, so both must still be there.
    clock->advance(0.99);
    EXPECT_EQ(parent->subviews().size(), 2u);
    // At 2.01 seconds the first is due, while the second has 0.99 seconds left.
    clock->advance(0.02);
    ASSERT_EQ(parent->subviews().size(), 1u);
    EXPECT_EQ(parent->subviews()[0], second);
    EXPECT_FALSE(first->isDismissPending());

    clock->advance(1.0);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
}

TEST_F(ModelessAlertTest, TimerDiesWithTheBox) {
    {
        auto shortLived = std::make_shared<View>(Rect(0, 0, 320, 416));
        // The test keeps no pointer to the box, so the parent view going out of scope is what ends
        // it.
        ModelessAlert::initWithMsg("x")->setSuperView(shortLived);
        EXPECT_EQ(RunLoop::main().pendingTimerCount(), 1u);
    }
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
    // Runs past the 2 seconds, when a timer still alive would fire for a box that is gone.
    clock->advance(3.0);
}

}  // namespace
