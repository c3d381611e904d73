// Scroll views: offsets from code and from drags, paging, bouncing, zooming
// and how touches inside them travel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using ScrollViewTest = test::UiFixture;

// Records the callbacks in order, with the offset at each.
class Recorder : public ScrollViewDelegate {
public:
    // Each entry is the callback's name with the offset appended, such as "scroll@0,900", so
    // comparing the whole vector checks order, count and position together.
    std::vector<std::string> calls;
    // Null until a test sets it. The scroll view then gets no view to zoom, and a request to
    // change the scale leaves it at 1.
    std::shared_ptr<View> zoomView;
    std::vector<double> endedScales;
    // What the delegate does when the finger lifts (the load-more footer
    // widens the bottom inset then).
    std::function<void(ScrollView&)> onEndDragging;

    // The casts cut fractions off toward zero, so 99.6 would be logged as 99. The tests using
    // these strings therefore work with whole offsets.
    std::string at(ScrollView& s) { return "@" + std::to_string(int(s.contentOffset().x)) + "," + std::to_string(int(s.contentOffset().y)); }
    void scrollViewDidScroll(ScrollView& s) override { calls.push_back("scroll" + at(s)); }
    void scrollViewWillBeginDragging(ScrollView& s) override { calls.push_back("beginDrag" + at(s)); }
    // The entry is pushed before the hook runs, so it holds the offset at release and not one the
    // hook may cause.
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool decelerate) override {
        calls.push_back(std::string("endDrag ") + (decelerate ? "decelerate" : "still") + at(s));
        if (onEndDragging) onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView& s) override { calls.push_back("beginDecelerate" + at(s)); }
    void scrollViewDidEndDecelerating(ScrollView& s) override { calls.push_back("endDecelerate" + at(s)); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidEndZoomingWithViewAtScale(ScrollView&, View*, double scale) override { endedScales.push_back(scale); }
};

// Pages are as wide as the frame and the content is exactly as high, so such a view can only
// scroll sideways. With 3 pages the content is 960 wide and the page offsets are 0, 320 and 640.
std::shared_ptr<ScrollView> pager(int pages) {
    auto s = std::make_shared<ScrollView>(Rect(0, 0, 320, 416));
    s->setContentSize({320.0 * pages, 416});
    s->setPagingEnabled(true);
    return s;
}

// The largest offset that shows only content is 500 - 416 = 84. An offset of 900 set from code is
// kept all the same, while scrollRectToVisibleAnimated further down does stop at 84.
TEST_F(ScrollViewTest, OffsetFromCodeIsNotClampedAndIsTheBoundsOrigin) {
    auto s = std::make_shared<ScrollView>(Rect(0, 0, 320, 416));
    auto rec = std::make_shared<Recorder>();
    s->setDelegate(rec);
    s->setContentSize({320, 500});
    s->setContentOffset({0, 900});
    EXPECT_EQ(s->contentOffset(), (Point{0, 900}));
    EXPECT_EQ(s->bounds().origin, (Point{0, 900}));
    s->setContentOffsetAnimated({0, 900}, true);  // unchanged: no second callback
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"scroll@0,900"}));

    // A subview sits in content coordinates: scrolled by 50 it appears 50 higher.
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->addSubview(s);
    auto child = std::make_shared<View>(Rect(0, 100, 10, 10));
    s->addSubview(child);
    s->setContentOffset({0, 50});
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{0, 50}));

    // The view shows 50 to 466 and the rectangle ends at 490, so the offset grows only to 490 -
    // 416 = 74.
    s->scrollRectToVisibleAnimated(Rect(0, 470, 10, 20), false);  // just enough to show it
    EXPECT_EQ(s->contentOffset(), (Point{0, 74}));
    // Showing the rectangle's end at 580 would need an offset of 164, which is cut to the limit of
    // 84.
    s->scrollRectToVisibleAnimated(Rect(0, 480, 10, 100), false);  // not beyond the content's end
    EXPECT_EQ(s->contentOffset(), (Point{0, 84}));
}

TEST_F(ScrollViewTest, DragDeliversItsTouchesAndCallbacksInOrder) {
    // Logs each touch and then hands it to ScrollView. Without that forwarding the base class
    // would not see the touches that drive the drag and its callbacks.
    struct Swipe : ScrollView {
        using ScrollView::ScrollView;
        std::vector<std::string> touches;
        void touchesBegan(const std::vector<Touch>& t) override { touches.push_back("began"); ScrollView::touchesBegan(t); }
        void touchesMoved(const std::vector<Touch>& t) override { touches.push_back("moved"); ScrollView::touchesMoved(t); }
        void touchesEnded(const std::vector<Touch>& t) override { touches.push_back("ended"); ScrollView::touchesEnded(t); }
    };
    auto s = std::make_shared<Swipe>(Rect(0, 0, 320, 416));
    s->setContentSize({960, 416});
    auto rec = std::make_shared<Recorder>();
    s->setDelegate(rec);
    // The finger moves left, so the offset grows by the same 100 points. The drag arrives as four
    // moves of 25 each, which gives the four "moved" touches and the four scroll entries below.
    ASSERT_TRUE(s->dragBy(-100, 30));  // vertical content fits: only x moves
    EXPECT_EQ(s->touches, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    // The drag is announced before the first offset change. Without a flick or paging there is
    // nothing left to settle, hence "still" and no deceleration entries.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"beginDrag@0,0", "scroll@25,0", "scroll@50,0", "scroll@75,0",
                                                    "scroll@100,0", "endDrag still@100,0"}));
    EXPECT_FALSE(s->isDragging());
    EXPECT_FALSE(s->isTracking());

    // With scrolling off, dragBy reports false and the offset stays where the first drag left it.
    s->setScrollEnabled(false);
    EXPECT_FALSE(s->dragBy(-100, 0));
    EXPECT_EQ(s->contentOffset(), (Point{100, 0}));
}

TEST_F(ScrollViewTest, PagingSnapsToWholePagesAfterTheDeceleration) {
    // startPage counts pages, while dx and restingX are points. A negative dx moves the finger
    // left and so increases the offset.
    struct Case {
        const char* what;
        double startPage, dx;
        bool flick;
        double restingX;
    };
    // Without a flick the nearer page wins: from 320, a drag of -100 reaches 420, short of the
    // midpoint 480, and returns to 320, while -200 reaches 520 and goes on to 640. A flick of only
    // -40 reaches 360 and still turns the page. The last two cases stay at the first and last
    // page.
    const Case cases[] = {
        {"short drag goes back", 1, -100, false, 320},
        {"long drag goes on", 1, -200, false, 640},
        {"short flick goes on", 1, -40, true, 640},
        {"flick back", 1, 40, true, 0},
        {"no page before the first", 0, 200, true, 0},
        {"no page after the last", 2, -300, true, 640},
    };
    for (const auto& c : cases) {
        auto s = pager(3);
        auto rec = std::make_shared<Recorder>();
        s->setDelegate(rec);
        // This also logs a scroll entry, as the delegate is already set. It does no harm because
        // only the last entry is checked.
        s->setContentOffset({320 * c.startPage, 0});
        s->dragBy(c.dx, 0, c.flick);
        // dragBy returns with the snap still pending. It completes on the main run loop, so the
        // resting offset may only be read after runUntilIdle.
        EXPECT_TRUE(s->isDecelerating()) << c.what;
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(s->isDecelerating()) << c.what;
        EXPECT_EQ(s->contentOffset(), (Point{c.restingX, 0})) << c.what;
        ASSERT_FALSE(rec->calls.empty());
        // Being last, the entry also shows that no scroll callback follows the end of the
        // deceleration.
        EXPECT_EQ(rec->calls.back(), "endDecelerate@" + std::to_string(int(c.restingX)) + ",0") << c.what;
    }
}

// The content ends at an offset of 600 - 400 = 200 and the drag pulls it to 300. The hook adds a
// bottom inset of 65 at release, so the view must settle at 600 + 65 - 400 = 265. A resting place
// worked out before the callback would give 200.
TEST_F(ScrollViewTest, ABouncingDragOvershootsUntilReleaseAndRestsWithinTheNewInsets) {
    auto s = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
    s->setContentSize({320, 600});
    s->setContentOffset({0, 200});  // at the end
    auto rec = std::make_shared<Recorder>();
    rec->onEndDragging = [](ScrollView& sv) { sv.setContentInset({0, 0, 65, 0}); };
    s->setDelegate(rec);
    s->dragBy(0, -100);
    EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "endDrag decelerate@0,300"), rec->calls.end());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(s->contentOffset(), (Point{0, 265}));

    // The inset is cleared first, since with it the end would lie at 265 and the drag could still
    // move. At the true end and without bouncing, the offset stays at 200 and nothing is left to
    // decelerate.
    s->setBounces(false);
    s->setContentInset({});
    s->setContentOffset({0, 200});
    s->dragBy(0, -100);
    EXPECT_EQ(s->contentOffset(), (Point{0, 200}));
    EXPECT_FALSE(s->isDecelerating());
}

TEST_F(ScrollViewTest, ZoomScalesTheZoomViewAndTheContentWithinTheLimits) {
    auto s = std::make_shared<ScrollView>(Rect(0, 0, 320, 460));
    auto image = std::make_shared<ImageView>(Rect(0, 0, 320, 460));
    s->addSubview(image);
    s->setContentSize({320, 460});
    s->setMinimumZoomScale(1);
    s->setMaximumZoomScale(3);
    auto rec = std::make_shared<Recorder>();
    s->setDelegate(rec);
    s->setZoomScale(2);  // no view for zooming yet: nothing
    EXPECT_EQ(s->zoomScale(), 1);

    rec->zoomView = image;
    // The request for 5 is cut to the maximum of 3. The image's frame grows threefold while its
    // bounds keep their size, so its own coordinates do not change. The visible centre (160,230)
    // becomes (480,690) in the content, and taking off half the view gives the offset (320,460).
    s->setZoomScale(5);
    EXPECT_EQ(s->zoomScale(), 3);
    EXPECT_EQ(image->frame(), Rect(0, 0, 960, 1380));
    EXPECT_EQ(image->bounds().size, (Size{320, 460}));
    EXPECT_EQ(s->contentSize(), (Size{960, 1380}));
    EXPECT_EQ(s->contentOffset(), (Point{320, 460}));  // the middle stayed in the middle

    // The scale is the one at which the rectangle fills the view: 320 / 160 and 460 / 230 both
    // give 2.
    s->zoomToRectAnimated(Rect(0, 0, 160, 230), true);
    EXPECT_EQ(s->zoomScale(), 2);
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));  // clamped: the rectangle's corner is the content's

    // A pinch passes the limit while bouncing, settles at it, and reports once.
    ASSERT_TRUE(s->pinchToScale(4));
    EXPECT_EQ(s->zoomScale(), 3);
    // A single entry, although setZoomScale and zoomToRectAnimated changed the scale before: those
    // changes from code are not reported here, only the pinch is.
    EXPECT_EQ(rec->endedScales, (std::vector<double>{3}));
    ASSERT_TRUE(s->pinchToScale(0.5));
    EXPECT_EQ(s->zoomScale(), 1);
    EXPECT_EQ(image->frame(), Rect(0, 0, 320, 460));
    EXPECT_EQ(rec->endedScales, (std::vector<double>{3, 1}));
}

// Both subclasses count a finished touch and then pass it to their base class. The page's count
// therefore shows whether a touch travelled up past the scroll view between them.
TEST_F(ScrollViewTest, ATapOnAPhotoInsideAScrollViewIsDeliveredOnce) {
    // The page holds a zoom view holding the photo, as the photo viewer does.
    struct Counting : View {
        using View::View;
        int ended = 0;
        void touchesEnded(const std::vector<Touch>& t) override {
            ++ended;
            View::touchesEnded(t);  // passes them on
        }
    };
    struct Photo : ImageView {
        using ImageView::ImageView;
        int ended = 0;
        void touchesEnded(const std::vector<Touch>& t) override {
            ++ended;
            ImageView::touchesEnded(t);
        }
    };
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto page = std::make_shared<Counting>(Rect(0, 0, 320, 480));
    auto zoom = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    auto photo = std::make_shared<Photo>(Rect(0, 100, 320, 200));
    photo->setUserInteractionEnabled(true);
    window->addSubview(page);
    page->addSubview(zoom);
    zoom->addSubview(photo);
    // The photo covers y from 100 to 300 in the window, so this point lies on it, while the later
    // tap at y 400 meets only the scroll view.
    ASSERT_TRUE(window->tapAt({160, 200}));
    EXPECT_EQ(photo->ended, 1);
    EXPECT_EQ(page->ended, 0);  // the scroll view keeps the finished touch
    // Outside the photo the scroll view itself takes it, and keeps it too.
    window->tapAt({160, 400});
    EXPECT_EQ(page->ended, 0);
}

TEST_F(ScrollViewTest, DumpShowsContentOffsetAndState) {
    auto s = pager(3);
    s->setContentOffset({320, 0});
    s->setTag(4);
    EXPECT_EQ(ScreenDump::line(*s), "ScrollView (0,0,320,416) content=960x416 offset=(320,0) tag=4 paging");
}

}  // namespace
}  // namespace platform
