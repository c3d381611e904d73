// The photo pages and the photo viewer as a user sees them: fitting photos of
// every shape into a page, loading from the record, the loader and a failing
// address (with the finished-loading notification each time), taps that
// toggle the bars or zoom, the two-finger turn springing back, and the viewer
// paging through reused pages, its title, its bars, going back and saving to
// the photo album. The loopback origin serves the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "detail/BackFromPhotoViewerProtocol.h"
#include "detail/MyPhoto.h"
#include "detail/MyPhotoSource.h"
#include "detail/ORVPhotoCaptionView.h"
#include "detail/ORVPhotoImageView.h"
#include "detail/ORVPhotoScrollView.h"
#include "detail/ORVPhotoViewController.h"
#include "detail/RotateGesture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// The bitmap is left blank because the tests that use it look only at its dimensions, which decide
// how a page fits it.
std::shared_ptr<Image> pictureOfSize(int w, int h) { return Image::fromBitmap(Bitmap(w, h)); }

// Collects what the pages announce through the default notification centre: each finished-loading
// payload in `finished`, each request to toggle the bars in `toggles`. Tests read these members
// instead of registering observers of their own.
class PhotoTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        // One 60 by 30 picture backs every address made by served(), so a pixel width of 60 in a
        // test means the served picture has arrived.
        png = *ImageCodec::encodePNG(Bitmap(60, 30));
        auto& centre = NotificationCenter::defaultCenter();
        // Registered before a test creates its first page, because a photo at hand posts its
        // notification during setPhoto and would otherwise be missed.
        tokens.push_back(centre.addObserver(ORVPhotoImageView::kDidFinishLoadingNotification, nullptr,
                                            [this](const Notification& n) {
                                                // The payload is copied, so a test can still read it
                                                // after the notification has gone.
                                                finished.push_back(*std::static_pointer_cast<
                                                                   ORVPhotoImageView::FinishedLoading>(n.object));
                                            }));
        tokens.push_back(centre.addObserver(ORVPhotoImageView::kToggleBarsNotification, nullptr,
                                            [this](const Notification&) { ++toggles; }));
    }
    void TearDown() override {
        // The observers capture this fixture while the default centre is shared, so they must be
        // removed before the fixture is destroyed. A later post would otherwise call into a dead
        // object.
        for (auto t : tokens) NotificationCenter::defaultCenter().removeObserver(t);
        ClientWorld::TearDown();
    }

    // Registers the picture under the given name and returns its full address. It has to be called
    // before the page asks for that address, which happens naturally when the result is passed to
    // initWithImageURL.
    std::string served(const std::string& name) {
        origin.serve("/" + name, png, "image/png");
        return origin.baseURL() + "/" + name;
    }

    std::string png;
    std::vector<ORVPhotoImageView::FinishedLoading> finished;
    int toggles = 0;
    std::vector<NotificationCenter::Token> tokens;
};

// The photo is scaled by the smaller of 320 / width and 460 / height, then centred. For 300 by 600
// these are 1.07 and 0.767, so the photo becomes 230 by 460 and starts at x = (320 - 230) / 2 =
// 45. For 600 by 300 the width decides: 320 by 160, starting at y = (460 - 160) / 2 = 150.
TEST_F(PhotoTest, PhotosAreFittedIntoThePage) {
    struct Case {
        int w, h;
        Rect zoomFrame;
    };
    const Case cases[] = {
        {600, 300, Rect(0, 150, 320, 160)},  // wide: f = 1.875
        {300, 600, Rect(45, 0, 230, 460)},   // tall
        {100, 100, Rect(0, 70, 320, 320)},   // small and square: scaled up
    };
    for (const auto& c : cases) {
        auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
        page->setPhoto(MyPhoto::initWithImage(pictureOfSize(c.w, c.h)));
        EXPECT_EQ(page->scrollView()->frame(), c.zoomFrame) << c.w << "x" << c.h;
        // The content is one point narrower than the zoom frame, 319 by 160 for the wide photo,
        // although the image view itself fills the whole bounds.
        EXPECT_EQ(page->scrollView()->contentSize(), (Size{c.zoomFrame.width() - 1, c.zoomFrame.height()}));
        EXPECT_EQ(page->imageView()->frame(), page->scrollView()->bounds());
    }
}

TEST_F(PhotoTest, APhotoAtHandShowsAtOnceAndALoadedOneFadesIn) {
    auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
    auto atHand = MyPhoto::initWithImage(pictureOfSize(10, 10));
    page->setPhoto(atHand);
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->activityView()->isShown());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].photo, atHand);
    EXPECT_FALSE(finished[0].failed);
    // The fade belongs to pictures that had to be waited for. One that is at hand must appear
    // without an animation.
    EXPECT_EQ(page->animationForKey("opacity"), nullptr);
    page->setPhoto(atHand);  // the same photo again: nothing
    EXPECT_EQ(finished.size(), 1u);

    auto fromNetwork = MyPhoto::initWithImageURL(served("big.png"));
    page->setPhoto(fromNetwork);
    // The next three checks hold only until the load completes, so they must come before waitFor
    // lets the answer in.
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(page->activityView()->isShown());
    EXPECT_EQ(page->imageView()->image()->name(), "stills_bigimage_default");
    // The count is two because the photo at hand already left one entry in this test.
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->activityView()->isShown());
    EXPECT_EQ(page->imageView()->image()->pixelWidth(), 60);
    auto fade = page->animationForKey("opacity");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 0.3);
    EXPECT_EQ(finished[1].photo, fromNetwork);

    // Held by the loader now: another page shows it at once.
    auto again = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
    again->setPhoto(MyPhoto::initWithImageURL(fromNetwork->URL()));
    EXPECT_FALSE(again->isLoading());
    // Still a single request after two pages showed the address, which proves that the second page
    // was not served by the origin again.
    EXPECT_EQ(origin.requestsFor("/big.png").size(), 1u);
}

// A failure is reported through the same notification as a success, told apart by its `failed`
// flag, so waiting for a first entry in `finished` works for both outcomes.
TEST_F(PhotoTest, AFailedLoadKeepsThePlaceholderAndMarksThePhoto) {
    origin.serve("/gone.png", "", "text/plain", 404);
    auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
    auto photo = MyPhoto::initWithImageURL(origin.baseURL() + "/gone.png");
    page->setPhoto(photo);
    ASSERT_TRUE(waitFor([&] { return !finished.empty(); }));
    EXPECT_TRUE(finished[0].failed);
    EXPECT_TRUE(photo->didFail());
    EXPECT_TRUE(page->isLoading());  // a page that waited for a failed photo still counts as loading
    EXPECT_FALSE(page->activityView()->isShown());
    EXPECT_EQ(page->imageView()->image()->name(), "stills_bigimage_default");
}

// Covers the delayed single tap, the double tap that has to cancel it, and the pinch limits. Time
// moves only as the test advances the clock here, so the steps depend on their order.
TEST_F(PhotoTest, TapsToggleTheBarsOrZoomBetweenOneAndThreeTimes) {
    auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
    page->setPhoto(MyPhoto::initWithImage(pictureOfSize(600, 300)));
    auto zoom = page->scrollView();
    Touch tap;
    tap.phase = TouchPhase::Ended;
    tap.windowLocation = {160, 80};

    zoom->touchesEnded({tap});  // a single tap: the toggle comes 0.2 s later
    // 0.19 s and then 0.01 s bracket the 0.2 s delay: nothing may happen just before it, and
    // exactly one toggle when it is reached.
    clock->advance(0.19);
    EXPECT_EQ(toggles, 0);
    clock->advance(0.01);
    EXPECT_EQ(toggles, 1);

    // The first tap of a double tap arrives as an ordinary single tap and starts the delayed
    // toggle. The second, with a tap count of 2, has to withdraw it. Advancing a full second, well
    // past the delay, shows that the toggle count stays at one.
    zoom->touchesEnded({tap});
    tap.tapCount = 2;
    zoom->touchesEnded({tap});  // a double tap cancels it and zooms in
    clock->advance(1.0);
    EXPECT_EQ(toggles, 1);
    EXPECT_NEAR(zoom->zoomScale(), 2.5, 0.01);

    // The touch still carries a tap count of 2, so this is another double tap, now on a zoomed
    // page.
    zoom->touchesEnded({tap});  // and out again, in 0.3 s
    clock->advance(0.3);
    EXPECT_EQ(zoom->zoomScale(), 1.0);
    EXPECT_EQ(zoom->frame(), Rect(0, 150, 320, 160));

    // Pinches are held between 1 and 3: asking for 5 gives 3, and asking for 0.5 gives 1. Back at
    // 1 the zoom view must also have its fitted frame again, not just its scale.
    zoom->pinchToScale(5);
    EXPECT_EQ(zoom->zoomScale(), 3.0);
    zoom->pinchToScale(0.5);
    EXPECT_EQ(zoom->zoomScale(), 1.0);
    EXPECT_EQ(zoom->frame(), Rect(0, 150, 320, 160));
}

// The gesture plays its angles over time, so the test steps the clock and watches for the moment
// when the page starts its way back.
TEST_F(PhotoTest, ATurnSpringsBackUpright) {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
    window->addSubview(page);
    page->setPhoto(MyPhoto::initWithImage(pictureOfSize(60, 30)));
    page->rotateGesture()->turnThrough({0.2, 0.5}, 0.05);
    std::shared_ptr<LayerAnimation> back;
    bool turned = false;
    // Looks at most 20 times at 0.05 s intervals, about one second, so a spring-back that never
    // starts fails the test instead of hanging it.
    for (int step = 0; step < 20 && !back; ++step) {
        // The turn has to be noted along the way, because the transform is the identity again at
        // the end. Without this, a page that never turned would pass the last check.
        turned = turned || page->transform() != AffineTransform::identity();
        back = page->animationForKey("RotateAnimation");
        // The clock stands still once the animation is found, so the 0.3 s advanced below cover
        // its whole duration.
        if (!back) clock->advance(0.05);
    }
    EXPECT_TRUE(turned);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->duration(), 0.3);
    clock->advance(0.3);
    EXPECT_EQ(page->transform(), AffineTransform::identity());
}

// Records each index the viewer hands back, so a test can check both the value and that it was
// told only once.
struct Opener : BackFromPhotoViewerProtocol {
    void backFromImageIndex(int index) override { indexes.push_back(index); }
    std::vector<int> indexes;
};

class PhotoViewerTest : public PhotoTest {
protected:
    // Pushes a viewer over a plain root controller, which gives going back a page to return to,
    // and lets a second pass so the opening has settled. A second call in the same test replaces
    // both `viewer` and `navigation`.
    std::shared_ptr<ORVPhotoViewController> open(int count, int start) {
        std::vector<std::shared_ptr<ORVPhoto>> photos;
        // These photos carry their pictures, so the pages need no origin and do not start out
        // loading.
        for (int i = 0; i < count; ++i) photos.push_back(MyPhoto::initWithImage(pictureOfSize(60, 30)));
        viewer = ORVPhotoViewController::initWithPhotoSourceAndStartWithPhotoAtIndex(MyPhotoSource::initWithPhotos(photos),
                                                                                    start);
        auto root = std::make_shared<CommonViewController>();
        navigation = showInWindow(root);
        navigation->pushViewControllerAnimated(viewer, false);
        clock->advance(1.0);
        return viewer;
    }

    // Photo indexes whose pages stand in the paging view.
    std::vector<int> pagesInView() {
        std::vector<int> in;
        for (int i = 0; i < static_cast<int>(viewer->photoViews().size()); ++i) {
            auto& v = viewer->photoViews()[i];
            // A slot can be empty, and a page can exist without standing in the paging view, so
            // both are checked before the index counts.
            if (v && v->superview() == viewer->scrollView()) in.push_back(i);
        }
        return in;
    }

    std::shared_ptr<ORVPhotoViewController> viewer;
    std::shared_ptr<NavigationController> navigation;
};

// Indexes count from zero but the title counts from one, so index 5 reads as the sixth. The
// neighbours are pushed 30 points outwards: at a width of 320 the pages start at 1250, 1600 and
// 1950. A single photo has no neighbours, so only its own page is in view.
TEST_F(PhotoViewerTest, OpensOnItsPhotoWithTheNeighboursBesideIt) {
    open(10, 5);
    EXPECT_EQ(viewer->title(), "第6张（共10张）");
    EXPECT_EQ(pagesInView(), (std::vector<int>{4, 5, 6}));
    double w = viewer->scrollView()->frame().width();
    EXPECT_EQ(viewer->photoViews()[4]->frame().x(), w * 4 - 30);
    EXPECT_EQ(viewer->photoViews()[5]->frame().x(), w * 5);
    EXPECT_EQ(viewer->photoViews()[6]->frame().x(), w * 6 + 30);
    EXPECT_EQ(viewer->scrollView()->contentSize().width, w * 10 + 1);

    open(1, 0);
    EXPECT_EQ(viewer->title(), "第1张（共1张）");
    EXPECT_EQ(pagesInView(), (std::vector<int>{0}));
}

TEST_F(PhotoViewerTest, TakesTheWholeScreenUnderTheBars) {
    open(10, 5);
    // Converting to a null view gives window coordinates, so this compares the place on the screen
    // and not just the size.
    EXPECT_EQ(viewer->view()->convertRectToView(viewer->view()->bounds(), nullptr), Screen::bounds());
    EXPECT_EQ(viewer->scrollView()->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(viewer->scrollView()->contentSize(), (Size{3201, 480})) << "from the bounds the view ends up with";
    EXPECT_EQ(viewer->photoViews()[5]->frame(), Rect(1600, 0, 320, 480));
    // The caption is 40 points high along the bottom edge, so it starts at 440.
    EXPECT_EQ(viewer->captionView()->frame().y(), 480 - 40);
    viewer->setBarsHiddenAnimated(true, false);
    // Hiding the bars must neither move nor resize the view, since it already lies beneath them.
    EXPECT_EQ(viewer->view()->convertRectToView(viewer->view()->bounds(), nullptr), Screen::bounds());
}

// Each turn is checked twice: right after the device turns, while the animation runs, and again
// once the clock has passed the rotation's duration.
TEST_F(PhotoViewerTest, TurnsWithTheDeviceShowingOnlyTheCurrentPageDuringTheTurn) {
    open(10, 5);
    auto& application = Application::shared();
    application.rotateDevice(InterfaceOrientation::PortraitUpsideDown);  // refused
    EXPECT_EQ(application.statusBarOrientation(), InterfaceOrientation::Portrait);
    EXPECT_FALSE(viewer->isRotating());

    struct Case {
        InterfaceOrientation orientation;
        Size screen;
    };
    // The order matters: the viewer starts in portrait and returns to it last, so each case is a
    // real change of orientation.
    const Case cases[] = {
        {InterfaceOrientation::LandscapeLeft, {480, 320}},
        {InterfaceOrientation::LandscapeRight, {480, 320}},
        {InterfaceOrientation::Portrait, {320, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        application.rotateDevice(c.orientation);
        EXPECT_EQ(application.statusBarOrientation(), c.orientation);
        EXPECT_TRUE(viewer->isRotating());
        if (isLandscape(c.orientation)) {
            // During a turn to landscape the content is exactly ten pages wide. The extra point is
            // back only after the turn, as checked below.
            EXPECT_EQ(viewer->scrollView()->contentSize(), (Size{480 * 10, 320}));
        }
        EXPECT_TRUE(viewer->photoViews()[4]->isHidden());
        EXPECT_FALSE(viewer->photoViews()[5]->isHidden());
        EXPECT_TRUE(viewer->photoViews()[6]->isHidden());
        // Each page fits its photo to the turned page.
        double w = c.screen.width;
        // The photos are twice as wide as high, so the width decides the fit in both directions:
        // 480 by 240 in landscape and 320 by 160 in portrait.
        EXPECT_EQ(viewer->photoViews()[5]->scrollView()->frame().size, (Size{w, w / 2}));

        clock->advance(Window::kRotationDuration);
        EXPECT_FALSE(viewer->isRotating());
        EXPECT_EQ(viewer->scrollView()->frame().size, c.screen);
        EXPECT_EQ(viewer->scrollView()->contentSize(), (Size{w * 10 + 1, c.screen.height}));
        EXPECT_EQ(viewer->photoViews()[5]->frame(), Rect(w * 5, 0, w, c.screen.height));
        EXPECT_EQ(viewer->photoViews()[4]->frame().x(), w * 4 - 30);
        EXPECT_EQ(viewer->photoViews()[6]->frame().x(), w * 6 + 30);
        // The offset has to be worked out again from the new width. Index 5 lies at 1600 in
        // portrait but at 2400 in landscape, where the old 1600 would fall between indexes 3 and
        // 4.
        EXPECT_EQ(viewer->scrollView()->contentOffset().x, w * 5);
        for (int i : {4, 5, 6}) EXPECT_FALSE(viewer->photoViews()[i]->isHidden()) << i;
        EXPECT_EQ(viewer->currentPhotoIndex(), 5);
        EXPECT_EQ(viewer->title(), "第6张（共10张）");
    }
}

TEST_F(PhotoViewerTest, MovingForwardAndBackStopsAtTheEnds) {
    open(3, 0);
    // Each step is a direction and the index expected after it. The first goes back from index 0
    // and the fourth goes forward from index 2, the last of three, and both must stay where they
    // are.
    const std::pair<bool, int> steps[] = {{false, 0}, {true, 1}, {true, 2}, {true, 2}, {false, 1}};
    for (auto [forward, expected] : steps) {
        forward ? viewer->moveForward(nullptr) : viewer->moveBack(nullptr);
        EXPECT_EQ(viewer->currentPhotoIndex(), expected);
        EXPECT_EQ(viewer->scrollView()->contentOffset().x, 320 * expected);
    }
}

TEST_F(PhotoTest, APopoverSizeFollowsThePicture) {
    struct Case {
        int w, h;
        Size size;
    };
    // The lower limit applies to the shorter side after the first scaling. 960 by 640 becomes 480
    // by 320, and since 320 is not below the limit it stays. 600 by 300 becomes 480 by 240, so it
    // is brought down to 320 by 160.
    const Case cases[] = {
        {0, 0, {480, 480}},        // no picture
        {400, 400, {400, 400}},    // fits as it is
        {960, 640, {480, 320}},    // the longer side limited to 480
        {600, 300, {320, 160}},    // limited, then a side below 320
        {100, 50, {320, 160}},     // small: up to a longer side of 320
    };
    for (const auto& c : cases) {
        auto page = ORVPhotoImageView::initWithFrame(Rect(0, 0, 320, 460));
        // A width of zero leaves the page without any photo, which is the case that answers 480 by
        // 480.
        if (c.w > 0) page->setPhoto(MyPhoto::initWithImage(pictureOfSize(c.w, c.h)));
        EXPECT_EQ(page->sizeForPopover(), c.size) << c.w << "x" << c.h;
    }
}

TEST_F(PhotoViewerTest, SwipingMovesOnReusingFreedPagesAndHidesTheBars) {
    open(10, 5);
    // Taken before the swipe, because the test needs this very page object afterwards, whatever
    // its slot holds by then.
    auto pageOf4 = viewer->photoViews()[4];
    // Dragging 200 points to the left moves the offset from 1600 to 1800, more than half of a 320
    // point page, so paging settles on index 6.
    viewer->scrollView()->dragBy(-200, 0, true);
    RunLoop::main().runUntilIdle();
    clock->advance(1.0);
    EXPECT_EQ(viewer->currentPhotoIndex(), 6);
    EXPECT_EQ(viewer->title(), "第7张（共10张）");
    EXPECT_TRUE(viewer->barsHidden());
    EXPECT_EQ(pagesInView(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(pageOf4->superview(), nullptr);  // freed for reuse
    // A freed page gives up its photo index as well as its place in the view, and -1 matches no
    // photo.
    EXPECT_EQ(pageOf4->tag(), -1);

    // A tap on a page brings the bars back.
    NotificationCenter::defaultCenter().post(ORVPhotoImageView::kToggleBarsNotification);
    EXPECT_FALSE(viewer->barsHidden());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(PhotoViewerTest, BackTellsTheOpenerTheLastIndex) {
    open(10, 8);
    auto opener = std::make_shared<Opener>();
    viewer->setLastViewController(opener);
    viewer->back(nullptr);
    clock->advance(1.0);
    // The opener gets the index counted from zero, not the number shown in the title, and gets it
    // exactly once.
    EXPECT_EQ(opener->indexes, (std::vector<int>{8}));
    EXPECT_NE(navigation->topViewController(), viewer);
}

// The button stays disabled from the press until the confirmation has gone, so a second save
// cannot be started in between.
TEST_F(PhotoViewerTest, SavingWritesTheAlbumAndConfirmsForTwoSeconds) {
    open(3, 1);
    viewer->actionButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(viewer->actionButton()->isEnabled());
    // The save finishes later than the press, and the confirmation view is the sign that it has.
    // The album is read only after that.
    ASSERT_TRUE(waitFor([&] { return viewer->savedView() != nullptr; }));
    EXPECT_EQ(viewer->savedView()->frame().size, (Size{146, 147}));
    EXPECT_EQ(viewer->savedView()->center(), (Point{viewer->view()->bounds().midX(), viewer->view()->bounds().midY()}));
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(PhotoAlbum::folder())) files.push_back(e.path());
    // Counts everything in the album folder, so the test depends on the folder being empty when it
    // starts.
    ASSERT_EQ(files.size(), 1u);
    auto saved = Files::read(files[0]);
    ASSERT_TRUE(saved);
    // Decoding the file shows that a readable picture was written and not merely some bytes.
    EXPECT_NE(Image::fromData(*saved), nullptr);

    // 1.9 s and then 0.1 s bracket the two seconds: the confirmation must still be there just
    // before and gone on time.
    clock->advance(1.9);
    EXPECT_NE(viewer->savedView(), nullptr);
    clock->advance(0.1);
    EXPECT_EQ(viewer->savedView(), nullptr);
    EXPECT_TRUE(viewer->actionButton()->isEnabled());
}

// Sets up the viewer by hand, because open() supplies only photos that have their pictures and
// none of those can fail.
TEST_F(PhotoViewerTest, AFailedCurrentPhotoBringsTheBarsBack) {
    origin.serve("/gone.png", "", "text/plain", 404);
    std::vector<std::shared_ptr<ORVPhoto>> photos{MyPhoto::initWithImageURL(origin.baseURL() + "/gone.png")};
    viewer = ORVPhotoViewController::initWithPhotoSourceAndStartWithPhotoAtIndex(MyPhotoSource::initWithPhotos(photos), 0);
    navigation = showInWindow(std::make_shared<CommonViewController>());
    navigation->pushViewControllerAnimated(viewer, false);
    clock->advance(1.0);
    // The bars are hidden first, so finding them shown after the failure means the viewer brought
    // them back.
    viewer->setBarsHiddenAnimated(true, false);
    ASSERT_TRUE(waitFor([&] { return !finished.empty(); }));
    EXPECT_FALSE(viewer->barsHidden());
    EXPECT_FALSE(viewer->actionButton()->isEnabled());  // a failed page counts as loading
}

}  // namespace
