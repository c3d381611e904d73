// The catalogue cache: each kind of entry fresh until its lifetime runs out
// under the manual clock, entries read back after a restart, answers that
// must not be kept, the refresh of expired entries in its order, and the
// refresh through the real service on Wi-Fi only, beside a screen's request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroRank.h"
#include "Service/KelvaroService.h"
#include "core/AppCollaborators.h"
#include "core/AppDelegate.h"
#include "core/ChannelDataCache.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/DiskCache.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

using Calls = std::vector<std::string>;

// A cache that records the requests its refreshes make instead of sending them.
class RecordingCache : public ChannelDataCache {
public:
    using ChannelDataCache::ChannelDataCache;
    // The inherited refresh methods reach the network through these three virtual requests, so
    // overriding them turns a refresh into lines of text. All three kinds go into one list, which
    // keeps their order across kinds as well as within one. As nothing is sent, no answer comes
    // back and no entry is stored by a refresh.
    void requestChannelDataOrderType(const std::string& type, const std::string& order) override {
        calls.push_back("page " + type + " " + order);
    }
    void requestRankListAndRankType(const std::string& type, const std::string& rank) override {
        calls.push_back("rank " + type + " " + rank);
    }
    void requestFilterData(const std::string& type) override { calls.push_back("menu " + type); }
    Calls calls;
};

// The number is only a mark by which a test recognises its page when it comes back out of the
// cache.
std::shared_ptr<KelvaroChannelItems> page(int num) {
    auto p = std::make_shared<KelvaroChannelItems>();
    p->setNum(num);
    return p;
}

std::vector<std::shared_ptr<KelvaroRank>> ranks(const std::string& name) {
    auto r = std::make_shared<KelvaroRank>();
    r->setName(name);
    return {r};
}

// Builds a menu with every level of nesting filled: a group, its items, and a mapping from an
// item's key to further items. The mapping's "us" matches the key of the second list item, and the
// first item has an empty key, so a round trip through the disk has to carry all of these.
std::shared_ptr<KelvaroChannelMenu> menu() {
    auto item = [](const char* key, const char* title) {
        auto i = std::make_shared<KelvaroChannelMenuItem>();
        i->setKey(key);
        i->setTitle(title);
        return i;
    };
    auto group = std::make_shared<KelvaroChannelMenuGroup>();
    group->setType_title("地区");
    group->setType_key("area");
    group->setList({item("", "全部"), item("us", "美国")});
    group->setRegion_cate_mapping(KelvaroChannelMenuGroup::RegionMapping{{"us", {item("action", "动作")}}});
    auto m = std::make_shared<KelvaroChannelMenu>();
    m->setMenuGroup({group});
    return m;
}

template <class T>
std::shared_ptr<T> media(const std::string& mid) {
    // The name is derived from the object's own id, so a test can still tell which object it got
    // when it was stored under a different id.
    auto m = std::make_shared<T>();
    m->setMid(mid);
    m->setName("name of " + mid);
    return m;
}

// A screen asking for a channel page.
struct PageScreen : ChannelProviderProtocol {
    std::shared_ptr<KelvaroChannelItems> items;
    // Kept apart from items because a null page is an answer too: a wait on this flag ends in
    // either case, and the test can then report the missing page.
    bool answered = false;
    void providerDidGetChannelItemsMediaTypeOrderType(const std::shared_ptr<KelvaroChannelItems>& page,
                                                     const std::string&, const std::string&) override {
        items = page;
        answered = true;
    }
};

class ChannelDataCacheTest : public ClientWorld {
protected:
    // The disk cache lies under the home folder of the base fixture, and the resource lists are
    // written before a test makes its cache, so a cache finds both in place from the start.
    void SetUp() override {
        ClientWorld::SetUp();
        Paths::setResources(resources.path());
        writeResources({"hot", "new"}, {"hot"}, {"movie", "tv"});
        disk = std::make_shared<DiskCache>(home.path() / "CacheFolder");
    }

    void writeResources(const std::vector<std::string>& movieKeys, const std::vector<std::string>& entKeys,
                        const std::vector<std::string>& rankEntries) {
        // Two key lists serve six media types, as the refresh tests show: the movie keys also
        // apply to tv, cartoon and variety, and the entertainment keys to entertainments and
        // sport. The titles merely repeat the keys, since no test here looks at them.
        Value rankType = {{"movie", {{"keys", movieKeys}, {"titles", movieKeys}}},
                          {"entertainment", {{"keys", entKeys}, {"titles", entKeys}}}};
        ASSERT_TRUE(PropertyList::write(resources.path() / ChannelDataCache::kRankTypeFile, rankType));
        Value entries = Value::array();
        // Each entry is a dictionary with a single pair, held in an array so that the order of the
        // types is kept; the rank refresh follows that order.
        for (const auto& type : rankEntries) entries.push_back({{type, "title of " + type}});
        ASSERT_TRUE(PropertyList::write(resources.path() / ChannelDataCache::kRankListEntryFile, entries));
    }

    template <class T = ChannelDataCache>
    std::shared_ptr<T> makeCache() {
        // Caches made within one test share the same DiskCache, so a later one may find what an
        // earlier one stored.
        return std::make_shared<T>(disk);
    }

    platform::test::TempDir resources;
    std::shared_ptr<DiskCache> disk;
};

TEST_F(ChannelDataCacheTest, EachKindIsFreshUntilItsLifetimeRunsOut) {
    // A row pairs a lifetime in seconds with three steps on a cache: store an entry, ask whether
    // it is fresh, and read it back. The last two are separate because a refresh relies on the
    // first and a screen on the second, and both have to change at the same moment.
    struct Case {
        const char* kind;
        double lifetime;
        std::function<void(ChannelDataCache&)> store;
        std::function<bool(ChannelDataCache&)> present;
        std::function<bool(ChannelDataCache&)> readable;
    };
    // Pages last an hour, except those of sport and entertainments, which last ten minutes; hot
    // words and rank lists last an hour, filter menus and media details a day.
    const std::vector<Case> cases = {
        {"movie page", 3600, [](auto& c) { c.setChannelCacheDataMediaTypeOrderType(page(7), "movie", "hot"); },
         [](auto& c) { return c.isCacheEffectiveOrderType("movie", "hot"); },
         [](auto& c) { auto p = c.readCacheDataOrderType("movie", "hot"); return p && p->num() == 7; }},
        {"variety page", 3600, [](auto& c) { c.setChannelCacheDataMediaTypeOrderType(page(1), "variety", "new"); },
         [](auto& c) { return c.isCacheEffectiveOrderType("variety", "new"); },
         [](auto& c) { return c.readCacheDataOrderType("variety", "new") != nullptr; }},
        {"sport page", 600, [](auto& c) { c.setChannelCacheDataMediaTypeOrderType(page(2), "sport", "hot"); },
         [](auto& c) { return c.isCacheEffectiveOrderType("sport", "hot"); },
         [](auto& c) { return c.readCacheDataOrderType("sport", "hot") != nullptr; }},
        {"entertainments page", 600,
         [](auto& c) { c.setChannelCacheDataMediaTypeOrderType(page(3), "entertainments", "hot"); },
         [](auto& c) { return c.isCacheEffectiveOrderType("entertainments", "hot"); },
         [](auto& c) { return c.readCacheDataOrderType("entertainments", "hot") != nullptr; }},
        {"hot words", 3600, [](auto& c) { c.setHottipsCacheData(std::vector<std::string>{"功夫", "熊猫"}); },
         [](auto& c) { return c.isHottipsCacheEffective(); },
         [](auto& c) { return c.readHottipsCacheData() == std::vector<std::string>{"功夫", "熊猫"}; }},
        {"rank list", 3600, [](auto& c) { c.setRankListCacheDataMediaTypeAndRankType(ranks("r1"), "tv", "week"); },
         [](auto& c) { return c.isRankListCacheEffectiveAndRankType("tv", "week"); },
         [](auto& c) {
             auto r = c.readRankListAndRankType("tv", "week");
             return r && r->size() == 1 && (*r)[0]->name() == "r1";
         }},
        {"filter menu", 86400, [](auto& c) { c.setFilterDataCacheDataMediaType(menu(), "movie"); },
         [](auto& c) { return c.isFilterDataCacheEffective("movie"); },
         [](auto& c) { return c.readFilterData("movie") != nullptr; }},
        {"media detail", 86400,
         [](auto& c) { c.setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaMovie>("m1"), "m1"); },
         [](auto& c) { return c.isMediaDataCacheEffective("m1"); },
         [](auto& c) { return c.readMediaData("m1") != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto cache = makeCache();
        c.store(*cache);
        // Traced for the sport page, lifetime 600: stored at 0, it is fresh at 599 and stored
        // again there. At 1198 it is still fresh, although the first lifetime would have ended at
        // 600. At 1199, exactly 600 after the second storing, it is gone, so an entry whose age
        // equals its lifetime has expired.
        clock->advance(c.lifetime - 1);
        EXPECT_TRUE(c.present(*cache));
        EXPECT_TRUE(c.readable(*cache));
        // Storing again starts a new lifetime.
        c.store(*cache);
        clock->advance(c.lifetime - 1);
        EXPECT_TRUE(c.present(*cache));
        clock->advance(1);
        EXPECT_FALSE(c.present(*cache));
        // An expired entry must not be handed out by a read either, even to a caller that did not
        // ask about freshness first.
        EXPECT_FALSE(c.readable(*cache));
    }
}

TEST_F(ChannelDataCacheTest, ARestartKeepsFreshEntries) {
    {
        // The inner block destroys this cache before the next one is made, so nothing it held in
        // memory can help.
        auto cache = makeCache();
        cache->setFilterDataCacheDataMediaType(menu(), "movie");
        // The object's own id and the id it is stored under differ on purpose, so the checks below
        // can tell which of them became the key.
        cache->setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaTV>("tv1"), "m9");
        cache->setChannelCacheDataMediaTypeOrderType(page(40), "tv", "hot");
    }
    clock->advance(1800);
    // A new DiskCache over the same folder leaves the files as the only link between the two
    // caches.
    auto cache = std::make_shared<ChannelDataCache>(std::make_shared<DiskCache>(disk->folder()));

    auto m = cache->readFilterData("movie");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->menuGroup().size(), 1u);
    const auto& group = *m->menuGroup()[0];
    EXPECT_EQ(group.type_key(), "area");
    ASSERT_EQ(group.list().size(), 2u);
    EXPECT_EQ(group.list()[1]->title(), "美国");
    ASSERT_TRUE(group.region_cate_mapping());
    ASSERT_EQ(group.region_cate_mapping()->count("us"), 1u);
    EXPECT_EQ(group.region_cate_mapping()->at("us").at(0)->key(), "action");

    // The detail comes back as the kind it was, under the id it was stored by.
    auto detail = cache->readMediaData("m9");
    ASSERT_TRUE(std::dynamic_pointer_cast<KelvaroMediaTV>(detail));
    EXPECT_EQ(detail->name(), "name of tv1");
    EXPECT_FALSE(cache->isMediaDataCacheEffective("tv1"));

    EXPECT_EQ(cache->readCacheDataOrderType("tv", "hot")->num(), 40);
    // 1800 + 1800 reaches the page's 3600 although this cache has existed for only half of that:
    // age counts from the storing, not from the loading. The menu, with its day, is still fresh.
    clock->advance(1800);
    EXPECT_FALSE(cache->isCacheEffectiveOrderType("tv", "hot"));
    EXPECT_TRUE(cache->isFilterDataCacheEffective("movie"));
}

TEST_F(ChannelDataCacheTest, AnswersAreKeptUnderTheirRequestOnlyWhenUsable) {
    // The cache is itself the delegate of its requests, so the test plays the service by calling
    // the delegate methods directly.
    auto cache = makeCache();
    // Usable answers go under the type and key of their own request.
    cache->providerDidGetChannelItemsMediaTypeOrderType(page(5), "cartoon", "new");
    cache->providerDidGetRankListMediaTypeWithRankType(ranks("x"), "movie", "all");
    cache->providerDidGetChannelMenuMediaType(menu(), "sport");
    cache->providerDidGetTipResults(std::vector<std::string>{});
    EXPECT_EQ(cache->readCacheDataOrderType("cartoon", "new")->num(), 5);
    EXPECT_TRUE(cache->isRankListCacheEffectiveAndRankType("movie", "all"));
    EXPECT_TRUE(cache->isFilterDataCacheEffective("sport"));
    // An empty list of words is a usable answer and is kept as such, unlike the nullopt further
    // down, which means that there was no answer to use.
    EXPECT_EQ(cache->readHottipsCacheData(), std::vector<std::string>{});

    // Answers that could not be parsed leave no entry, so the next refresh asks again.
    cache->providerDidGetChannelItemsMediaTypeOrderType(nullptr, "movie", "hot");
    cache->providerDidGetRankListMediaTypeWithRankType(std::nullopt, "tv", "day");
    cache->providerDidGetChannelMenuMediaType(nullptr, "tv");
    EXPECT_FALSE(cache->isCacheEffectiveOrderType("movie", "hot"));
    EXPECT_FALSE(cache->isRankListCacheEffectiveAndRankType("tv", "day"));
    EXPECT_FALSE(cache->isFilterDataCacheEffective("tv"));
    cache->providerDidGetTipResults(std::nullopt);
    EXPECT_EQ(cache->readHottipsCacheData(), std::vector<std::string>{});  // the earlier words stay

    // Details without an id are not kept.
    cache->setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaMovie>(""), "");
    // The detail's own id and the id it is stored under must both be present: here the first is
    // empty, in the next call the second. A null detail is refused as well.
    cache->setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaMovie>(""), "m2");
    cache->setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaMovie>("m3"), "");
    cache->setMediaDataCacheEffectiveWithMediaId(nullptr, "m4");
    // Covers both calls that passed an empty key, the one with an empty detail and the one with
    // m3.
    EXPECT_FALSE(cache->isMediaDataCacheEffective(""));
    EXPECT_FALSE(cache->isMediaDataCacheEffective("m2"));
    EXPECT_FALSE(cache->isMediaDataCacheEffective("m4"));

    // A key made of server text stays a file inside the cache's folder.
    cache->setMediaDataCacheEffectiveWithMediaId(media<KelvaroMediaMovie>("../../x"), "../../x");
    EXPECT_TRUE(cache->isMediaDataCacheEffective("../../x"));
    // If the slashes of the key went into the path unchanged, the parent would be some other
    // folder and this comparison would fail.
    EXPECT_EQ(disk->pathForKey("mediaData_../../x").parent_path(), disk->folder());
}

TEST_F(ChannelDataCacheTest, RefreshAsksForExpiredEntriesInOrder) {
    // Four entries are stored up front, one each to leave a gap in the tv pages, the sport pages,
    // the movie ranks and the menus; a fresh entry must be skipped without disturbing the order of
    // the rest.
    auto cache = makeCache<RecordingCache>();
    cache->setChannelCacheDataMediaTypeOrderType(page(1), "tv", "hot");
    cache->setChannelCacheDataMediaTypeOrderType(page(1), "sport", "hot");
    cache->setRankListCacheDataMediaTypeAndRankType(ranks("r"), "movie", "week");
    cache->setFilterDataCacheDataMediaType(menu(), "cartoon");
    // Ten minutes on, the sport page has run out; the others have not.
    clock->advance(600);

    cache->requestTimeoutChannelData();
    cache->requestTimeoutRankList();
    cache->requestTimeoutFilterData();
    // Pages go key by key, and within a key type by type: hot for four types without the fresh tv,
    // then new for all four, then the entertainment key for its two types. That is 4 * 2 + 2 = 10
    // less one, so 9. Ranks go type by type through day, week and all, less the fresh movie week:
    // 5. Menus cover six types less cartoon: 5.
    EXPECT_EQ(cache->calls, (Calls{"page movie hot", "page cartoon hot", "page variety hot",
                                   "page movie new", "page tv new", "page cartoon new", "page variety new",
                                   "page entertainments hot", "page sport hot",
                                   "rank movie day", "rank movie all", "rank tv day", "rank tv week", "rank tv all",
                                   "menu movie", "menu tv", "menu variety", "menu entertainments", "menu sport"}));

    // Without the bundle's lists the channel and rank refreshes ask for nothing.
    std::filesystem::remove(resources.path() / ChannelDataCache::kRankTypeFile);
    std::filesystem::remove(resources.path() / ChannelDataCache::kRankListEntryFile);
    // A new cache is made once the files are gone, so lists read by the earlier one cannot stand
    // in for them.
    auto bare = makeCache<RecordingCache>();
    bare->requestTimeoutChannelData();
    bare->requestTimeoutRankList();
    EXPECT_TRUE(bare->calls.empty());
}

TEST_F(ChannelDataCacheTest, ExpiredEntriesAreRequestedOnWiFiOnly) {
    // One key in each list and one rank type keep the number of requests small enough to add up
    // below.
    writeResources({"hot"}, {"new"}, {"movie"});
    origin.serveJSON("/list/", R"({"return":"succ","data":{"num":3,"pagenum":1,"lists":[]}})");
    origin.serveJSON("/video/", R"({"return":"succ","data":{"num":1,"pagenum":1,"lists":[]}})");
    origin.serveJSON("/search/tip", R"({"return":"succ","data":["功夫"]})");
    // Ranks and menus fail in two different ways: the rank body is not JSON at all, while the menu
    // bodies are sound JSON that reports a failure. Neither may leave an entry.
    origin.serve("/rank", "not an answer");
    origin.serveJSON("/list/tags", R"({"return":"fail"})");
    origin.serveJSON("/video/tags", R"({"return":"fail"})");

    auto cache = makeCache();
    AppCollaborators collaborators = AppCollaborators::standIns();
    // Only the channel cache is put in, so the requests counted below are its own.
    collaborators.channelDataCache = cache;
    auto app = std::make_shared<AppDelegate>(std::move(collaborators));

    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    app->cacheData();
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrongly
    // sent request time to arrive.
    settle(0.3);
    EXPECT_TRUE(origin.requests().empty());

    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    app->cacheData();
    // Four pages under the movie key, two under the entertainment key, one request for hot words,
    // three ranks for movie (day, week, all) and six menus: 16 in all.
    const size_t expected = 4 + 2 + 1 + 3 + 6;
    ASSERT_TRUE(waitFor([&] { return origin.requests().size() >= expected; }));
    // The wait above ends as soon as enough requests are in; the pause lets any surplus show
    // before the exact count.
    settle(0.3);
    EXPECT_EQ(origin.requests().size(), expected);
    EXPECT_EQ(origin.requestsFor("/list/").size(), 4u);
    EXPECT_EQ(origin.requestsFor("/rank").size(), 3u);
    // Despite the name, this holds the requests for both entertainments and sport, which share the
    // path.
    auto sport = origin.requestsFor("/video/");
    ASSERT_EQ(sport.size(), 2u);
    EXPECT_EQ(sport[0].queryValue("pagesize"), "20");
    EXPECT_EQ(sport[0].queryValue("order"), "new");
    // The refresh sends no page parameter on this path, though it does send a page size and an
    // order.
    EXPECT_FALSE(sport[0].queryValue("page"));

    // What parsed is kept under its request; what did not is asked for again.
    ASSERT_TRUE(waitFor([&] { return cache->isHottipsCacheEffective() && cache->isCacheEffectiveOrderType("sport", "new"); }));
    EXPECT_EQ(cache->readHottipsCacheData(), std::vector<std::string>{"功夫"});
    EXPECT_EQ(cache->readCacheDataOrderType("movie", "hot")->num(), 3);
    EXPECT_FALSE(cache->isRankListCacheEffectiveAndRankType("movie", "day"));
    EXPECT_FALSE(cache->isFilterDataCacheEffective("movie"));
    // Emptying the log makes the next count start from zero.
    origin.clearLog();
    app->cacheData();
    // The seven requests for pages and hot words were answered and are fresh, so of the 16 only
    // the three ranks and six menus go out again.
    ASSERT_TRUE(waitFor([&] { return origin.requests().size() >= 3 + 6; }));
    settle(0.3);
    EXPECT_EQ(origin.requests().size(), 3u + 6u);
}

TEST_F(ChannelDataCacheTest, ARefreshAndAScreensRequestAtOnceBothGetTheirAnswers) {
    // With no entertainment keys the refresh is limited to the four types that use the movie key.
    writeResources({"hot"}, {}, {});
    origin.serveJSON("/list/", R"({"return":"succ","data":{"num":7,"pagenum":1,"lists":[]}})");
    auto cache = makeCache();
    auto screen = std::make_shared<PageScreen>();
    // The screen asks for the very page that the refresh also wants, movie by hot, so requests
    // with different delegates are under way for the same content.
    Value filter = {{"type", "movie"}, {"order", "hot"}, {"page", 1}};
    cache->requestTimeoutChannelData();
    // The screen's request sits between two refreshes with no wait in between. If a later request
    // took the place of an earlier one, either the screen or the cache would miss its answer and
    // the wait below would run out.
    KelvaroService::defaultKelvaroService()->getChannelItemsWithFilterWithDelegate(filter, screen);
    cache->requestTimeoutChannelData();  // and the other way round

    // Polled by the wait below; it holds only when all four types have a fresh page, so one lost
    // answer is enough to fail the test.
    auto refreshed = [&] {
        for (const char* type : {"movie", "tv", "cartoon", "variety"})
            if (!cache->isCacheEffectiveOrderType(type, "hot")) return false;
        return true;
    };
    ASSERT_TRUE(waitFor([&] { return screen->answered && refreshed(); }));
    ASSERT_NE(screen->items, nullptr);
    EXPECT_EQ(screen->items->num(), 7);
}

}  // namespace
