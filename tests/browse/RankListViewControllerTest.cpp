// The rank lists as a user and the catalogue server see them: the entrance
// rows from the bundle, the three rank-type buttons choosing between the
// cache and the service, answers cached on arrival, the no-network view and
// alert of a failed request, the rows' numbers and trend arrows, and a row
// opening the item's detail page. The loopback origin is the catalogue server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Service/KelvaroRank.h"
#include "browse/EnterRankListViewController.h"
#include "browse/RankListCell.h"
#include "browse/RankListViewController.h"
#include "core/ChannelDataCache.h"
#include "detail/MediaDetailViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/UINetworkDisconnectionView.h"

using namespace platform;

namespace {

// Item i is named prefix plus i, has the id "m" plus i, a watch count of 100 - i and a rising
// trend. With "片" and 2 that is 片0, m0, 100 and 片1, m1, 99. The prefix goes in unescaped, so it
// must be plain text.
std::string rankAnswer(const std::string& prefix, int count) {
    std::string data;
    for (int i = 0; i < count; ++i) {
        if (!data.empty()) data += ",";
        data += R"({"name":")" + prefix + std::to_string(i) + R"(","mediaid":"m)" + std::to_string(i) +
                R"(","watch_num":")" + std::to_string(100 - i) + R"(","trend":"1"})";
    }
    return R"({"return":"succ","data":[)" + data + "]}";
}

// A list of one row, a length no served answer in these tests has, so the size alone tells a
// cached list from one that came from the server.
std::vector<std::shared_ptr<KelvaroRank>> cachedRanks(const std::string& name) {
    auto rank = std::make_shared<KelvaroRank>();
    rank->setName(name);
    rank->setMediaid("c1");
    rank->setTrend("0");
    return {rank};
}

// Every text shown in a view tree, depth first.
void collectTexts(const View& view, std::vector<std::string>& out) {
    // The view's own text comes before those of its children, and views without a text add
    // nothing.
    if (auto text = view.displayedText()) out.push_back(*text);
    for (const auto& child : view.subviews()) collectTexts(*child, out);
}

// The page under test is held by the test and by the navigation controller, which is kept here so
// that tests can ask which screen is on top.
class RankListTest : public ClientWorld {
protected:
    // The screens are released first, while the world they were shown in still exists; the base
    // class takes that down afterwards.
    void TearDown() override {
        navigation.reset();
        ClientWorld::TearDown();
    }

    void showRoot(const std::shared_ptr<ViewController>& root) { navigation = showInWindow(root); }

    // The movie rank page, shown; it picks the day list at once.
    std::shared_ptr<RankListViewController> openRankPage() {
        auto page = std::make_shared<RankListViewController>("movie");
        showRoot(page);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns the page.
        EXPECT_EQ(page->layoutError(), "");
        return page;
    }

    size_t rankRequests(const std::string& rank) {
        size_t n = 0;
        // Adds 1 for each request with this rank. A request without the parameter compares unequal
        // and adds 0.
        for (const auto& r : origin.requestsFor("/rank")) n += r.queryValue("rank") == rank;
        return n;
    }

    std::vector<std::string> textsOf(const View& view) {
        std::vector<std::string> texts;
        collectTexts(view, texts);
        return texts;
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(RankListTest, TheEntranceListsTheTypesAndOpensTheirPages) {
    auto entrance = std::make_shared<EnterRankListViewController>();
    showRoot(entrance);
    ASSERT_EQ(entrance->layoutError(), "");
    auto& table = *entrance->RankListEntranceTableView();
    // The index paths below are section and row, both from zero, so {0, 1} is the second of these
    // four rows.
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->textLabel()->text(), "电视剧榜");
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), 43);

    // Served before the row is chosen, because the rank page asks for its list as soon as it is
    // shown.
    origin.serveJSON("/rank", rankAnswer("剧", 3));
    entrance->tableViewDidSelectRowAtIndexPath(table, {0, 1});
    clock->advance(1.0);
    auto page = std::dynamic_pointer_cast<RankListViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mtype(), "tv");
    EXPECT_EQ(page->leftTitle(), "澜悦榜");
    ASSERT_TRUE(waitFor([&] { return page->rankListArray().size() == 3; }));
    EXPECT_EQ(origin.requestsFor("/rank")[0].queryValue("mtype"), "tv");
}

// The cached day list has 1 row and the served answer 12, so the sizes below show where each list
// came from.
TEST_F(RankListTest, ButtonsChooseBetweenTheFreshCacheAndTheService) {
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // The cache must be filled before the page opens, since the page picks the day list at once
    // and would otherwise send a request for it.
    cache->setRankListCacheDataMediaTypeAndRankType(cachedRanks("缓存日榜"), "movie", "day");
    origin.serveJSON("/rank", rankAnswer("周", 12));

    auto page = openRankPage();
    // The fresh day list shows at once, with no request.
    ASSERT_EQ(page->rankListArray().size(), 1u);
    EXPECT_EQ(page->rankListArray()[0]->name(), "缓存日榜");
    EXPECT_TRUE(page->dayRankButton()->isSelected());
    EXPECT_TRUE(origin.requestsFor("/rank").empty());

    // The week list is asked for, shown, and cached on arrival.
    page->weekRankButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_TRUE(page->weekRankButton()->isSelected());
    EXPECT_FALSE(page->dayRankButton()->isSelected());
    // Only the week request reaches the server, so waiting for 12 rows also waits until the answer
    // has been handled and cached.
    ASSERT_TRUE(waitFor([&] { return page->rankListArray().size() == 12; }));
    EXPECT_EQ(rankRequests("week"), 1u);
    EXPECT_TRUE(cache->isRankListCacheEffectiveAndRankType("movie", "week"));

    // A second visit is served by the cache; once expired it is asked for again.
    page->dayRankButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    page->weekRankButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Still the one request from the first visit: the entry is fresh, so the list is back as soon
    // as the button is pressed, without a wait.
    EXPECT_EQ(rankRequests("week"), 1u);
    EXPECT_EQ(page->rankListArray().size(), 12u);
    // Moving the clock by exactly the lifetime is enough to expire the entry. The week button is
    // already selected then, so pressing a selected button looks at the cache again too.
    clock->advance(ChannelDataCache::kRankListLifetime);
    page->weekRankButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([&] { return rankRequests("week") == 2; }));
}

TEST_F(RankListTest, AFailedRequestShowsTheNoNetworkViewUntilAListShows) {
    // Dropping the connection, unlike an error page, leaves the request with no answer at all,
    // which is the case the no-network view is for.
    origin.setFault("/rank", {.dropConnection = true});
    auto page = openRankPage();
    ASSERT_TRUE(waitFor([&] { return page->isNoNetwork(); }));
    ASSERT_NE(page->noNetworkView(), nullptr);
    EXPECT_EQ(page->noNetworkView()->superview(), page->view());
    EXPECT_TRUE(page->rankListArray().empty());
    // The message is searched for in the whole view tree, so the test does not depend on which
    // label inside the no-network view carries it.
    auto texts = textsOf(*page->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "网络似乎掉线了!"), texts.end());
    EXPECT_FALSE(page->loadingHUD()->isShown());

    // The server still drops connections here. The week list can appear only because it is cached,
    // which is why the no-network view goes away without a wait.
    ChannelDataCache::defaultChannelDataCache()->setRankListCacheDataMediaTypeAndRankType(cachedRanks("周榜"), "movie",
                                                                                          "week");
    page->weekRankButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(page->isNoNetwork());
    EXPECT_EQ(page->noNetworkView(), nullptr);
    EXPECT_EQ(page->rankListArray().size(), 1u);
}

TEST_F(RankListTest, RowsShowTheirPlaceNameCountAndTrend) {
    struct Case {
        const char* trend;
        const char* image;  // nullptr: no picture is shown
    };
    // "2" stands for a value outside the three known trends and nullptr for a trend that was never
    // set; both must end without a picture.
    const Case cases[] = {{"1", "rank_up"}, {"0", "rank_plane"}, {"-1", "rank_down"}, {"2", nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        // A new cell for each case, so no picture or frame is left over from the case before.
        RankListCell cell(TableViewCellStyle::Default, "RankListCell");
        KelvaroRank rank;
        rank.setName("长风");
        rank.setWatch_num("1.2万");
        if (c.trend) rank.setTrend(c.trend);
        // Rows count from zero and places from one, so row 9 reads "10.".
        cell.showRankAtRow(rank, 9);
        EXPECT_EQ(cell.numberLabel()->text(), "10.");
        EXPECT_EQ(cell.nameLabel()->text(), "长风");
        EXPECT_EQ(cell.watchTimesLabel()->text(), "1.2万");
        Rect f = cell.rankTrendsImgView()->frame();
        if (c.image) {
            ASSERT_NE(cell.rankTrendsImgView()->image(), nullptr);
            EXPECT_EQ(cell.rankTrendsImgView()->image()->name(), c.image);
            // The centre is (201, 22), from 195 + 6 and 16 + 6. The frame without a picture below
            // has no size and sits on that same point.
            EXPECT_EQ(f, Rect(195, 16, 12, 12)) << c.trend;  // its own 12x12, centred in the slot
        } else {
            EXPECT_EQ(f.size, Size{}) << (c.trend ? c.trend : "none");
            EXPECT_EQ(f.origin, (Point{201, 22}));  // shrunk about the slot's centre
        }
    }
}

TEST_F(RankListTest, ARowOpensTheItemsDetailPage) {
    origin.serveJSON("/rank", rankAnswer("片", 2));
    auto page = openRankPage();
    ASSERT_TRUE(waitFor([&] { return page->rankListArray().size() == 2; }));
    // The second row is 片1 with the id m1: the name becomes the detail page's title, and the id is
    // what that page sends as "mid".
    page->tableViewDidSelectRowAtIndexPath(*page->rankListTableView(), {0, 1});
    clock->advance(1.0);
    auto detail = std::dynamic_pointer_cast<MediaDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "片1");
    EXPECT_EQ(detail->leftTitle(), "返回");
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/media/").empty(); }));
    EXPECT_EQ(origin.requestsFor("/media/")[0].queryValue("mid"), "m1");
}

}  // namespace
