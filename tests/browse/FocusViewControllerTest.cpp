// The focus pager as a user sees it: three image views showing the previous,
// current and next pictures after swipes either way (wrapping around), the
// page dots, a tap against a swipe, the prefetch of the pictures ahead once
// the visible ones are in, and the no-network view of a failed request. The
// loopback origin serves the focus list and the pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroFocus.h"
#include "browse/CoverFlowImgView.h"
#include "browse/FocusViewController.h"
#include "browse/SwipeView.h"
#include "detail/MediaDetailViewController.h"
#include "platform/image/Bitmap.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/UINetworkDisconnectionView.h"

using namespace platform;

namespace {

class FocusPagerTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        Bitmap bitmap(4, 3);
        picture = *ImageCodec::encodePNG(bitmap);
    }

    void TearDown() override {
        navigation.reset();
        focus.reset();
        ClientWorld::TearDown();
    }

    std::string pictureURL(int i) { return origin.baseURL() + "/p/" + std::to_string(i) + ".png"; }

    FocusViewController::FocusList items(int n) {
        FocusViewController::FocusList list;
        for (int i = 0; i < n; ++i) {
            origin.serve("/p/" + std::to_string(i) + ".png", picture, "image/png");
            auto item = std::make_shared<KelvaroFocus>();
            item->setMid("m" + std::to_string(i));
            item->setPicture(pictureURL(i));
            list.push_back(item);
        }
        return list;
    }

    // The screen shown with a list handed over, as the home page does.
    void openWith(int n) {
        focus = std::make_shared<FocusViewController>();
        navigation = showInWindow(focus);
        ASSERT_EQ(focus->layoutError(), "");
        focus->setFocusList(items(n));
        focus->drawImages();
        ASSERT_TRUE(waitFor([&] { return focus->leftView()->image() && focus->middleView()->image() && focus->rightView()->image(); }));
    }

    // Which picture each of the three views was asked to show: {left, middle, right}.
    std::vector<std::string> shown() {
        return {focus->leftView()->imageURL(), focus->middleView()->imageURL(), focus->rightView()->imageURL()};
    }
    std::vector<std::string> around(int left, int middle, int right) {
        return {pictureURL(left), pictureURL(middle), pictureURL(right)};
    }

    void swipe(double dx) {
        focus->scrollFocusView()->dragBy(dx, 0, true);
        RunLoop::main().runUntilIdle();
    }

    std::string picture;
    std::shared_ptr<FocusViewController> focus;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(FocusPagerTest, SwipesWrapAroundBothWaysWithTheDots) {
    openWith(12);
    EXPECT_EQ(focus->title(), "精选");
    EXPECT_EQ(shown(), around(11, 0, 1));
    EXPECT_EQ(focus->scrollFocusView()->contentOffset().x, 320);

    swipe(100);  // to the left picture: the previous item
    EXPECT_EQ(focus->currentIndex(), 11);
    EXPECT_EQ(shown(), around(10, 11, 0));
    EXPECT_EQ(focus->indicator()->currentPage(), 1);
    EXPECT_EQ(focus->scrollFocusView()->contentOffset().x, 320);

    for (int i = 0; i < 11; ++i) swipe(-100);  // on to item 10
    EXPECT_EQ(focus->currentIndex(), 10);
    EXPECT_EQ(shown(), around(9, 10, 11));
    EXPECT_EQ(focus->indicator()->currentPage(), 0);

    // A drag that comes back to the middle changes nothing.
    focus->scrollFocusView()->dragBy(-20, 0, false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(focus->currentIndex(), 10);
}

TEST_F(FocusPagerTest, AListOfOneShowsItEverywhere) {
    openWith(1);
    EXPECT_EQ(shown(), around(0, 0, 0));
    swipe(-100);
    EXPECT_EQ(focus->currentIndex(), 0);
    EXPECT_EQ(shown(), around(0, 0, 0));
}

TEST_F(FocusPagerTest, ATapOpensTheDetailAndASwipeDoesNot) {
    openWith(5);
    swipe(-100);
    EXPECT_EQ(navigation->topViewController(), focus);  // a moving touch only pages

    Point centre{160, 200};
    shownWindow->sendTouch(TouchPhase::Began, centre);
    shownWindow->sendTouch(TouchPhase::Ended, centre);
    clock->advance(1.0);
    auto detail = std::dynamic_pointer_cast<MediaDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->leftTitle(), "精选");
}

TEST_F(FocusPagerTest, PrefetchesOnePictureAtATimeAheadThenStops) {
    openWith(6);
    // Items 5, 0 and 1 are in; the first one beyond the right neighbour comes next.
    clock->advance(FocusViewController::kPreloadInterval);
    EXPECT_EQ(focus->preRequestIndexes(), (std::vector<int>{2}));
    // Each tick moves on once the picture being fetched is in the cache.
    for (int tick = 0; tick < 20 && !focus->isPreRequestImagesFinished(); ++tick) {
        for (int index : focus->preRequestIndexes()) {
            ASSERT_TRUE(waitFor([&] { return focus->isImageOfURLExistsInCache(pictureURL(index)); })) << index;
        }
        clock->advance(FocusViewController::kPreloadInterval);
    }
    ASSERT_TRUE(focus->isPreRequestImagesFinished());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(origin.requestsFor("/p/" + std::to_string(i) + ".png").size(), 1u) << i;

    // While a visible picture is missing, nothing is prefetched.
    focus->middleView()->setImage(nullptr);
    clock->advance(FocusViewController::kPreloadInterval);
    EXPECT_TRUE(focus->preRequestIndexes().empty());
}

TEST_F(FocusPagerTest, APictureThatFailsShowsNothingAndHoldsThePrefetchBack) {
    focus = std::make_shared<FocusViewController>();
    navigation = showInWindow(focus);
    focus->setFocusList(items(6));
    origin.serve("/p/2.png", "", "text/plain", 404);
    focus->drawImages();
    ASSERT_TRUE(waitFor([&] { return focus->leftView()->image() && focus->middleView()->image() && focus->rightView()->image(); }));

    swipe(-100);  // item 2 comes in as the right neighbour, where item 1 was
    EXPECT_EQ(shown(), around(0, 1, 2));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/p/2.png").empty(); }));
    settle();
    EXPECT_EQ(focus->rightView()->image(), nullptr) << "not the previous item's picture";
    for (int tick = 0; tick < 5; ++tick) clock->advance(FocusViewController::kPreloadInterval);
    EXPECT_TRUE(focus->preRequestIndexes().empty());
    EXPECT_FALSE(focus->isPreRequestImagesFinished());
    EXPECT_TRUE(origin.requestsFor("/p/3.png").empty());
    EXPECT_TRUE(origin.requestsFor("/p/4.png").empty());
}

TEST_F(FocusPagerTest, AFailedRequestShowsOneNoNetworkViewAndHidesTheDots) {
    origin.setFault("/", {.dropConnection = true});
    focus = std::make_shared<FocusViewController>();
    navigation = showInWindow(focus);
    int views = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        focus->loadFousItems();
        ASSERT_TRUE(waitFor([&] { return focus->noNetworkView() != nullptr && !focus->loadingHUD()->isShown(); }));
        RunLoop::main().runUntilIdle();
    }
    for (const auto& v : focus->view()->subviews()) views += std::dynamic_pointer_cast<UINetworkDisconnectionView>(v) != nullptr;
    EXPECT_EQ(views, 1);
    EXPECT_TRUE(focus->indicator()->isHidden());
    EXPECT_TRUE(focus->banner()->isHidden());

    origin.clearFault("/");
    origin.serveJSON("/", R"({"return":"succ","data":[{"mid":"m1","image":")" + pictureURL(0) + R"("}]})");
    origin.serve("/p/0.png", picture, "image/png");
    focus->loadFousItems();
    ASSERT_TRUE(waitFor([&] { return focus->noNetworkView() == nullptr; }));
    EXPECT_FALSE(focus->indicator()->isHidden());
    EXPECT_EQ(focus->focusList().size(), 1u);
}

struct Chosen : CoverFlowImgViewDelegate {
    void coverFlowMaskBtnClicked(const std::string& mid) override { mids.push_back(mid); }
    std::vector<std::string> mids;
};

TEST_F(FocusPagerTest, ACoverFlowTileReportsItsItemWhenTapped) {
    auto tile = CoverFlowImgView::initWithFrame(Rect(0, 0, 300, 200));
    auto delegate = std::make_shared<Chosen>();
    tile->setDelegate(delegate);
    tile->setMediaMid("m7");
    EXPECT_EQ(tile->maskButton()->frame(), tile->frame());
    EXPECT_EQ(tile->markButton()->frame(), Rect(250, 20, 50, 50));
    tile->maskButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(delegate->mids, (std::vector<std::string>{"m7"}));
}

}  // namespace
