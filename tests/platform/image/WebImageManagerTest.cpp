// The web-image loader against the loopback origin: the disk cache across a
// restart, shared requests, receivers that cancel or die, failures, and the
// photo image loader's observers on top of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/DiskCache.h"
#include "platform/image/PhotoImageLoader.h"
#include "platform/image/PhotoImageLoaderObserver.h"
#include "platform/image/WebImageManager.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/image/ImageTestWorld.h"
#include "tests/support/LoopbackOrigin.h"

using namespace platform;
using platform::test::ImageTestWorld;
using platform::test::LoopbackOrigin;

namespace {

// Loads pictures over HTTP from a local origin and checks what reaches the callers and what stays
// cached. Callbacks write into an Outcome or a RecordingObserver while the main loop runs, and the
// origin's request log then tells a cached answer from a fetched one. Managers made within one
// test share a disk folder but not their memory, which is how a restart is played out. An Outcome
// must outlive its load, because the callbacks hold it by reference.
class WebImageManagerTest : public ImageTestWorld {
protected:
    void SetUp() override {
        // Comes first: it resets the main loop and sets the folders that makeManager() reads.
        ImageTestWorld::SetUp();
        picture = columns({kRed, kGreen, kBlue}, 2);
        origin.serve("/pics/a.png", *ImageCodec::encodePNG(picture), "image/png");
        origin.serve("/pics/b.png", *ImageCodec::encodePNG(columns({kWhite}, 1)), "image/png");
        // Sent with status 200 and an image type, so the failure has to come from decoding the
        // bytes.
        origin.serve("/pics/text", "not a picture", "image/png");
        origin.serve("/pics/missing", "", "text/plain", 404);
    }

    std::shared_ptr<WebImageManager> makeManager() {
        return WebImageManager::create(Paths::caches() / "WebImageCache", HttpClient::shared());
    }

    // Outcome of one load as its callbacks saw it.
    struct Outcome {
        std::shared_ptr<Image> image;
        std::optional<std::string> error;
        // Counts both callbacks together, so 1 means that exactly one of success and failure was
        // called, once.
        int calls = 0;
    };
    // Returns the manager's ticket, which is 0 when the load was answered inside the call. An
    // empty weak_ptr reports expired() just as a dead receiver's does, yet loads without a
    // receiver must be called back, so the manager has to tell the two apart.
    WebImageManager::Ticket load(WebImageManager& m, const std::string& url, Outcome& out,
                                 std::weak_ptr<const void> receiver = {}) {
        return m.load(
            url, receiver,
            [&out](std::shared_ptr<Image> image) {
                out.image = std::move(image);
                ++out.calls;
            },
            [&out](const std::string& error) {
                out.error = error;
                ++out.calls;
            });
    }
    // The next answer of a path comes 0.2 s late, so loads are still pending.
    static LoopbackOrigin::Fault slowOnce() {
        LoopbackOrigin::Fault fault;
        fault.delaySeconds = 0.2;
        // Once is enough: a later fetch of the same path is answered without the delay.
        fault.times = 1;
        return fault;
    }
    bool runUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10.0); }
    // Lets the client deliver anything it still has, then checks nothing came.
    void settle() { RunLoop::main().runFor(0.3); }

    LoopbackOrigin origin;
    Bitmap picture;
};

}  // namespace

TEST_F(WebImageManagerTest, ASecondRequestAfterARestartIsServedFromTheDiskCache) {
    const std::string url = origin.url("/pics/a.png?size=big");
    {
        // This manager dies with the block and takes its memory cache along, so the next one can
        // find the picture only on disk.
        auto manager = makeManager();
        EXPECT_FALSE(manager->isCached(url));
        Outcome out;
        EXPECT_NE(load(*manager, url, out), 0u);
        ASSERT_TRUE(runUntil([&] { return out.calls > 0; }));
        ASSERT_TRUE(out.image) << out.error.value_or("");
        EXPECT_EQ(out.image->bitmap(), picture);
        EXPECT_TRUE(manager->isCached(url));
    }
    // A new process: a new manager on the same Caches folder.
    auto restarted = makeManager();
    EXPECT_TRUE(restarted->isCached(url));
    Outcome again;
    EXPECT_EQ(load(*restarted, url, again), 0u);  // answered at once
    // The main loop has not run since load(), so the callback must have come inside that call.
    ASSERT_EQ(again.calls, 1);
    ASSERT_TRUE(again.image);
    EXPECT_EQ(again.image->bitmap(), picture);
    // The log is asked by path without the query. One entry covers both managers: the second sent
    // nothing.
    EXPECT_EQ(origin.requestsFor("/pics/a.png").size(), 1u);

    // The key is the whole address: another query is another picture.
    EXPECT_FALSE(restarted->isCached(origin.url("/pics/a.png?size=small")));
}

TEST_F(WebImageManagerTest, EmptyingTheMemoryCacheFallsBackToDiskAndAStaleDiskEntryIsFetchedAgain) {
    const std::string url = origin.url("/pics/a.png");
    auto manager = makeManager();
    Outcome first;
    load(*manager, url, first);
    ASSERT_TRUE(runUntil([&] { return first.calls > 0; }));
    auto held = manager->cachedImage(url);
    // Compares pointers: the cache hands out the very object the callback received.
    EXPECT_EQ(held, first.image);

    manager->clearMemoryCache();
    auto fromDisk = manager->cachedImage(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_NE(fromDisk, held);  // decoded again from the file
    EXPECT_EQ(origin.requestsFor("/pics/a.png").size(), 1u);

    manager->clearMemoryCache();
    // The memory copy is dropped first so that the disk entry's age decides. An entry exactly
    // kDiskLifetime old already counts as expired.
    clock->advance(WebImageManager::kDiskLifetime);
    EXPECT_FALSE(manager->isCached(url));
    Outcome refetched;
    load(*manager, url, refetched);
    ASSERT_TRUE(runUntil([&] { return refetched.calls > 0; }));
    EXPECT_TRUE(refetched.image);
    EXPECT_EQ(origin.requestsFor("/pics/a.png").size(), 2u);
}

TEST_F(WebImageManagerTest, LoadsOfOneAddressShareOneRequest) {
    const std::string url = origin.url("/pics/a.png");
    origin.setFault("/pics/a.png", slowOnce());
    auto manager = makeManager();
    Outcome a, b;
    load(*manager, url, a);
    load(*manager, url, b);
    // Counts loads, not requests: two are waiting on the single request checked below.
    EXPECT_EQ(manager->pendingLoadCount(), 2u);
    ASSERT_TRUE(runUntil([&] { return a.calls > 0 && b.calls > 0; }));
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(origin.requestsFor("/pics/a.png").size(), 1u);
    EXPECT_EQ(manager->pendingLoadCount(), 0u);
}

TEST_F(WebImageManagerTest, CancelledAndOrphanedLoadsCallNothingBack) {
    const std::string url = origin.url("/pics/a.png");
    origin.setFault("/pics/a.png", slowOnce());
    auto manager = makeManager();
    // The receivers are plain integers because only their identity and lifetime matter; the values
    // are not read.
    auto cancelling = std::make_shared<int>(1);
    auto dying = std::make_shared<int>(2);
    auto staying = std::make_shared<int>(3);
    Outcome cancelled, cancelledToo, orphaned, kept;
    load(*manager, url, cancelled, cancelling);
    load(*manager, origin.url("/pics/b.png"), cancelledToo, cancelling);
    load(*manager, url, orphaned, dying);
    load(*manager, url, kept, staying);

    // Ends this receiver's loads at both addresses, while the other two loads of a.png must go on
    // with the request it shared.
    manager->cancelAll(cancelling);
    dying.reset();
    // Four loads less the two cancelled. The dead receiver's load is still counted here; it is
    // dropped without a callback later.
    EXPECT_EQ(manager->pendingLoadCount(), 2u);
    ASSERT_TRUE(runUntil([&] { return kept.calls > 0; }));
    settle();
    EXPECT_TRUE(kept.image);
    EXPECT_EQ(cancelled.calls + cancelledToo.calls + orphaned.calls, 0);

    // A single load cancelled by its ticket stops its request too.
    origin.setFault("/pics/b.png", slowOnce());
    Outcome single;
    auto ticket = load(*manager, origin.url("/pics/b.png"), single);
    manager->cancel(ticket);
    EXPECT_EQ(manager->pendingLoadCount(), 0u);
    // Runs the loop for 0.3 s, longer than the 0.2 s delay of the answer, so a callback that
    // survived the cancel would show up.
    settle();
    EXPECT_EQ(single.calls, 0);
}

TEST_F(WebImageManagerTest, FailuresAreReportedAndNothingIsCached) {
    auto manager = makeManager();
    struct Case {
        std::string url;
    } cases[] = {{origin.url("/pics/missing")}, {origin.url("/pics/text")}, {"ftp://127.0.0.1/x.png"}, {""}};
    for (const auto& c : cases) {
        Outcome out;
        load(*manager, c.url, out);
        // Works for a failure reported inside load() as well as for a later one, since the
        // condition is then true at once.
        ASSERT_TRUE(runUntil([&] { return out.calls > 0; })) << c.url;
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.image) << c.url;
        EXPECT_TRUE(out.error && !out.error->empty()) << c.url;
        EXPECT_FALSE(manager->isCached(c.url)) << c.url;
    }
}

TEST_F(WebImageManagerTest, AnUndecodableDiskEntryIsFetchedAgain) {
    const std::string url = origin.url("/pics/a.png");
    // Planted under the right key with a full lifetime, so the entry is found and current, and
    // decoding is what must reject it.
    DiskCache(Paths::caches() / "WebImageCache").setData(url, "garbage", WebImageManager::kDiskLifetime);
    auto manager = makeManager();
    EXPECT_FALSE(manager->cachedImage(url));
    Outcome out;
    load(*manager, url, out);
    ASSERT_TRUE(runUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.image);
    EXPECT_EQ(origin.requestsFor("/pics/a.png").size(), 1u);
}

namespace {

// Keeps what each callback delivered, in order. It holds the images strongly, so a test can
// compare them with later answers.
class RecordingObserver : public PhotoImageLoaderObserver {
public:
    void photoImageLoaderDidLoad(const std::string& url, std::shared_ptr<Image> image) override {
        loaded.push_back({url, std::move(image)});
    }
    void photoImageLoaderDidFail(const std::string& url) override { failed.push_back(url); }
    size_t calls() const { return loaded.size() + failed.size(); }

    std::vector<std::pair<std::string, std::shared_ptr<Image>>> loaded;
    std::vector<std::string> failed;
};

}  // namespace

TEST_F(WebImageManagerTest, PhotoLoaderCallsEachObserverBackWithTheAddress) {
    PhotoImageLoader loader(makeManager());
    const std::string url = origin.url("/pics/a.png");
    const std::string bad = origin.url("/pics/missing");
    auto pageA = std::make_shared<RecordingObserver>();
    auto pageB = std::make_shared<RecordingObserver>();

    // A null answer means that the picture is not at hand and the observer will be called back.
    EXPECT_FALSE(loader.imageForURL(url, pageA));
    EXPECT_FALSE(loader.imageForURL(url, pageA));  // already loading: nothing new
    EXPECT_FALSE(loader.imageForURL(url, pageB));
    EXPECT_FALSE(loader.imageForURL(bad, pageB));
    // One for each pair of address and observer: a.png for pageA, a.png for pageB and the missing
    // one for pageB. The repeated call adds none.
    EXPECT_EQ(loader.pendingLoadCount(), 3u);
    // pageB expects two calls, one picture and one failure, and they may come in either order.
    ASSERT_TRUE(runUntil([&] { return pageA->calls() == 1 && pageB->calls() == 2; }));
    settle();

    ASSERT_EQ(pageA->loaded.size(), 1u);
    EXPECT_EQ(pageA->loaded[0].first, url);
    EXPECT_EQ(pageA->loaded[0].second->bitmap(), picture);
    ASSERT_EQ(pageB->loaded.size(), 1u);
    EXPECT_EQ(pageB->failed, std::vector<std::string>{bad});
    EXPECT_EQ(loader.pendingLoadCount(), 0u);

    // Held now: answered at once, nobody called back.
    EXPECT_EQ(loader.imageForURL(url, pageA), pageA->loaded[0].second);
    settle();
    EXPECT_EQ(pageA->calls(), 1u);
}

TEST_F(WebImageManagerTest, PhotoLoaderCancelsOneObserversLoadOnly) {
    PhotoImageLoader loader(makeManager());
    const std::string url = origin.url("/pics/b.png");
    origin.setFault("/pics/b.png", slowOnce());
    auto leaving = std::make_shared<RecordingObserver>();
    auto staying = std::make_shared<RecordingObserver>();
    auto gone = std::make_shared<RecordingObserver>();
    loader.imageForURL(url, leaving);
    loader.imageForURL(url, staying);
    loader.imageForURL(url, gone);
    // The pair of address and observer names the load, so the other two keep the shared request
    // alive.
    loader.cancelLoad(url, leaving);
    // Watches for a hidden owner: if the loader held its observers strongly, this would not have
    // expired by the check below.
    std::weak_ptr<RecordingObserver> goneWeak = gone;
    gone.reset();

    ASSERT_TRUE(runUntil([&] { return staying->calls() > 0; }));
    settle();
    EXPECT_EQ(staying->loaded.size(), 1u);
    EXPECT_EQ(leaving->calls(), 0u);
    EXPECT_TRUE(goneWeak.expired());
    // The load of the vanished observer is cleared away too, although nobody could be told of it.
    EXPECT_EQ(loader.pendingLoadCount(), 0u);
    EXPECT_EQ(origin.requestsFor("/pics/b.png").size(), 1u);
}
