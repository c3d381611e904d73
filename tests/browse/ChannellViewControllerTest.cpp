// The channel list as a user and the catalogue see it: the paging cycle over
// a 45-item channel (pages fetched one ahead, revealed by pulling up past the
// footer, the last page), a pull before the page ahead arrived, an empty
// channel, a stalled answer, the tile tap's three ways, the order segments
// and their backgrounds, order changes with the catalogue cache and late
// answers, the failure alert and the bar buttons' beacons.
//
// Most tests keep the page requests the list sends (the service is not
// asked) and answer them by hand; the last ones go through the loopback
// origin as the catalogue server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/KelvaroChannelItems.h"
#include "browse/ChannelItemCell.h"
#include "browse/ChannelItemImgView.h"
#include "browse/ChannellViewController.h"
#include "browse/FilterHistoryViewControlle.h"
#include "browse/FilterViewController.h"
#include "browse/TileTouch.h"
#include "core/ChannelDataCache.h"
#include "detail/MediaDetailViewController.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCanvas.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/CustomSegmentedControl.h"
#include "ui/common/ModelessAlert.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

namespace {

// The list, keeping the page requests it sends instead of sending them.
struct KeptRequestsList : ChannellViewController {
    void sendChannelRequest(const Value& filter) override {
        if (sendForReal) return ChannellViewController::sendChannelRequest(filter);
        sent.push_back(filter);
    }
    // "page" of each request: "-" when absent, else its text or number.
    std::vector<std::string> pages() const {
        std::vector<std::string> out;
        for (const auto& f : sent) {
            if (!f.contains("page")) out.push_back("-");
            else out.push_back(f["page"].is_string() ? f["page"].get<std::string>() : "#" + f["page"].dump());
        }
        return out;
    }
    std::vector<Value> sent;
    bool sendForReal = false;
};

struct Tile {
    const char* mid;
    const char* purl;
    const char* mpurl;
};

// A page of `count` items numbered from `first`, of a list of `total`.
std::shared_ptr<KelvaroChannelItems> page(int total, int first, int count) {
    auto p = std::make_shared<KelvaroChannelItems>();
    p->setNum(total);
    for (int i = first; i < first + count; ++i) {
        auto item = std::make_shared<KelvaroRecommendationItem>();
        item->setMid("m" + std::to_string(i));
        item->setName("item " + std::to_string(i));
        item->setTinf("8.5|高清");
        p->lists().push_back(item);
    }
    return p;
}

class ChannellViewControllerTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        TileTouch::reset();
    }
    void TearDown() override {
        TileTouch::reset();
        ClientWorld::TearDown();
    }

    // A list of the type as the navigation root of a visible window.
    void show(const std::string& type = "movie", bool cached = true) {
        list = std::make_shared<KeptRequestsList>();
        list->setFilterDic(Value{{"type", type}, {"pagesize", 20}, {"order", "pl"}});
        list->setNeedCacheData(cached);
        list->setTitle("电影");
        list->setLeftTitle("澜悦");
        navigation = NavigationController::initWithRootViewController(list);
        window = std::make_shared<Window>(Screen::bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ASSERT_EQ(list->layoutError(), "");
        table = list->channelTableView();
        ASSERT_NE(table, nullptr);
    }
    void answer(const std::shared_ptr<KelvaroChannelItems>& p, const std::string& order = "pl") {
        list->providerDidGetChannelItemsMediaTypeOrderType(p, "movie", order);
        clock->advance(1.0);
    }
    int rows() { return table->numberOfRowsInSection(0); }
    // A drag released past the footer's threshold at the end of the content.
    void pullUp() {
        table->setContentOffset(Point{0, std::max(0.0, table->contentSize().height - table->frame().height())});
        table->dragBy(0, -100);
        clock->advance(1.0);
    }
    std::string footerText() { return list->refreshHeaderView()->statusLabel()->text(); }
    std::shared_ptr<ChannelItemCell> cellAt(int row) {
        auto path = IndexPath::indexPathForRowInSection(row, 0);
        table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, TableViewScrollPosition::Bottom, false);
        return std::dynamic_pointer_cast<ChannelItemCell>(table->cellForRowAtIndexPath(path));
    }
    void tapTile(const std::shared_ptr<ChannelItemImgView>& tile) {
        tile->touchesBegan({});
        tile->touchesEnded({});
        clock->advance(1.0);
    }
    std::vector<std::string> beacons(const std::string& path, const std::string& key) {
        std::vector<std::string> values;
        for (const auto& r : origin.requestsFor("/ecom_mobile/" + path)) values.push_back(r.queryValue(key).value_or("-"));
        return values;
    }

    std::shared_ptr<KeptRequestsList> list;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
};

TEST_F(ChannellViewControllerTest, PagesAreFetchedOneAheadAndShownByPullingUp) {
    show();
    list->loadChannelItems(list->filterDic());
    struct Step {
        const char* what;
        std::function<void()> act;
        int rows;
        std::vector<std::string> pages;  // every request so far
    };
    const std::vector<Step> steps = {
        {"page 1 arrives: shown, page 2 fetched", [&] { answer(page(45, 0, 20)); }, 10, {"-", "2"}},
        {"page 2 arrives: kept unseen", [&] { answer(page(45, 20, 20)); }, 10, {"-", "2"}},
        {"pull: page 2 shown, page 3 fetched", [&] { pullUp(); }, 20, {"-", "2", "3"}},
        {"page 3 arrives: kept unseen", [&] { answer(page(45, 40, 5)); }, 20, {"-", "2", "3"}},
        {"pull: the last 5 shown, nothing fetched", [&] { pullUp(); }, 23, {"-", "2", "3"}},
        {"another pull: nothing more", [&] { pullUp(); }, 23, {"-", "2", "3"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(list->pages(), s.pages);
    }
    EXPECT_EQ(list->currentPage(), 3);
    // The last row's second tile is blank.
    auto last = cellAt(22);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->channelItemImgView0()->mediaId(), std::optional<std::string>("m44"));
    EXPECT_EQ(last->channelItemImgView1()->mediaId(), std::nullopt);
    // The next scroll shows the last page; the footer sits below the content.
    table->dragBy(0, 10);
    clock->advance(1.0);
    EXPECT_EQ(footerText(), "已经到最后一页");
    EXPECT_EQ(list->refreshHeaderView()->frame(), Rect(0, 40 + 23 * 142, 320, 65));
}

TEST_F(ChannellViewControllerTest, APullBeforeThePageAheadArrivedSpinsUntilItComes) {
    show();
    list->loadChannelItems(list->filterDic());
    answer(page(45, 0, 20));
    pullUp();
    EXPECT_EQ(list->refreshHeaderView()->getState(), RefreshFooterStateLoading);
    EXPECT_EQ(footerText(), "加载中...");
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(list->pages(), (std::vector<std::string>{"-", "2"})) << "no second request for page 2";

    answer(page(45, 20, 20));
    EXPECT_EQ(rows(), 20) << "shown as soon as it arrives";
    EXPECT_EQ(list->pages(), (std::vector<std::string>{"-", "2", "3"}));
    EXPECT_NE(list->refreshHeaderView()->getState(), RefreshFooterStateLoading);
}

TEST_F(ChannellViewControllerTest, AnEmptyChannelShowsTheNoResultImageAndHidesTheFooter) {
    show();
    list->loadChannelItems(list->filterDic());
    answer(page(0, 0, 0));
    auto image = list->noResultImgView();
    EXPECT_EQ(image->superview(), list->view());
    EXPECT_EQ(image->image()->name(), "noresult.png");
    EXPECT_EQ(image->center(), (Point{160, 208}));
    EXPECT_TRUE(list->refreshHeaderView()->isHidden());
    EXPECT_EQ(list->currentPage(), 0);
    EXPECT_EQ(list->pages(), std::vector<std::string>{"-"});

    // The segments stay usable; a page that has items takes the image away.
    list->touchUpInsideSegmentIndex(0);
    answer(page(3, 0, 3), "nt");
    EXPECT_EQ(image->superview(), nullptr);
    EXPECT_FALSE(list->refreshHeaderView()->isHidden());
    EXPECT_EQ(rows(), 2);
}

TEST_F(ChannellViewControllerTest, AnAnswerThatAddsNothingEndsThePaging) {
    show();
    list->loadChannelItems(list->filterDic());
    answer(page(45, 0, 20));
    answer(page(45, 20, 0));  // the server promised more but sent none
    pullUp();
    EXPECT_EQ(list->pages(), (std::vector<std::string>{"-", "2"})) << "the same page is not asked for again";
    EXPECT_NE(list->refreshHeaderView()->getState(), RefreshFooterStateLoading) << "the pull does not spin forever";
    table->dragBy(0, 10);
    clock->advance(1.0);
    EXPECT_EQ(footerText(), "已经到最后一页");
}

TEST_F(ChannellViewControllerTest, FooterFrameFollowsTheContentButNeverRisesAbove410) {
    show();
    for (auto [content, y] : {std::pair{409.6, 410.0}, {410.0, 410.0}, {700.9, 700.0}}) {
        table->setContentSize(Size{320, content});
        list->layoutOrvFrame();
        EXPECT_EQ(list->refreshHeaderView()->frame(), Rect(0, y, 320, 65)) << content;
    }
}

TEST_F(ChannellViewControllerTest, ATileTapPlaysTheAddressOrThePlayLinkOrOpensTheDetail) {
    show("movie", false);
    const std::string address = origin.url("/v/1.m3u8"), link = origin.url("/plk/3?hashid=h3");
    struct Case {
        std::optional<std::string> mid, purl, mpurl;
        std::string played;                // the player's address; empty: no player
        bool resolves;                     // the play link is asked first
        std::vector<std::string> evideo;   // beacons sent
    };
    const std::vector<Case> cases = {
        {"m1", address, link, address + "?mac=" + kMac, false, {"m1"}},
        {std::nullopt, address, std::nullopt, address + "?mac=" + kMac, false, {}},
        {"m3", "", link, "", true, {"m3"}},
        {"m4", std::nullopt, "", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mid.value_or("no mid"));
        origin.clearLog();
        auto p = std::make_shared<KelvaroChannelItems>();
        p->setNum(1);
        auto item = std::make_shared<KelvaroRecommendationItem>();
        item->setMid(c.mid);
        item->setName("长风往事");
        item->setPurl(c.purl);
        item->setMpurl(c.mpurl);
        p->lists().push_back(item);
        list->touchUpInsideSegmentIndex(0);  // a fresh list
        list->touchUpInsideSegmentIndex(1);
        answer(p);
        auto tile = cellAt(0)->channelItemImgView0();
        tapTile(tile);
        auto player = std::dynamic_pointer_cast<KelvaroPlayerViewController>(navigation->presentedViewController());
        if (c.played.empty() && !c.resolves) {
            EXPECT_EQ(player, nullptr);
            auto opened = std::dynamic_pointer_cast<MediaDetailViewController>(navigation->topViewController());
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->title(), "长风往事");
            EXPECT_EQ(opened->leftTitle(), std::optional<std::string>("返回"));
        } else {
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(player->thePlayingContentType(), PlayingContentTypeQuickPlay);
            EXPECT_FALSE(player->currentHashID());
            EXPECT_EQ(player->media(), nullptr);
            // The origin has no such stream, so the play may already have
            // failed and let its player go: the address shows in what the
            // origin was asked.
            if (!c.played.empty()) {
                ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/1.m3u8").empty(); }));
                EXPECT_EQ(address + "?" + origin.requestsFor("/v/1.m3u8").front().rawQuery, c.played);
            }
            if (c.resolves) {
                EXPECT_TRUE(waitFor([&] { return !origin.requestsFor("/plk/3").empty(); }));
            }
        }
        // A second tap while that screen is in front does nothing.
        tapTile(tile);
        EXPECT_EQ(navigation->viewControllers().size(), player ? 1u : 2u);
        settle();
        EXPECT_EQ(beacons("evideo", "mid"), c.evideo);
        if (player) player->showStatusBarAndDismiss();
        navigation->popToRootViewControllerAnimated(false);
        clock->advance(1.0);
    }
}

TEST_F(ChannellViewControllerTest, OrderSegmentsComeFromTheChannelsSection) {
    struct Case {
        const char* type;
        double x;
        std::vector<std::string> captions;
    };
    const std::vector<Case> cases = {
        {"movie", 8, {"最新", "最热", "好评"}},
        {"tv", 8, {"最新", "最热", "好评"}},
        {"entertainments", 45, {"最新", "最热"}},
        {"sport", 45, {"最新", "最热"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        show(c.type);
        auto segments = list->segmentView();
        ASSERT_NE(segments, nullptr);
        EXPECT_EQ(segments->frame(), Rect(c.x, 9, 302, 30));
        EXPECT_EQ(segments->tag(), 9000);
        EXPECT_EQ(table->tableHeaderView()->frame().height(), 40);
        std::vector<std::string> captions;
        for (const auto& b : segments->buttons()) captions.push_back(b->titleForState(ControlStateNormal).value_or("-"));
        EXPECT_EQ(captions, c.captions);
        EXPECT_TRUE(segments->buttons()[1]->isSelected());
        EXPECT_FALSE(segments->buttons()[0]->isSelected());
        EXPECT_EQ(list->currentOrder(), "pl");
        EXPECT_EQ(segments->buttons()[1]->frame().size, (Size{75.5, 30}));
    }
}

TEST_F(ChannellViewControllerTest, SegmentBackgroundsAreCutForTheirPosition) {
    // A 29 x 30 bar, red at its two 14-point ends and blue in its middle column.
    Bitmap bar(29, 30);
    bar.fill(0, 0, 29, 30, {255, 0, 0, 255});
    bar.fill(14, 0, 1, 30, {0, 0, 255, 255});
    bar.fill(0, 0, 1, 30, {0, 255, 0, 255});   // the left edge
    bar.fill(28, 0, 1, 30, {0, 255, 0, 255});  // the right edge
    auto image = Image::fromBitmap(bar)->stretchable(14, 0);
    const Bitmap::Pixel green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        int position;
        bool leftEdge, rightEdge;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.position);
        auto cut = ChannellViewController::imageWithCapCapWidthButtonWidth(*image, c.position, 14, 75);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->size(), (Size{75, 30}));
        EXPECT_EQ(cut->scale(), Screen::scale());
        const Bitmap& pixels = cut->bitmap();
        EXPECT_EQ(pixels.pixel(0, 15) == green, c.leftEdge);
        EXPECT_EQ(pixels.pixel(pixels.width() - 1, 15) == green, c.rightEdge);
        EXPECT_EQ(pixels.pixel(pixels.width() / 2, 15), blue) << "the middle stretches";
    }
    EXPECT_EQ(ChannellViewController::imageWithCapCapWidthButtonWidth(*image, 3, 14, 75), nullptr);
}

TEST_F(ChannellViewControllerTest, OrderChangesReloadFromTheCacheOrTheServer) {
    show();
    list->loadChannelItems(list->filterDic());
    answer(page(45, 0, 20));
    ASSERT_EQ(list->pages(), (std::vector<std::string>{"-", "2"}));

    // The selected order sends nothing.
    list->touchUpInsideSegmentIndex(1);
    EXPECT_EQ(list->sent.size(), 2u);

    // Another order empties the list and asks for its page 1.
    list->touchUpInsideSegmentIndex(0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(list->currentPage(), 0);
    EXPECT_EQ(list->currentOrder(), "nt");
    EXPECT_EQ(list->sent.back()["order"], "nt");
    EXPECT_EQ(list->pages().back(), "#1");

    // Back to the first order before that answer: "pl" was cached by the
    // first answer, so it shows at once and only its page "2" is asked for.
    list->touchUpInsideSegmentIndex(1);
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(list->pages().back(), "2");
    // The late answer for the order left is dropped, and not cached.
    const size_t sent = list->sent.size();
    answer(page(45, 100, 20), "nt");
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(list->dataSource().size(), 20u);
    EXPECT_EQ(list->sent.size(), sent);
    EXPECT_FALSE(ChannelDataCache::defaultChannelDataCache()->isCacheEffectiveOrderType("movie", "nt"));
}

TEST_F(ChannellViewControllerTest, ACachedFirstPageAsksOnlyForPageTwoAndAFilteredListAlwaysRequests) {
    auto cache = ChannelDataCache::defaultChannelDataCache();
    cache->setChannelCacheDataMediaTypeOrderType(page(45, 0, 20), "movie", "nt");

    // A home-page list.
    show("movie", true);
    list->touchUpInsideSegmentIndex(0);
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(list->pages(), std::vector<std::string>{"2"});

    // A filtered list (no cache) requests every order change.
    show("movie", false);
    list->touchUpInsideSegmentIndex(0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(list->pages(), std::vector<std::string>{"#1"});
    answer(page(45, 0, 20), "nt");
    list->touchUpInsideSegmentIndex(1);
    EXPECT_FALSE(cache->isCacheEffectiveOrderType("movie", "pl")) << "a filtered list writes nothing";
}

TEST_F(ChannellViewControllerTest, RequestsReachTheCatalogueAndAFailureShowsItsAlert) {
    origin.serveJSON("/video/", R"({"return":"succ","data":{"pagenum":1,"num":1,"lists":[{"mid":"50001","name":"明星访谈","tinf":"8.5|高清"}]}})");
    show("sport");
    list->sendForReal = true;
    list->loadChannelItems(list->filterDic());
    ASSERT_TRUE(waitFor([&] { return rows() == 1; }));
    settle();
    auto requests = origin.requestsFor("/video/");
    ASSERT_EQ(requests.size(), 1u) << "the whole list arrived: nothing more is asked";
    EXPECT_EQ(requests[0].queryValue("videotype"), "sport");
    EXPECT_EQ(requests[0].queryValue("order"), "pl");
    EXPECT_TRUE(ChannelDataCache::defaultChannelDataCache()->isCacheEffectiveOrderType("sport", "pl"));

    origin.setFault("/video/", {.dropConnection = true});
    list->touchUpInsideSegmentIndex(0);
    std::shared_ptr<ModelessAlert> alert;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& v : list->view()->subviews())
            if ((alert = std::dynamic_pointer_cast<ModelessAlert>(v))) return true;
        return false;
    }));
    EXPECT_EQ(alert->textView()->text(), "网络似乎掉线了!");
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(list->isReloading());
}

TEST_F(ChannellViewControllerTest, BarButtonsSendTheirBeaconsAndOpenTheFilterPages) {
    show();
    auto container = navigation->topViewController()->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->subviews().size(), 2u);
    auto filter = std::dynamic_pointer_cast<Button>(container->subviews()[0]);
    auto history = std::dynamic_pointer_cast<Button>(container->subviews()[1]);
    ASSERT_TRUE(filter && history);
    EXPECT_EQ(filter->titleForState(ControlStateNormal), "筛选");
    EXPECT_EQ(history->titleForState(ControlStateNormal), "历史");
    EXPECT_EQ(history->frame().origin, (Point{filter->frame().width() + 3, 8}));
    filter->sendActionsForControlEvents(ControlEventTouchUpInside);
    clock->advance(1.0);
    auto filterPage = std::dynamic_pointer_cast<FilterViewController>(navigation->topViewController());
    ASSERT_NE(filterPage, nullptr);
    EXPECT_EQ(filterPage->title(), "筛选");
    EXPECT_EQ(filterPage->leftTitle(), std::optional<std::string>("电影"));
    // The page has its own copy of the filters.
    (*filterPage->filterDic())["region"] = "cn";
    EXPECT_FALSE(list->filterDic().contains("region"));
    navigation->popToRootViewControllerAnimated(false);
    clock->advance(1.0);

    history->sendActionsForControlEvents(ControlEventTouchUpInside);
    clock->advance(1.0);
    auto historyPage = std::dynamic_pointer_cast<FilterHistoryViewControlle>(navigation->topViewController());
    ASSERT_NE(historyPage, nullptr);
    EXPECT_EQ(historyPage->title(), "历史");
    EXPECT_EQ(historyPage->leftTitle(), std::optional<std::string>("电影"));
    EXPECT_EQ(historyPage->filterHistoryType(), "movie");
    navigation->popToRootViewControllerAnimated(false);
    clock->advance(1.0);
    ASSERT_TRUE(waitFor([&] { return beacons("ubhomebtn", "channel").size() == 2; }));
    auto numbers = beacons("ubhomebtn", "channel");
    std::sort(numbers.begin(), numbers.end());  // two beacons in flight may arrive in either order
    EXPECT_EQ(numbers, (std::vector<std::string>{"12", "13"}));
}

}  // namespace
