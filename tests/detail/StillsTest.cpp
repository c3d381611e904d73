// The stills as a viewer sees them: thumbnails that fill their place at the
// screen's scale with the overhang cut off, kept in their own cache and shown
// from there the next time without a request; placeholders where a picture
// fails; the detail page's strip of three, tapped as one; the wall of two
// columns and the photo viewer it opens at the tapped still with the large
// pictures, and the wall's place kept across the viewer. The loopback origin
// serves the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Service/KelvaroMediaMovie.h"
#include "detail/MediaDetailViewController.h"
#include "detail/ORVPhoto.h"
#include "detail/ORVPhotoSource.h"
#include "detail/ORVPhotoViewController.h"
#include "detail/UICustomImageView.h"
#include "detail/UISliderImageView.h"
#include "detail/UIStillsWallViewController.h"
#include "platform/foundation/Value.h"
#include "platform/image/Bitmap.h"
#include "platform/image/DiskCache.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/WebImageManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

const Bitmap::Pixel kRed{255, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 255, 255};

// A picture in three bands along its long side: a red quarter, a green half,
// a blue quarter. Filling a target of another shape must cut the red and blue
// ends off, leaving green everywhere.
std::string bandedPNG(int w, int h) {
    Bitmap bitmap(w, h);
    const bool wide = w >= h;
    const int length = wide ? w : h, across = wide ? h : w;
    for (int i = 0; i < length; ++i) {
        const auto pixel = i < length / 4 ? kRed : i >= length - length / 4 ? kBlue : kGreen;
        for (int j = 0; j < across; ++j) wide ? bitmap.setPixel(i, j, pixel) : bitmap.setPixel(j, i, pixel);
    }
    return *ImageCodec::encodePNG(bitmap);
}

std::string plainPNG(Bitmap::Pixel pixel, int w = 40, int h = 30) {
    Bitmap bitmap(w, h);
    bitmap.fill(0, 0, w, h, pixel);
    return *ImageCodec::encodePNG(bitmap);
}

bool near(Bitmap::Pixel a, Bitmap::Pixel b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= 12 && d(a.g, b.g) <= 12 && d(a.b, b.b) <= 12;
}

class Pictures : public UISliderImageViewDataSource,
                 public UISliderImageViewDelegate,
                 public UIStillsWallViewDataSource {
public:
    std::vector<std::string> smallPictures() override { return small; }
    std::vector<std::string> littlePictures() override { return small; }
    std::vector<std::string> bigPictures() override { return big; }
    void handleTapInSliderImageView() override { ++taps; }

    std::vector<std::string> small, big;
    int taps = 0;
};

std::vector<std::shared_ptr<UICustomImageView>> pictureViews(const View& container) {
    std::vector<std::shared_ptr<UICustomImageView>> found;
    for (const auto& child : container.subviews()) {
        if (auto picture = std::dynamic_pointer_cast<UICustomImageView>(child)) found.push_back(picture);
    }
    return found;
}

class StillsTest : public ClientWorld {
protected:
    void TearDown() override {
        Screen::setSize({320, 480}, 2);
        ClientWorld::TearDown();
    }

    std::string served(const std::string& path, std::string png) {
        origin.serve(path, std::move(png), "image/png");
        return origin.baseURL() + path;
    }

    // A picture view loading the address as a thumbnail of `target`, once
    // the load has ended (the picture shown, or the placeholder kept).
    std::shared_ptr<UICustomImageView> thumbnail(const std::string& url, Size target) {
        auto view = UICustomImageView::initWithFrame(Rect(Point{}, target));
        view->setThumbnailsTargetSize(target);
        view->setImageWithURLAndPlaceholderImage(url, Image::named(UIStillsWallViewController::kPlaceholderImage));
        waitFor([] { return WebImageManager::shared()->pendingLoadCount() == 0; });
        return view;
    }

    std::optional<Bitmap> stored(const UICustomImageView& view) {
        auto bytes = DiskCache(UICustomImageView::thumbnailsFolderPath()).data(view.thumbnailKey());
        return bytes ? ImageCodec::decode(*bytes) : std::nullopt;
    }

    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
};

TEST_F(StillsTest, AThumbnailFillsItsPlaceAtTheScreensScaleAndCutsTheOverhangOff) {
    struct Case {
        int w, h;
        Size target;
        double scale;
        int pixelsW, pixelsH;
    };
    const Case cases[] = {
        {400, 100, {148.75, 102}, 2, 298, 204},  // wide into the wall: the sides cut off
        {100, 400, {148.75, 102}, 2, 298, 204},  // tall: top and bottom cut off
        {400, 100, {106, 59.5}, 2, 212, 119},    // the strip
        {100, 400, {148.75, 102}, 1, 149, 102},  // a screen at scale 1
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale);
        Screen::setSize({320, 480}, c.scale);
        auto view = thumbnail(served("/" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", bandedPNG(c.w, c.h)),
                              c.target);
        auto shown = view->image();
        ASSERT_TRUE(shown->name().empty()) << what;
        EXPECT_EQ(shown->pixelWidth(), c.pixelsW) << what;
        EXPECT_EQ(shown->pixelHeight(), c.pixelsH) << what;
        EXPECT_EQ(shown->scale(), c.scale) << what;
        for (auto [x, y] : {std::pair{0, 0}, {c.pixelsW - 1, 0}, {0, c.pixelsH - 1}, {c.pixelsW - 1, c.pixelsH - 1},
                            {c.pixelsW / 2, c.pixelsH / 2}}) {
            EXPECT_EQ(shown->bitmap().pixel(x, y), kGreen) << what << " at " << x << "," << y;
        }
        EXPECT_TRUE(view->isCached());
        // Kept as a JPEG of the same pixels in the thumbnail cache.
        auto file = stored(*view);
        ASSERT_TRUE(file) << what;
        EXPECT_EQ(file->width(), c.pixelsW);
        EXPECT_TRUE(near(file->pixel(c.pixelsW / 2, c.pixelsH / 2), kGreen)) << what;
        EXPECT_TRUE(std::filesystem::exists(view->thumbnailsFilePath())) << what;
        EXPECT_EQ(view->thumbnailsFilePath().parent_path(), Paths::caches() / "WebImageThumbnails");
    }
}

TEST_F(StillsTest, TheNextShowingComesFromTheThumbnailCacheWithNoRequest) {
    const std::string url = served("/still.png", bandedPNG(400, 100));
    const Size wall{148.75, 102};
    auto first = thumbnail(url, wall);
    ASSERT_EQ(origin.requestsFor("/still.png").size(), 1u);
    const Bitmap made = first->image()->bitmap();

    // Another view of the same still: the stored JPEG is shown as it was
    // decoded (not scaled again), and nothing is asked of the server.
    auto second = thumbnail(url, wall);
    auto file = stored(*second);
    ASSERT_TRUE(file);
    EXPECT_EQ(second->image()->bitmap(), *file);
    EXPECT_EQ(second->image()->scale(), 2.0);
    EXPECT_EQ(origin.requestsFor("/still.png").size(), 1u);
    EXPECT_EQ(second->thumbnailsFilePath(), first->thumbnailsFilePath());

    // A damaged entry, or one made for another screen, counts as missing: the
    // thumbnail is made again and stored again.
    const std::string damaged[] = {"not a picture", *ImageCodec::encodeJPEG(Bitmap(149, 102), 1.0)};
    for (const auto& bytes : damaged) {
        ASSERT_TRUE(DiskCache(UICustomImageView::thumbnailsFolderPath()).setData(first->thumbnailKey(), bytes));
        auto again = thumbnail(url, wall);
        EXPECT_EQ(again->image()->bitmap(), made);
        ASSERT_TRUE(stored(*again));
        EXPECT_EQ(stored(*again)->width(), 298);
    }

    // Pictures that share a file name in different folders keep their own.
    auto red = thumbnail(served("/a/1.png", plainPNG(kRed)), wall);
    auto blue = thumbnail(served("/b/1.png", plainPNG(kBlue)), wall);
    EXPECT_EQ(red->image()->bitmap().pixel(10, 10), kRed);
    EXPECT_EQ(blue->image()->bitmap().pixel(10, 10), kBlue);
}

TEST_F(StillsTest, AFailedLoadOrAnAddressThatIsNoURLKeepsThePlaceholder) {
    origin.serve("/gone.png", "", "text/plain", 404);
    for (const std::string& url : {origin.baseURL() + "/gone.png", std::string(), std::string("still.png"),
                                  std::string("ftp://host/a.png"), std::string("http:///a.png")}) {
        auto view = thumbnail(url, {148.75, 102});
        EXPECT_EQ(view->image()->name(), UIStillsWallViewController::kPlaceholderImage) << url;
        EXPECT_FALSE(view->isCached()) << url;
    }
    EXPECT_EQ(origin.requestsFor("/gone.png").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(UICustomImageView::thumbnailsFolderPath()));
    EXPECT_EQ(UICustomImageView::URLWithString("https://h/p?q=1"), "https://h/p?q=1");
}

TEST_F(StillsTest, TheStripShowsPlaceholdersUntilItsFirstPicturesThenKeepsThem) {
    auto strip = UISliderImageView::initWithFrameAndItemImageSize(Rect(10, 34, 280, 59.5), Size{106, 59.5});
    strip->setDataSource(pictures);
    strip->updateStillsImages();
    strip->updateStillsImages();  // the detail page asks at every reload
    auto slots = pictureViews(*strip->scrollView());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(strip->isUsingDefaultImage());
    const double xs[] = {0, 107, 214};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(slots[k]->frame(), Rect(xs[k], 0, 106, 59.5));
        EXPECT_EQ(slots[k]->image()->name(), UISliderImageView::kPlaceholderImage);
        EXPECT_FALSE(slots[k]->isUserInteractionEnabled());
    }
    EXPECT_EQ(strip->scrollView()->contentSize(), (Size{280, 59.5}));

    // One picture: it fills the first slot; the others have no address.
    pictures->small = {served("/s0.png", bandedPNG(400, 100))};
    strip->updateStillsImages();
    slots = pictureViews(*strip->scrollView());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_FALSE(strip->isUsingDefaultImage());
    ASSERT_TRUE(waitFor([&] { return slots[0]->image()->name().empty(); }));
    EXPECT_EQ(slots[0]->image()->pixelWidth(), 212);
    EXPECT_EQ(slots[0]->thumbnailsTargetSize(), (Size{106, 59.5}));
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(slots[k]->frame(), Rect(xs[k], 0, 106, 59.5));
        EXPECT_EQ(slots[k]->webImageURL(), "");
        EXPECT_EQ(slots[k]->image()->name(), UISliderImageView::kPlaceholderImage);
    }

    // Later pages of stills change nothing.
    pictures->small = {pictures->small[0], served("/s1.png", bandedPNG(400, 100)), "x", "y"};
    strip->updateStillsImages();
    EXPECT_EQ(pictureViews(*strip->scrollView()), slots);
}

TEST_F(StillsTest, AFingerAnywhereOnTheStripIsOneTapForItsDelegate) {
    auto strip = UISliderImageView::initWithFrameAndItemImageSize(Rect(10, 34, 280, 59.5), Size{106, 59.5});
    strip->setDataSource(pictures);
    strip->setDelegate(pictures);
    pictures->small = {"http://127.0.0.1:1/a.png"};
    strip->updateStillsImages();
    auto window = std::make_shared<Window>(Screen::bounds());
    window->addSubview(strip);
    window->makeKeyAndVisible();
    for (double x : {20.0, 160.0, 280.0}) {
        clock->advance(1.0);  // apart, so that no tap counts as a second one
        EXPECT_TRUE(window->tapAt({x, 60}));
    }
    EXPECT_EQ(pictures->taps, 3);
    strip->setDelegate(std::weak_ptr<UISliderImageViewDelegate>());
    clock->advance(1.0);
    window->tapAt({160, 60});
    EXPECT_EQ(pictures->taps, 3);
}

TEST_F(StillsTest, TheWallShowsTwoStillsARowAndASpacerAtTheEnd) {
    auto wall = UIStillsWallViewController::initWithMediaName("片名");
    wall->setDataSource(pictures);
    wall->view();
    auto& table = *wall->tableView();
    EXPECT_EQ(wall->title(), "片名");
    struct Case {
        size_t stills;
        int rows;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{5, 4}}) {
        pictures->small.clear();
        for (size_t i = 0; i < c.stills; ++i) pictures->small.push_back("http://127.0.0.1:1/s" + std::to_string(i) + ".png");
        table.reloadData();
        ASSERT_EQ(table.numberOfRowsInSection(0), c.rows) << c.stills;
        EXPECT_EQ(table.rectForRowAtIndexPath({0, c.rows - 1}).height(), 7.5);
        std::vector<int> tags;
        for (int r = 0; r < c.rows; ++r) {
            if (r < c.rows - 1) {
                EXPECT_EQ(table.rectForRowAtIndexPath({0, r}).height(), 109.5);
            }
            auto cell = wall->tableViewCellForRowAtIndexPath(table, {0, r});
            for (const auto& child : cell->contentView()->subviews()) {
                auto button = std::dynamic_pointer_cast<Button>(child);
                if (!button) continue;
                tags.push_back(button->tag());
                const int k = (button->tag() - 100) % 2;
                EXPECT_EQ(button->frame(), Rect(7.5 + 156.25 * k, 7.5, 148.75, 102));
                auto inside = pictureViews(*button);
                ASSERT_EQ(inside.size(), 1u);
                EXPECT_EQ(inside[0]->frame(), Rect(1, 1, 146.75, 100));
                EXPECT_EQ(inside[0]->thumbnailsTargetSize(), (Size{148.75, 102}));
                EXPECT_EQ(inside[0]->webImageURL(), pictures->small[button->tag() - 100]);
            }
        }
        std::vector<int> expected;
        for (size_t i = 0; i < c.stills; ++i) expected.push_back(100 + static_cast<int>(i));
        EXPECT_EQ(tags, expected) << c.stills;
    }

    // Stills that arrive while the wall is open get no rows until a reload,
    // but a row built later takes its two places from the current list.
    pictures->small.push_back("http://127.0.0.1:1/s5.png");
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    auto last = wall->tableViewCellForRowAtIndexPath(table, {0, 2});
    EXPECT_TRUE(last->contentView()->viewWithTag(104));
    EXPECT_TRUE(last->contentView()->viewWithTag(105));
}

TEST_F(StillsTest, ATappedStillOpensTheViewerOnTheLargePicturesAndTheWallKeepsItsPlace) {
    for (int i = 0; i < 12; ++i) {
        pictures->small.push_back("http://127.0.0.1:1/s" + std::to_string(i) + ".png");
        pictures->big.push_back("http://127.0.0.1:1/l" + std::to_string(i) + ".png");
    }
    auto wall = UIStillsWallViewController::initWithMediaName("片名");
    wall->setDataSource(pictures);
    auto navigation = showInWindow(std::make_shared<CommonViewController>());
    navigation->pushViewControllerAnimated(wall, false);
    wall->tableView()->setContentOffset({0, 200});
    shownWindow->layoutIfNeeded();

    // The third still of the third row, tapped by a finger.
    auto button = std::dynamic_pointer_cast<Button>(wall->tableView()->viewWithTag(104));
    ASSERT_TRUE(button);
    ASSERT_TRUE(shownWindow->tapAt(button->convertPointToView({70, 50}, nullptr)));
    auto viewer = std::dynamic_pointer_cast<ORVPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer, wall->photoController());
    EXPECT_EQ(viewer->currentPhotoIndex(), 4);
    EXPECT_EQ(viewer->title(), "第5张（共12张）");
    ASSERT_EQ(viewer->photoSource()->numberOfPhotos(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(viewer->photoSource()->photoAtIndex(i)->URL(), pictures->big[i]);
    EXPECT_EQ(wall->lookingBigImageOldPoint(), (Point{0, 200}));

    // Back from the viewer: the wall hears the last index and is where it was.
    wall->tableView()->setContentOffset({0, 0});
    viewer->back(nullptr);
    clock->advance(1.0);
    EXPECT_EQ(navigation->topViewController(), wall);
    EXPECT_EQ(wall->backFromPhotoViewerIndex(), 4);
    EXPECT_EQ(wall->tableView()->contentOffset(), (Point{0, 200}));
    EXPECT_EQ(wall->tableView()->frame(), wall->view()->bounds());

    // Only a button opens the viewer, and only at a still that has a large picture.
    pictures->big.resize(4);
    wall->handleTap(button);
    wall->handleTap(std::make_shared<Control>());
    EXPECT_EQ(navigation->topViewController(), wall);
}

TEST_F(StillsTest, TheDetailPagesStripOpensTheWallOfItsStills) {
    auto navigation = showInWindow(std::make_shared<CommonViewController>());
    auto page = std::make_shared<MediaDetailViewController>();
    navigation->pushViewControllerAnimated(page, false);
    auto media = std::make_shared<KelvaroMediaMovie>();
    media->setMid("m1");
    media->setName("片名");
    page->updateDataAndUI(media);
    Value stills = {{"num", 2},
                    {"content", Value::array({{{"middle_pic", "http://127.0.0.1:1/s0.png"}, {"large_pic", "http://127.0.0.1:1/l0.png"}},
                                              {{"middle_pic", "http://127.0.0.1:1/s1.png"}, {"large_pic", "http://127.0.0.1:1/l1.png"}}})}};
    page->providerDidGetMovieStills(stills);
    shownWindow->layoutIfNeeded();
    auto strip = page->sliderImageView();
    ASSERT_TRUE(strip && strip->window());
    EXPECT_EQ(pictureViews(*strip->scrollView())[1]->webImageURL(), "http://127.0.0.1:1/s1.png");

    ASSERT_TRUE(shownWindow->tapAt(strip->convertPointToView({250, 30}, nullptr)));
    auto wall = std::dynamic_pointer_cast<UIStillsWallViewController>(navigation->topViewController());
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->title(), "片名");
    EXPECT_EQ(wall->leftTitle(), "返回");
    EXPECT_EQ(wall->dataSource(), std::dynamic_pointer_cast<UIStillsWallViewDataSource>(page));
    EXPECT_EQ(wall->dataSource()->bigPictures()[1], "http://127.0.0.1:1/l1.png");
}

}  // namespace
