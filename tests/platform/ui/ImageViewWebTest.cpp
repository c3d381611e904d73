// An image view showing the picture of an address: placeholder, arrival,
// failure, a newer load replacing an older one, and a view gone before the
// answer.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/image/WebImageManager.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScreenDump.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/LoopbackOrigin.h"

namespace platform {
namespace {

// Loads pictures over HTTP from a loopback origin into image views, through a manager that keeps
// its cache under the fixture's root. Each test starts a load and then turns the main run loop
// until a callback has changed a counter or a string. The origin, the client and the manager are
// set up again for each test, so request counts and cached pictures start empty.
class ImageViewWebTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The size, 3 by 2, is how a test later tells the served picture from the 1 by 1
        // placeholder.
        Bitmap bitmap(3, 2);
        bitmap.fill(0, 0, 3, 2, {10, 20, 30, 255});
        auto png = ImageCodec::encodePNG(bitmap);
        ASSERT_TRUE(png);
        origin.serve("/poster.png", *png, "image/png");
        origin.serve("/slow.png", *png, "image/png");
        // Held back 0.3 seconds, long enough to start another load or drop the view before the
        // answer.
        origin.setFault("/slow.png", {.delaySeconds = 0.3});
        origin.serve("/missing.png", "", "text/plain", 404);
        writeImage("placeholder.png", 1, 1);
        manager = WebImageManager::create(root / "cache", client);
    }
    void TearDown() override {
        // The manager goes first, while the root that holds its cache folder is still the
        // fixture's.
        manager.reset();
        UiFixture::TearDown();
    }
    std::shared_ptr<ImageView> makeView() {
        auto view = std::make_shared<ImageView>(Rect(0, 0, 50, 50));
        view->setWebImageManager(manager);
        return view;
    }
    // False when the condition does not come true before the limit of 10, so callers wrap it in
    // ASSERT_TRUE.
    bool settle(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10); }

    test::LoopbackOrigin origin;
    HttpClient client;
    std::shared_ptr<WebImageManager> manager;
};

TEST_F(ImageViewWebTest, ShowsThePlaceholderUntilThePictureArrives) {
    auto view = makeView();
    int successes = 0;
    view->setImageWithURLPlaceholderImageSuccessFailure(origin.url("/poster.png"), Image::named("placeholder.png"),
                                                        [&](const std::shared_ptr<Image>&) { ++successes; }, {});
    // Checked before the run loop turns, so the answer cannot have been delivered yet.
    EXPECT_EQ(view->image()->name(), "placeholder.png");
    ASSERT_TRUE(settle([&] { return successes == 1; }));
    EXPECT_EQ(view->image()->size(), (Size{3, 2}));
    EXPECT_EQ(ScreenDump::line(*view), "ImageView (0,0,50,50) image=? url=\"" + origin.url("/poster.png") + "\"");

    // A second view is answered from the cache before the call returns.
    auto again = makeView();
    // With no placeholder given, a picture present right after the call can only be the cached
    // one; the request count staying at 1 confirms it.
    again->setImageWithURLPlaceholderImage(origin.url("/poster.png"), nullptr);
    ASSERT_NE(again->image(), nullptr);
    EXPECT_EQ(origin.requestsFor("/poster.png").size(), 1u);
}

TEST_F(ImageViewWebTest, AFailureKeepsThePlaceholderAndANewerLoadWins) {
    auto view = makeView();
    std::string error;
    // An empty message becomes "?", so the wait on a non-empty string ends however the failure is
    // worded.
    view->setImageWithURLPlaceholderImageSuccessFailure(origin.url("/missing.png"), Image::named("placeholder.png"), {},
                                                        [&](const std::string& e) { error = e.empty() ? "?" : e; });
    ASSERT_TRUE(settle([&] { return !error.empty(); }));
    EXPECT_EQ(view->image()->name(), "placeholder.png");

    bool failedAtOnce = false;
    // An empty address fails inside the call, without a turn of the run loop.
    view->setImageWithURLPlaceholderImageSuccessFailure("", nullptr, {}, [&](const std::string&) { failedAtOnce = true; });
    EXPECT_TRUE(failedAtOnce);
    EXPECT_EQ(view->image(), nullptr) << "no placeholder: the old picture goes";

    // The slow answer for the older address is dropped.
    int slow = 0, fast = 0;
    view->setImageWithURLPlaceholderImageSuccessFailure(origin.url("/slow.png"), nullptr,
                                                        [&](const std::shared_ptr<Image>&) { ++slow; }, {});
    view->setImageWithURLPlaceholderImageSuccessFailure(origin.url("/poster.png"), nullptr,
                                                        [&](const std::shared_ptr<Image>&) { ++fast; }, {});
    ASSERT_TRUE(settle([&] { return fast == 1; }));
    // The condition is never true, so the loop runs the full 0.6, twice the origin's delay: a late
    // answer would have been counted.
    RunLoop::main().runUntil([] { return false; }, 0.6);
    EXPECT_EQ(slow, 0);

    // A view gone before its answer hears nothing.
    auto gone = makeView();
    gone->setImageWithURLPlaceholderImageSuccessFailure(origin.url("/slow.png"), nullptr,
                                                        [&](const std::shared_ptr<Image>&) { ++slow; }, {});
    // Drops the test's only reference while the request is still open.
    gone.reset();
    RunLoop::main().runUntil([] { return false; }, 0.6);
    EXPECT_EQ(slow, 0);
}

}  // namespace
}  // namespace platform
