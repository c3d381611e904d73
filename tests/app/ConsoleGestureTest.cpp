// The console's gesture commands on a small screen: pinch zooms the zooming
// scroll view at the target (passing over one that does not zoom), doubletap
// is a second tap of the same place, turn drives the rotation recogniser of
// the target or of a view around it; a swipe goes to the scroll view that
// moves that way; wrong arguments and empty places get one line each.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/app/ConsoleFixture.h"

using namespace platform;

namespace {

// The photo's place: a view that hears the tap counts of its touches.
class Photo : public View {
public:
    using View::View;
    void touchesEnded(const std::vector<Touch>& touches) override {
        if (!touches.empty()) tapCounts.push_back(touches[0].tapCount);
    }
    std::vector<int> tapCounts;
};

class Zoomer : public ScrollViewDelegate {
public:
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
    std::shared_ptr<View> zoomed;
};

class ConsoleGestureTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        // Pages side by side; the first holds a zoom view holding the photo.
        pages = std::make_shared<ScrollView>(Rect(0, 0, 320, 460));
        pages->setContentSize({960, 460});
        pages->setPagingEnabled(true);
        page = std::make_shared<View>(Rect(0, 0, 320, 460));
        zoom = std::make_shared<ScrollView>(Rect(0, 100, 320, 200));
        zoom->setContentSize({319, 200});
        zoom->setMaximumZoomScale(3);
        photo = std::make_shared<Photo>(Rect(0, 0, 320, 200));
        photo->setTag(257);
        zoomer->zoomed = photo;
        zoom->setDelegate(zoomer);
        zoom->addSubview(photo);
        page->addSubview(zoom);
        pages->addSubview(page);
        controller->view()->addSubview(pages);
        turn = std::make_shared<RotationGestureRecognizer>();
        turn->addTargetAction(std::weak_ptr<const void>(page), [this](GestureRecognizer& r) {
            turns.push_back(static_cast<RotationGestureRecognizer&>(r).rotation());
        });
        page->addGestureRecognizer(turn);
    }

    std::shared_ptr<ScrollView> pages, zoom;
    std::shared_ptr<View> page;
    std::shared_ptr<Photo> photo;
    std::shared_ptr<Zoomer> zoomer = std::make_shared<Zoomer>();
    std::shared_ptr<RotationGestureRecognizer> turn;
    std::vector<double> turns;
};

TEST_F(ConsoleGestureTest, GesturesReachTheDriversOfTheViewsAtTheTarget) {
    EXPECT_EQ(run("pinch #257 2.5"), "pinched ScrollView to 2.5, zoom 2.5");
    EXPECT_EQ(zoom->zoomScale(), 2.5);
    EXPECT_EQ(pages->zoomScale(), 1.0);
    EXPECT_EQ(run("pinch 160,200 9"), "pinched ScrollView to 9, zoom 3");
    zoom->setZoomScale(1);

    const Point centre = photo->convertPointToView({160, 100}, nullptr);
    EXPECT_EQ(run("doubletap 160,200"), "double-tapped (160,200)");
    EXPECT_EQ(photo->tapCounts, (std::vector<int>{1, 2}));
    clock->advance(1.0);
    EXPECT_EQ(run("doubletap #257"), "double-tapped (" + std::to_string(int(centre.x)) + "," +
                                         std::to_string(int(centre.y)) + ")");
    EXPECT_EQ(photo->tapCounts, (std::vector<int>{1, 2, 1, 2}));

    // The recogniser sits on the page around the photo.
    EXPECT_EQ(run("turn #257 0.2 0.5 -0.1"), "turned View through 3 steps to -0.1");
    EXPECT_EQ(turns.size(), 4u);  // began, two changes, ended
    EXPECT_EQ(turns[2], -0.1);

    // The zoom view at 1x does not move sideways: the pages take the swipe.
    EXPECT_EQ(run("swipe #257 -200 0"), "swiped ScrollView by (-200,0)");
    clock->advance(1.0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(pages->contentOffset(), (Point{320, 0}));
}

TEST_F(ConsoleGestureTest, WrongArgumentsAndEmptyPlacesGetOneLine) {
    auto blank = std::make_shared<View>(Rect(0, 0, 320, 20));
    blank->setTag(9);
    controller->view()->addSubview(blank);
    const std::pair<const char*, const char*> cases[] = {
        {"pinch #257", "pinch needs a target and a scale"},
        {"pinch 2", "pinch needs a target and a scale"},
        {"pinch #404 2", "\"#404\" is not on the screen"},
        {"pinch #9 2", "nothing zooms at (160,30)"},
        {"doubletap", "doubletap needs a text, #TAG or X,Y"},
        {"turn #257", "turn needs a target and rotations in radians"},
        {"turn #9 0.5", "nothing turns at (160,30)"},
        {"turn 500,900 0.5", "nothing is at (500,900)"},
    };
    for (const auto& [command, answer] : cases) EXPECT_EQ(run(command), answer) << command;
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(zoom->zoomScale(), 1.0);
}

}  // namespace
