// How the console finds what a command names and when it touches it: a text
// or #TAG is the visible view a finger at its place touches (not one off the
// screen or under something else; the other visible matches are named), a
// tap that nothing takes says so, and a command waits for the animations and
// screen changes under way, as a phone's UI test runner does.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenMotion.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/app/ConsoleFixture.h"

using namespace platform;

namespace {

class Zoomer : public ScrollViewDelegate {
public:
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scroll) override {
        return scroll.subviews().empty() ? nullptr : scroll.subviews().front();
    }
};

std::string at(const View& view, Point local) {
    Point p = view.convertPointToView(local, nullptr);
    return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
}

class ConsoleTargetTest : public ConsoleFixture {
protected:
    std::shared_ptr<Button> button(const std::string& title, Rect frame, int* taps) {
        auto b = std::make_shared<Button>(frame);
        b->setTitleForState(title, ControlStateNormal);
        b->addTargetActionForControlEvents(
            std::weak_ptr<const void>(controller), [taps](const std::shared_ptr<Control>&) { ++*taps; },
            ControlEventTouchUpInside);
        controller->view()->addSubview(b);
        return b;
    }
};

// A photo viewer's pages carry the same tag; only the page on the screen is
// meant, whichever comes later in the view tree.
TEST_F(ConsoleTargetTest, ATagMeansTheVisibleViewNotAnOffScreenOneWithTheSameTag) {
    auto pages = std::make_shared<ScrollView>(Rect(0, 0, 320, 460));
    pages->setContentSize({960, 460});
    pages->setPagingEnabled(true);
    auto zoomer = std::make_shared<Zoomer>();
    std::shared_ptr<ScrollView> zooms[3];
    for (int i = 0; i < 3; ++i) {
        zooms[i] = std::make_shared<ScrollView>(Rect(320.0 * i, 0, 320, 460));
        zooms[i]->setMaximumZoomScale(3);
        zooms[i]->setDelegate(zoomer);
        auto photo = std::make_shared<View>(Rect(0, 0, 320, 460));
        photo->setTag(257);
        zooms[i]->addSubview(photo);
        pages->addSubview(zooms[i]);
    }
    controller->view()->addSubview(pages);
    pages->setContentOffset({320, 0});

    EXPECT_EQ(run("pinch #257 2"), "pinched ScrollView to 2, zoom 2");
    EXPECT_EQ(zooms[0]->zoomScale(), 1.0);
    EXPECT_EQ(zooms[1]->zoomScale(), 2.0);
    EXPECT_EQ(zooms[2]->zoomScale(), 1.0);
}

TEST_F(ConsoleTargetTest, ATextMeansTheViewAFingerThereTouchesAndTheOthersAreNamed) {
    int top = 0, bottom = 0;
    auto first = button("下载", Rect(20, 100, 100, 40), &top);
    auto second = button("下载", Rect(20, 300, 100, 40), &bottom);
    // The front-most of two visible matches is tapped, and the other named.
    EXPECT_EQ(run("tap 下载"), "tapped Button \"下载\" at " + at(*second, {50, 20}) +
                                   "; also on the screen: Button at " + at(*first, {50, 20}));
    EXPECT_EQ(bottom, 1);

    // Under a view that takes touches, the second is out of reach: the first is meant.
    auto cover = std::make_shared<View>(Rect(0, 280, 320, 100));
    controller->view()->addSubview(cover);
    EXPECT_EQ(run("tap 下载"), "tapped Button \"下载\" at " + at(*first, {50, 20}));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 1);
    first->setHidden(true);
    EXPECT_EQ(run("tap 下载"), "\"下载\" is not reachable: Button at " + at(*second, {50, 20}) + " is covered by View");
    EXPECT_EQ(bottom, 1);

    // A label over a button passes the finger on to the button under it.
    auto title = std::make_shared<Label>(Rect(20, 180, 100, 40));
    title->setText("播放");
    int played = 0;
    button("", Rect(10, 170, 120, 60), &played);
    controller->view()->addSubview(title);
    EXPECT_EQ(run("tap 播放"), "tapped Label \"播放\" at " + at(*title, {50, 20}));
    EXPECT_EQ(played, 1);

    // A label on a plain view: nothing takes the tap, and the console says so.
    auto note = std::make_shared<Label>(Rect(20, 400, 100, 20));
    note->setText("说明");
    controller->view()->addSubview(note);
    EXPECT_EQ(run("tap 说明"), "nothing takes the tap on Label \"说明\" at " + at(*note, {50, 10}));
    EXPECT_EQ(run("tap 300,470"), "nothing takes the tap at (300,470)");
}

// A tap right after a screen change or an animation lands on what the screen
// shows once it has finished, not on what it showed while it ran.
TEST_F(ConsoleTargetTest, ACommandWaitsForTheAnimationsAndScreenChangesUnderWay) {
    int taps = 0;
    auto under = button("下载", Rect(20, 100, 100, 40), &taps);
    auto overlay = std::make_shared<View>(Rect(0, 0, 320, 460));
    controller->view()->addSubview(overlay);
    Animation::animateWithDurationAnimationsCompletion(0.3, [&] { overlay->setAlpha(0.5); },
                                                       [&](bool) { overlay->removeFromSuperview(); });
    EXPECT_EQ(ScreenMotion::running(), 1u);
    EXPECT_EQ(run("tap 下载"), "tapped Button \"下载\" at " + at(*under, {50, 20}));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ScreenMotion::running(), 0u);

    // A pushed screen is there once its transition has finished.
    auto next = std::make_shared<ViewController>();
    auto navigation = NavigationController::initWithRootViewController(std::make_shared<ViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewControllerAnimated(next, true);
    EXPECT_GT(ScreenMotion::running(), 0u);
    const double before = clock->now();
    run("dump");
    EXPECT_EQ(ScreenMotion::running(), 0u);
    EXPECT_NEAR(clock->now() - before, Transition::kDuration, 0.06);

    // What never ends holds a command up for the bound only.
    auto endless = ScreenMotion::begin();
    const double start = clock->now();
    run("dump");
    EXPECT_NEAR(clock->now() - start, Console::kMotionBound, 0.06);
}

}  // namespace
