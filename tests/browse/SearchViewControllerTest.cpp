// The search results as a user and the catalogue see them: the paging over
// 45 results with the search beacon of each page, a result set that ends on
// a full page, no results with and without hot words (the panel's buttons
// and their places), a hot word searching again, the hot words' cache, a
// failure, a keyword with "&" and Chinese reaching the service and the beacon
// as one value, the result row as it draws itself and a result's tap.
//
// Most tests keep the requests the screen sends and answer them by hand; the
// beacons and the one real search go through the loopback origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/KelvaroMediaSearchResults.h"
#include "browse/NewSearchViewController.h"
#include "browse/NoSearchResultView.h"
#include "browse/SearchResultItemCell.h"
#include "browse/SearchResultlItemImgView.h"
#include "browse/TileTouch.h"
#include "core/ChannelDataCache.h"
#include "detail/MediaDetailViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RecordingDrawingContext.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/ModelessAlert.h"
#include "ui/common/ORVRefreshTableHeaderView.h"

using namespace platform;

namespace {

// The screen, keeping the requests it sends instead of sending them.
struct KeptRequestsSearch : NewSearchViewController {
    // Logs the request as keyword and page, such as "长风#2". No answer comes by itself, so each
    // test decides when one arrives and what it holds. With sendForReal set the base class sends
    // it as usual.
    void sendSearchRequest(const std::string& keyword, int page) override {
        if (sendForReal) return NewSearchViewController::sendSearchRequest(keyword, page);
        sent.push_back(keyword + "#" + std::to_string(page));
    }
    void sendTipRequest() override {
        if (sendForReal) return NewSearchViewController::sendTipRequest();
        // Kept in the same list as the searches, so a test can also see whether the tips were
        // asked for before or after them.
        sent.push_back("tips");
    }
    std::vector<std::string> sent;
    bool sendForReal = false;
};

// `count` results numbered from `first`, of a search that found `total`.
std::shared_ptr<KelvaroMediaSearchResults> results(int total, int first, int count) {
    // The total and the items are set separately, as in a paged answer: results(45, 40, 5) is the
    // last page of 45, with the items m40 to m44.
    auto r = std::make_shared<KelvaroMediaSearchResults>();
    r->setNum(total);
    for (int i = first; i < first + count; ++i) {
        auto item = std::make_shared<KelvaroMediaSearchResultItem>();
        item->setMid("m" + std::to_string(i));
        item->setCname("结果 " + std::to_string(i));
        r->lists().push_back(item);
    }
    return r;
}

// A test opens the screen, plays the service through answer() and the user through pullUp(), then
// compares the rows, the kept requests and the beacons. What the hot-word cache holds must be
// decided before open(), because the screen reads it when it starts.
class SearchViewControllerTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        // The touch state belongs to the class and not to a row, so it would carry over from one
        // test to the next. It is reset on both sides of each test.
        TileTouch::reset();
    }
    void TearDown() override {
        TileTouch::reset();
        ClientWorld::TearDown();
    }

    // The screen as the home page opens it: page 1 asked for, then shown.
    void open(const std::string& keyword, bool forReal = false) {
        search = std::make_shared<KeptRequestsSearch>();
        // Must be set before the first search below, or that request would be kept instead of
        // sent.
        search->sendForReal = forReal;
        search->setLeftTitle("澜悦");
        search->getSearchResultsIndexOfPage(keyword, 1);
        navigation = showInWindow(search);
        search->setTitle(keyword);
        ASSERT_EQ(search->layoutError(), "");
        // Taken after the screen is shown, when its view exists. Calling open() again replaces the
        // screen and this table together.
        table = search->channelTableView();
        ASSERT_NE(table, nullptr);
    }
    // Calls the provider callback directly, as if the service had replied, then gives whatever the
    // answer starts a second to finish.
    void answer(const std::shared_ptr<KelvaroMediaSearchResults>& r) {
        search->providerDidGetSearchResults(r);
        clock->advance(1.0);
    }
    int rows() { return table->numberOfRowsInSection(0); }
    void pullUp() {
        // Scrolls to the end of the content first, since the load-more gesture begins there. When
        // the content is shorter than the table, the difference is negative and the offset stays
        // at 0.
        table->setContentOffset(Point{0, std::max(0.0, table->contentSize().height - table->frame().height())});
        table->dragBy(0, -100);
        clock->advance(1.0);
    }
    // "keyword|page|result" of every search beacon the origin received.
    std::vector<std::string> beacons() {
        // Beacons go through the loopback server, so they get time to arrive. This matters most to
        // the tests that expect none, which would otherwise pass too early.
        settle();
        std::vector<std::string> out;
        for (const auto& r : origin.requestsFor("/ecom_mobile/ubsearch"))
            out.push_back(r.queryValue("keyword").value_or("-") + "|" + r.queryValue("page").value_or("-") + "|" +
                          r.queryValue("result").value_or("-"));
        return out;
    }
    // The buttons come in the order of the panel's subviews, which is the order of the hot words.
    // Without a panel the list is empty, so check its size before indexing.
    std::vector<std::shared_ptr<Button>> panelButtons() {
        std::vector<std::shared_ptr<Button>> out;
        if (!search->noSearchResult()) return out;
        for (const auto& v : search->noSearchResult()->subviews())
            if (auto b = std::dynamic_pointer_cast<Button>(v)) out.push_back(b);
        return out;
    }
    // Tips stored this way count as fresh, so the screen does not ask for them and "tips" stays
    // out of the kept requests.
    void cacheTips(std::vector<std::string> tips) {
        ChannelDataCache::defaultChannelDataCache()->setHottipsCacheData(std::move(tips));
    }

    std::shared_ptr<KeptRequestsSearch> search;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<TableView> table;
};

// The screen keeps one page in hand: each page shown fetches the next, which waits unseen until
// the user pulls.
TEST_F(SearchViewControllerTest, ResultsArePagedOneAheadWithABeaconForEveryPageThatHasAnother) {
    cacheTips({"长风往事"});
    struct Step {
        const char* what;
        std::function<void()> act;
        int rows;
        std::vector<std::string> sent;     // every request so far
        std::vector<std::string> beacons;  // every beacon so far
    };
    // 45 results make pages of 20, 20 and 5. Pages 1 and 2 each have a follower, so showing them
    // sends a request and a beacon; after page 3 the 45 rows equal the total, and neither is sent.
    // The steps touch the screen only when they are run, so the table can be built before open().
    const std::vector<Step> steps = {
        {"page 1: 20 shown, page 2 fetched", [&] { answer(results(45, 0, 20)); }, 20, {"长风#1", "长风#2"}, {"长风|1|1"}},
        {"page 2 arrives unseen", [&] { answer(results(45, 20, 20)); }, 20, {"长风#1", "长风#2"}, {"长风|1|1"}},
        {"pull: 40 shown, page 3 fetched", [&] { pullUp(); }, 40, {"长风#1", "长风#2", "长风#3"}, {"长风|1|1", "长风|2|1"}},
        {"page 3 arrives unseen", [&] { answer(results(45, 40, 5)); }, 40, {"长风#1", "长风#2", "长风#3"}, {"长风|1|1", "长风|2|1"}},
        {"pull: 45 shown, no request, no beacon", [&] { pullUp(); }, 45, {"长风#1", "长风#2", "长风#3"}, {"长风|1|1", "长风|2|1"}},
    };
    open("长风");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(search->sent, s.sent);
        EXPECT_EQ(beacons(), s.beacons);
    }
    EXPECT_EQ(search->currentPage(), 3);
    EXPECT_EQ(search->noSearchResult(), nullptr);

    // One result a row, 122 high, each showing its own result.
    auto path = IndexPath::indexPathForRowInSection(44, 0);
    // Row 44 is far below the visible part, so it is scrolled into view before its cell is asked
    // for. As the last of 45 rows it must show m44.
    table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, TableViewScrollPosition::Bottom, false);
    auto cell = std::dynamic_pointer_cast<SearchResultItemCell>(table->cellForRowAtIndexPath(path));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "SearchResultItemCell");
    EXPECT_EQ(cell->frame().height(), 122);
    EXPECT_EQ(cell->channelItemImgView()->mediaId(), std::optional<std::string>("m44"));
}

TEST_F(SearchViewControllerTest, ExactlyOnePageAsksForNothingMore) {
    cacheTips({"长风往事"});
    open("夜雨");
    answer(results(20, 0, 20));
    EXPECT_EQ(rows(), 20);
    // The 20 rows already equal the total of 20. A full page alone is thus no reason to fetch
    // another; the total decides.
    EXPECT_EQ(search->sent, std::vector<std::string>{"夜雨#1"});
    EXPECT_TRUE(beacons().empty());
}

TEST_F(SearchViewControllerTest, NoResultsShowTheHotWordsAndATappedWordSearchesAgain) {
    // A tip's first word is its hot word; a tip that starts with a blank has none.
    cacheTips({"一二三四五六七八九 热门", " 空", "c", "猫"});
    open("qwerty");
    EXPECT_EQ(search->sent, std::vector<std::string>{"qwerty#1"}) << "fresh hot words are not asked for";
    // Four tips give three words, because the one with the leading blank is skipped. A tip of a
    // single word, like "c", is taken whole.
    EXPECT_EQ(search->hotwordArr(), (std::vector<std::string>{"一二三四五六七八九", "c", "猫"}));
    answer(results(0, 0, 0));

    auto panel = search->noSearchResult();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->superview(), search->view());
    EXPECT_EQ(panel->frame(), search->view()->bounds()) << "over the whole screen";
    EXPECT_EQ(panel->noResultLabel()->text(), "没有找到相关结果,试试下面热词吧");
    EXPECT_EQ(panel->noResultIconView()->frame(), Rect(16, 13, 22, 22));
    EXPECT_EQ(panel->noResultImgLine()->frame(), Rect(16, 46, 290, 2));
    EXPECT_TRUE(search->refreshHeaderView()->isHidden());
    // An empty answer does not count as a page, so the number stays at 0.
    EXPECT_EQ(search->currentPage(), 0);
    // Two a row; the odd one sits 16 right of its row's even one.
    struct Placed {
        std::string title;
        Rect frame;
    };
    // The first button starts at 18 and is 135 wide, so the second starts at 18 + 135 + 16 = 169.
    // The next row begins 48 lower, at 110. The left button's width thus moves its right
    // neighbour.
    const std::vector<Placed> placed = {{"一二三四五六七八九", Rect(18, 62, 135, 35)},
                                        {"c", Rect(169, 62, 46, 35)},
                                        {"猫", Rect(18, 110, 46, 35)}};
    auto buttons = panelButtons();
    ASSERT_EQ(buttons.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(buttons[i]->currentTitle(), placed[i].title);
        EXPECT_EQ(buttons[i]->frame(), placed[i].frame) << placed[i].title;
        // The tag is the button's index in the list of words, with the skipped tip left out of the
        // numbering.
        EXPECT_EQ(buttons[i]->tag(), static_cast<int>(i));
        EXPECT_EQ(buttons[i]->contentEdgeInsets(), (EdgeInsets{5, 12, 5, 12}));
        EXPECT_EQ(buttons[i]->backgroundImageForState(ControlStateNormal)->name(), "noResultIconBtn.png");
    }

    // The whole word becomes the title (not cut) and the keyword; page 1 of it is asked for.
    buttons[0]->sendActionsForControlEvents(ControlEventTouchUpInside);
    clock->advance(1.0);
    EXPECT_EQ(search->title(), "一二三四五六七八九");
    EXPECT_EQ(search->searchKeyWord(), "一二三四五六七八九");
    // The local pointer still holds the old panel, so it can be checked that the new search took
    // it off the screen.
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(search->sent, (std::vector<std::string>{"qwerty#1", "一二三四五六七八九#1"}));
    answer(results(7, 0, 7));
    EXPECT_EQ(rows(), 7);
    EXPECT_FALSE(search->refreshHeaderView()->isHidden());
    // All 7 results are on the first page, so there is no request for page 2, and no beacon
    // either.
    EXPECT_EQ(search->sent.size(), 2u);
    EXPECT_TRUE(beacons().empty());

    // A hot word that finds nothing brings one panel back.
    open("qwerty");
    answer(results(0, 0, 0));
    // Button 1 is "c". The words must outlive the first panel, because the second empty answer
    // builds a panel from them again.
    panelButtons()[1]->sendActionsForControlEvents(ControlEventTouchUpInside);
    answer(results(0, 0, 0));
    ASSERT_NE(search->noSearchResult(), nullptr);
    // Counts the panels among the subviews, since noSearchResult() alone would not reveal an old
    // one left beneath the new.
    EXPECT_EQ(std::count_if(search->view()->subviews().begin(), search->view()->subviews().end(),
                            [](const auto& v) { return std::dynamic_pointer_cast<NoSearchResultView>(v) != nullptr; }),
              1);
}

// No tips are cached here, so the screen asks for them itself, after the search.
TEST_F(SearchViewControllerTest, WithoutHotWordsNoResultsShowTheImageAndTheTipsAreFetchedAndCached) {
    open("qwerty");
    EXPECT_EQ(search->sent, (std::vector<std::string>{"qwerty#1", "tips"}));
    answer(results(0, 0, 0));
    EXPECT_EQ(search->noSearchResult(), nullptr);
    EXPECT_EQ(search->noResultImgView()->superview(), search->view());
    EXPECT_EQ(search->noResultImgView()->image()->name(), "noresult.png");
    // Compared with the middle of the view's bounds, so the check holds for any screen size.
    EXPECT_EQ(search->noResultImgView()->center(), (Point{search->view()->bounds().midX(), search->view()->bounds().midY()}));
    EXPECT_TRUE(search->refreshHeaderView()->isHidden());

    // The tips arrive late: kept unchanged in the cache, the state shown stays.
    const std::vector<std::string> tips = {"长风往事 电影", "夜雨"};
    search->providerDidGetTipResults(tips);
    // The cache keeps each tip whole, while the hot words are only their first words: "长风往事 电影" is
    // stored as it came and offered as "长风往事".
    EXPECT_EQ(ChannelDataCache::defaultChannelDataCache()->readHottipsCacheData(), tips);
    EXPECT_EQ(search->hotwordArr(), (std::vector<std::string>{"长风往事", "夜雨"}));
    EXPECT_EQ(search->noSearchResult(), nullptr);

    // Covering the screen forgets the hot words.
    search->viewWillDisappear(false);
    EXPECT_TRUE(search->hotwordArr().empty());
}

TEST_F(SearchViewControllerTest, HotWordButtonWidthGrowsWithTheWordUpTo135) {
    // Words of one letter and of six Chinese characters fit, at 46 and 126. Seven Chinese
    // characters and ten Latin letters both stop at 135. The first pair names its type because the
    // bare braces after it take theirs from it.
    for (auto [word, width] : {std::pair{"a", 46.0}, {"六个字的词语", 126.0}, {"七个字的热门词", 135.0}, {"abcdefghij", 135.0}})
        EXPECT_EQ(NoSearchResultView::hotwordButtonWidth(word), width) << word;
}

TEST_F(SearchViewControllerTest, AFailedPageShowsTheAlertAndChangesNothing) {
    cacheTips({"长风往事"});
    open("长风");
    answer(results(45, 0, 20));
    // Page 1 has just started the request for page 2, so this failure is the answer to that
    // request. The 20 rows, page 1 and the total of 45 must all outlast it.
    search->providerFailGetSearchResults(Error{"网络似乎掉线了!", 0, {}});
    std::shared_ptr<ModelessAlert> alert;
    for (const auto& v : search->view()->subviews())
        if (auto a = std::dynamic_pointer_cast<ModelessAlert>(v)) alert = a;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->textView()->text(), "网络似乎掉线了!");
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(search->currentPage(), 1);
    EXPECT_EQ(search->numTotal(), 45);
    // A pull then only waits for the page that failed; it is not asked for again.
    pullUp();
    // The footer goes on showing that it is loading, although no new request stands behind it.
    EXPECT_EQ(search->refreshHeaderView()->getState(), RefreshFooterStateLoading);
    EXPECT_EQ(search->sent, (std::vector<std::string>{"长风#1", "长风#2"}));
    EXPECT_EQ(rows(), 20);
}

TEST_F(SearchViewControllerTest, AKeywordWithAmpersandAndChineseReachesTheServiceAndTheBeaconAsOneValue) {
    std::string lists;
    // The comma goes before each item but the first, and the mids run from 10000 to 100019.
    for (int i = 0; i < 20; ++i) lists += std::string(i ? "," : "") + R"({"mid":"1000)" + std::to_string(i) + R"(","cname":"长风"})";
    // The total of 45 against 20 items makes the screen fetch page 2 as well, which gives the
    // second request and the beacon checked below. Every page gets this same answer.
    origin.serveJSON("/search/", R"({"return":"succ","data":{"num":45,"pagenum":1,"lists":[)" + lists + "]}}");
    origin.serveJSON("/search/tip", R"({"return":"succ","data":["长风往事"]})");
    // Each sign here has a meaning in a query: an unescaped "&page=9" would become a second
    // parameter, "#" would end the query and "+" could be read as a blank.
    const std::string keyword = "长风&page=9 #x+y";
    open(keyword, true);
    ASSERT_TRUE(waitFor([&] { return rows() == 20; }));
    settle();
    auto requests = origin.requestsFor("/search/");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].queryValue("key"), keyword);
    EXPECT_EQ(requests[0].queryValue("page"), "1");
    EXPECT_EQ(requests[0].queryValue("pagesize"), "20");
    EXPECT_EQ(requests[1].queryValue("page"), "2");
    // A single page parameter shows that the "&page=9" of the keyword stayed inside the key.
    EXPECT_EQ(requests[0].query.count("page"), 1u);
    // With no hot words cached, the screen also asks for tips. at() throws when there was no such
    // request, which fails the test at this line.
    EXPECT_EQ(origin.requestsFor("/search/tip").at(0).queryValue("key"), "") << "the hot words are the empty text's tips";
    EXPECT_EQ(beacons(), std::vector<std::string>{keyword + "|1|1"});
}

TEST_F(SearchViewControllerTest, AResultTapOpensItsDetailPage) {
    cacheTips({"长风往事"});
    open("长风");
    auto r = results(1, 0, 1);
    answer(r);
    auto cell = std::dynamic_pointer_cast<SearchResultItemCell>(
        table->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, 0)));
    ASSERT_NE(cell, nullptr);
    auto row = cell->channelItemImgView();
    // The touch is played as its two halves, so the state in between can be seen; it is the end of
    // the touch that opens the detail page.
    row->touchesBegan({});
    EXPECT_TRUE(row->isTouching());
    row->touchesEnded({});
    clock->advance(1.0);
    auto detail = std::dynamic_pointer_cast<MediaDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    // results(1, 0, 1) numbers its one item 0, hence this name.
    EXPECT_EQ(detail->title(), "结果 0");
    EXPECT_EQ(detail->leftTitle(), std::optional<std::string>("返回"));
}

// --- the result row's drawing

class SearchResultRowTest : public ::testing::Test {
protected:
    // These tests draw a row without a window, a server or a clock. They need only the resource
    // folder, from which the pictures are loaded by name.
    void SetUp() override { Paths::setResources(KELVARO_TEST_RESOURCE_DIR); }

    // Every field starts out absent, so a case names just the ones it is about. Absent and empty
    // text are different inputs, and the cases use both.
    struct Fields {
        std::optional<std::string> mtype{}, karma{}, oname{}, lactor{}, compere{}, vinf{}, votenum{};
    };
    // Leaving out the mid gives an ordinary row; passing nullopt gives a blank one.
    static std::shared_ptr<SearchResultlItemImgView> row(const Fields& f, std::optional<std::string> mid = "10001") {
        KelvaroMediaSearchResultItem item;
        item.setMid(std::move(mid));
        item.setCname("长风往事");
        item.setMtype(f.mtype);
        item.setKarma(f.karma);
        item.setOname(f.oname);
        item.setLactor(f.lactor);
        item.setCompere(f.compere);
        item.setVinf(f.vinf);
        item.setVotenum(f.votenum);
        auto view = std::make_shared<SearchResultlItemImgView>(Rect(0, 0, 320, 121));
        // The item is a local that ends with this function, while the tests draw the view later,
        // so drawing cannot go back to this pointer.
        view->setByChannelItem(&item);
        return view;
    }
    // Draws the whole row into a context that writes down each operation as text, so tests can
    // compare order, places and colours without looking at pixels.
    static RecordingDrawingContext draw(SearchResultlItemImgView& view) {
        RecordingDrawingContext context;
        view.drawRect(context, view.bounds());
        return context;
    }
};

TEST_F(SearchResultRowTest, StarsFollowHalfTheScore) {
    struct Case {
        std::optional<std::string> karma;
        std::string stars;
    };
    // Half the score is rounded to the nearest whole, halves upwards: "9" gives 4.5 and 5 stars,
    // "3" gives 1.5 and 2, "2.9" gives 1.45 and 1. Text that is no number, and "nan", give 0
    // stars. In " 8.1分" the leading blank and the trailing character do not disturb the 8.1.
    const std::vector<Case> cases = {{"9", "search_star5.png"},   {"9.0", "search_star5.png"}, {"7.6", "search_star4.png"},
                                     {"5.2", "search_star3.png"}, {"3", "search_star2.png"}, {"2.9", "search_star1.png"},   {"0.9", "search_star0.png"},
                                     {"abc", "search_star0.png"}, {"nan", "search_star0.png"}, {" 8.1分", "search_star4.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.karma.value_or("-"));
        auto view = row({.karma = c.karma});
        auto context = draw(*view);
        ASSERT_NE(view->starsImg(), nullptr);
        EXPECT_EQ(view->starsImg()->name(), c.stars);
        const auto& ops = context.operations();
        EXPECT_NE(std::find(ops.begin(), ops.end(), "drawImage " + c.stars + " (90,33,55,11)"), ops.end());
    }
    // No score: neither stars nor score.
    auto none = row({});
    draw(*none);
    EXPECT_EQ(none->starsImg(), nullptr);
}

TEST_F(SearchResultRowTest, DetailLineJoinsTheOtherNamePeopleAndRelease) {
    struct Case {
        const char* what;
        Fields fields;
        std::string line;
    };
    // A variety show names its presenters in place of its actors, but an empty presenters text
    // falls back to the actors. Parts that are absent or empty are left out together with their
    // separator, so no line begins or ends with a bar.
    const std::vector<Case> cases = {
        {"variety with presenters", {.mtype = "综艺", .lactor = "甲", .compere = "王晓明 李子怡"}, "主持人：王晓明 李子怡"},
        {"other name, actors, release",
         {.mtype = "电影", .oname = "往事长风", .lactor = "赵文博", .vinf = "2008 / 内地"},
         "又名：往事长风 | 演员：赵文博 | 上映：2008 / 内地"},
        {"variety without presenters takes the actors", {.mtype = "综艺", .oname = "别名", .lactor = "甲", .compere = ""}, "又名：别名 | 演员：甲"},
        {"release only", {.mtype = "电影", .vinf = "2010"}, "上映：2010"},
        {"actors and release", {.lactor = "甲", .vinf = "2010"}, "演员：甲 | 上映：2010"},
        {"nothing", {.oname = "", .lactor = ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = row(c.fields);
        EXPECT_EQ(view->detailText(), c.line);
        auto context = draw(*view);
        const auto& texts = context.texts();
        ASSERT_FALSE(texts.empty());
        // The detail line is the last text drawn, and it is drawn even when empty; the case with
        // nothing to show relies on that.
        EXPECT_EQ(texts.back().describe(), "drew \"" + c.line + "\" in (90,47,205,60) system 12");
    }
}

TEST_F(SearchResultRowTest, DrawingSteps) {
    // A blank row is only cleared.
    auto blank = row({}, std::nullopt);
    EXPECT_EQ(draw(*blank).operations(), std::vector<std::string>{"clearRect (0,0,320,121)"});

    auto view = row({.karma = "8.5", .lactor = "甲", .votenum = "1234"});
    EXPECT_EQ(view->cornerRadius(), 0);
    auto context = draw(*view);
    const auto& ops = context.operations();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], "clearRect (0,0,320,121)");
    // No poster has been loaded for this row, so the placeholder is drawn in the poster's place,
    // straight after the clearing.
    EXPECT_EQ(ops[1], "drawImage channel_placeholder.png (12,14,68,95)");
    std::vector<std::string> texts;
    for (const auto& t : context.texts()) texts.push_back(t.describe());
    EXPECT_EQ(texts, (std::vector<std::string>{R"(drew "长风往事" in (90,15,200,12) system 13)",
                                               R"(drew "8.5" in (149,31,20,12) bold 12)",
                                               R"x(drew "(1234人评价)" in (170,31,100,12) system 12)x",
                                               R"(drew "演员：甲" in (90,47,205,60) system 12)"}));
    EXPECT_NE(std::find(ops.begin(), ops.end(), "setFillColor rgba(237,129,0,1)"), ops.end());
    // An empty ratings text draws no ratings.
    auto unrated = row({.karma = "8.5", .votenum = ""});
    auto drawn = draw(*unrated);
    // Title, score and the detail line, which is empty here but still counts as drawn. With
    // ratings there would be four, as above.
    EXPECT_EQ(drawn.texts().size(), 3u);

    // The shade while touched.
    view->touchesBegan({});
    auto touched = draw(*view);
    // The shade comes last, so it lies over everything drawn before it and covers the whole row.
    EXPECT_EQ(touched.operations().back(), "fillRect (0,0,320,121)");
    view->touchesCancelled({});
    // This fixture has no TearDown() of its own, so the shared touch state is cleared by hand.
    TileTouch::reset();
}

}  // namespace
