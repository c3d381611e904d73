// The filter pages as a user and the servers see them: the menu's groups with
// their first options chosen, the option page's check mark and choice, the
// region-dependent categories, "确定" recording the history, replacing the
// screens above the home page's channel list and sending the beacon, the
// history's order, size and titles, a damaged history file, and reopening an
// entry. The loopback origin is the catalogue and statistics server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroJSONParser.h"
#include "browse/ChannellViewController.h"
#include "browse/FilterDetailViewController.h"
#include "browse/FilterHistoryViewControlle.h"
#include "browse/FilterViewController.h"
#include "core/AppDelegate.h"
#include "core/ChannelDataCache.h"
#include "core/FilterCondition.h"
#include "platform/foundation/Files.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

// Region, category (with per-region options) and sort; sort is never listed.
const char* kTvMenu = R"({"return":"succ","data":{
    "sort":["region","cate","order"],
    "content":{
      "region":{"type_title":"地区","list":[{"key":"all","title":"全部"},{"key":"cn","title":"内地"},{"key":"us","title":"美国"}]},
      "cate":{"type_title":"类型","list":[{"key":"all","title":"全部"}],
              "mapping":{"all":[{"key":"all","title":"全部"}],
                         "cn":[{"key":"c1","title":"古装"},{"key":"c2","title":"武侠"}],
                         "us":[{"key":"c3","title":"科幻"}]}},
      "order":{"type_title":"排序","list":[{"key":"pl","title":"最热"}]}}}})";

// The plain filter every test here starts from. It holds neither "region" nor "page", so a test
// that finds either one knows that the filter page, the "确定" tap or the test itself added it.
Value channelFilter(const std::string& type) {
    Value dic = Value::object();
    dic["type"] = type;
    dic["pagesize"] = 20;
    dic["order"] = "pl";
    return dic;
}

// Keeps the entries' order, so comparing the result with a list of titles checks newest-first
// order as well as content.
std::vector<std::string> titlesOf(const std::vector<FilterHistoryViewControlle::Entry>& entries) {
    std::vector<std::string> titles;
    for (const auto& e : entries) titles.push_back(e.title);
    return titles;
}

// Fixture that puts a stack of home page, channel list and filter page into a window. Tests call
// the pages' table delegate methods directly and let nextTap() pass between two actions, because a
// push or pop is only looked at after that.
class FilterTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        // Cached under "tv" alone, and before any page is built, so a "tv" filter page has its
        // groups without the origin serving a menu. A page of another type gets no menu from here.
        ChannelDataCache::defaultChannelDataCache()->setFilterDataCacheDataMediaType(
            KelvaroJSONParser::parseKelvaroChannelMenu(kTvMenu), "tv");
    }

    // A channel list (the home page's, standing as channelVC) with the filter
    // page of its type on top.
    std::shared_ptr<FilterViewController> openFilterPage(const std::string& type) {
        // The stack ends up as home page at 0, channel at 1 and filter page at 2. The "确定" test
        // relies on these positions.
        auto home = std::make_shared<CommonViewController>();
        home->setTitle("澜悦");
        navigation = showInWindow(home);
        channel = std::make_shared<ChannellViewController>();
        channel->setTitle("电视剧");
        channel->setFilterDic(channelFilter(type));
        navigation->pushViewControllerAnimated(channel, false);
        // Each call registers a new delegate whose channelVC is the channel of the stack just
        // built. A test that opens the filter page several times therefore never works with the
        // channel of an earlier stack.
        auto app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
        app->setChannelVC(channel);
        auto page = std::make_shared<FilterViewController>(channel->filterDic());
        page->setTitle("筛选");
        page->setLeftTitle(channel->title());
        navigation->pushViewControllerAnimated(page, false);
        // Layout has to run before layoutError() is read. The check below is an EXPECT because
        // ASSERT macros only compile in functions returning void.
        nextTap();
        EXPECT_EQ(page->layoutError(), "");
        return page;
    }

    // Opens the option page of the row and chooses the option's row.
    void choose(FilterViewController& page, int groupRow, int optionRow) {
        // Index paths are {section, row}, and groupRow counts the listed groups from 0. A failed
        // ASSERT in this helper leaves only the helper, so the calling test carries on.
        page.tableViewDidSelectRowAtIndexPath(*page.filterTableView(), {0, groupRow});
        nextTap();
        auto options = std::dynamic_pointer_cast<FilterDetailViewController>(navigation->topViewController());
        ASSERT_NE(options, nullptr);
        options->tableViewDidSelectRowAtIndexPath(*options->filterDetailTableView(), {0, optionRow});
        nextTap();
        // Compares addresses: the choice must pop back to the very page it came from, not to a new
        // filter page.
        ASSERT_EQ(navigation->topViewController().get(), &page);
    }

    // Time passes and the screen is laid out, as between two taps.
    void nextTap() {
        clock->advance(1.0);
        shownWindow->layoutIfNeeded();
    }

    // Reads the text the user would see rather than the filter dictionary. The cell is not checked
    // for null, so the row must be one the table has a cell for.
    std::string detailOfRow(FilterViewController& page, int row) {
        return page.filterTableView()->cellForRowAtIndexPath({0, row})->detailTextLabel()->text();
    }

    // Null until openFilterPage() runs, and replaced by each further call; choose() needs it set.
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<ChannellViewController> channel;
};

// The menu has three groups, region, cate and order, and two rows are expected. No option is
// tapped, so the values found in the filter come from opening the page alone.
TEST_F(FilterTest, TheMenuListsAllGroupsButTheLastAndChoosesEveryFirstOption) {
    auto page = openFilterPage("tv");
    ASSERT_EQ(page->tableDataArr().size(), 2u);
    EXPECT_EQ(value::textAt(*page->filterDic(), "region"), "all");
    EXPECT_EQ(value::textAt(*page->filterDic(), "cate"), "all");
    EXPECT_EQ(value::textAt(*page->filterDic(), "order"), "pl");  // the unlisted group still chooses
    auto cell = page->filterTableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(cell->textLabel()->text(), "地区");
    EXPECT_EQ(cell->detailTextLabel()->text(), "全部");
    EXPECT_EQ(channel->filterDic().find("region"), channel->filterDic().end());  // the list's own filter is untouched
}

// Follows the "mapping" of kTvMenu: the category options depend on the region's key, and a
// category the new region lacks is replaced by that region's first one.
TEST_F(FilterTest, ARegionChoiceBringsItsCategories) {
    auto page = openFilterPage("tv");
    choose(*page, 0, 1);  // 内地
    EXPECT_EQ(detailOfRow(*page, 0), "内地");
    EXPECT_EQ(detailOfRow(*page, 1), "古装");  // "all" is not a category of 内地: the first one is
    EXPECT_EQ(value::textAt(*page->filterDic(), "cate"), "c1");
    // Option row 1 exists only because the options now come from the mapping of "cn", which are c1
    // and c2. The group's plain list has a single option.
    choose(*page, 1, 1);  // 武侠
    EXPECT_EQ(value::textAt(*page->filterDic(), "cate"), "c2");
    choose(*page, 0, 2);  // 美国: 武侠 is not offered there
    EXPECT_EQ(detailOfRow(*page, 1), "科幻");

    // Choosing the checked option only goes back.
    page->tableViewDidSelectRowAtIndexPath(*page->filterTableView(), {0, 0});
    nextTap();
    auto options = std::dynamic_pointer_cast<FilterDetailViewController>(navigation->topViewController());
    ASSERT_NE(options, nullptr);
    // 美国 is the third region, so its row is 2. The reopened option page must find the row from the
    // current choice instead of starting at 0.
    EXPECT_EQ(options->currentRow(), 2);
    EXPECT_EQ(options->filterDetailTableView()->cellForRowAtIndexPath({0, 2})->accessoryView(), options->checkMarkView());
    options->tableViewDidSelectRowAtIndexPath(*options->filterDetailTableView(), {0, 2});
    nextTap();
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(value::textAt(*page->filterDic(), "region"), "us");
}

// The one test that follows "确定" through all its effects: the history file, the navigation stack,
// the catalogue request and the beacon.
TEST_F(FilterTest, OkRecordsTheFilterAndOpensItsListAboveTheHomePage) {
    auto page = openFilterPage("tv");
    choose(*page, 0, 1);
    choose(*page, 1, 1);
    page->okButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    nextTap();

    auto history = FilterHistoryViewControlle::getFilterHistoryData("tv");
    ASSERT_TRUE(history);
    ASSERT_EQ(titlesOf(*history), (std::vector<std::string>{"内地/武侠"}));
    EXPECT_EQ(value::textAt((*history)[0].filterDic, "cate"), "c2");
    // The starting filter has no "page"; it is added on the way, so the recorded entry asks for
    // the first page when it is opened again.
    EXPECT_EQ(value::intValue(*value::find((*history)[0].filterDic, "page")), 1);

    // Home page, its channel list, the filtered list.
    const auto& stack = navigation->viewControllers();
    // The stack also had three screens before the tap, so the size alone proves little. The cast
    // of stack[2] shows that the filter page gave way to a list.
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[1], channel);
    auto list = std::dynamic_pointer_cast<ChannellViewController>(stack[2]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "内地/武侠");
    EXPECT_EQ(list->leftTitle(), "电视剧");
    EXPECT_FALSE(list->needCacheData());
    // Requests reach the origin asynchronously, so its log must be non-empty before element 0 is
    // read.
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/list/").empty(); }));
    EXPECT_EQ(origin.requestsFor("/list/")[0].queryValue("region"), "cn");

    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/ecom_mobile/ubfilterstr").empty(); }));
    auto beacon = origin.requestsFor("/ecom_mobile/ubfilterstr")[0];
    EXPECT_EQ(beacon.queryValue("channel"), "tv");
    // Pairs are written key-value and joined by underscores, with the order first although the
    // menu puts it last. Type, page size and page are left out.
    EXPECT_EQ(beacon.queryValue("condition"), "order-pl_region-cn_cate-c2");
}

// Every case builds a menu whose groups offer one option each. The first option is chosen on
// opening, so "确定" can be tapped at once.
TEST_F(FilterTest, TitlesDropDefaultsAndCutLongOnes) {
    struct Case {
        std::vector<std::string> rows;  // the chosen titles in row order
        std::string history;            // "" : nothing recorded
        std::string list;
    };
    // Two defaults record nothing and the list keeps the channel's title. With three titles the
    // history has all of them, the list the first two. 中国大陆地区/古装武侠 has 11 characters, and the list
    // shows the first 8 and three dots, while the history keeps it whole.
    const Case cases[] = {
        {{"全部", "不限"}, "", "电视剧"},
        {{"内地", "古装"}, "内地/古装", "内地/古装"},
        {{"内地", "古装", "2012"}, "内地/古装/2012", "内地/古装"},
        {{"中国大陆地区", "古装武侠"}, "中国大陆地区/古装武侠", "中国大陆地区/古..."},
        {{"A"}, "", "A"},
    };
    for (const auto& c : cases) {
        // Without this, an entry recorded by an earlier case would still be there and break the
        // checks for none or exactly one.
        FilterHistoryViewControlle::deleteAllFilterHistoryData("tv");
        std::string menu = R"({"return":"succ","data":{"sort":[)";
        std::string content;
        // Runs one past the rows to add a group titled "last", because the final group is never
        // listed. For {"A"} the menu has g0 with "A" and g1 with "last".
        for (size_t i = 0; i <= c.rows.size(); ++i) {
            menu += (i ? "," : "") + std::string("\"g") + std::to_string(i) + "\"";
            std::string title = i < c.rows.size() ? c.rows[i] : "last";
            // All options share the key "k", so a default such as 全部 or 不限 can only be told by its
            // title here.
            content += (i ? "," : "") + std::string("\"g") + std::to_string(i) + R"(":{"type_title":"t","list":[{"key":"k","title":")" +
                       title + R"("}]})";
        }
        menu += R"(],"content":{)" + content + "}}}";
        // Replaces the menu cached by SetUp, and must come before openFilterPage(), which builds
        // the page from the cached one.
        ChannelDataCache::defaultChannelDataCache()->setFilterDataCacheDataMediaType(
            KelvaroJSONParser::parseKelvaroChannelMenu(menu), "tv");
        auto page = openFilterPage("tv");
        page->okButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        nextTap();
        auto history = FilterHistoryViewControlle::getFilterHistoryData("tv");
        if (c.history.empty()) {
            EXPECT_FALSE(history) << c.list;
        } else {
            ASSERT_TRUE(history) << c.history;
            EXPECT_EQ(titlesOf(*history), (std::vector<std::string>{c.history}));
        }
        EXPECT_EQ(navigation->topViewController()->title(), c.list);
    }
}

// Eleven writes, f0 to f10, go one over the limit of ten: f0 drops out, f10 is first and f1 last.
TEST_F(FilterTest, TheHistoryKeepsTenNewestFirstWithUniqueTitles) {
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("f" + std::to_string(i),
                                                                                             channelFilter("tv"), "tv"));
    }
    auto history = *FilterHistoryViewControlle::getFilterHistoryData("tv");
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front().title, "f10");
    EXPECT_EQ(history.back().title, "f1");

    Value newer = channelFilter("tv");
    newer["region"] = "cn";
    // f5 is already recorded with a filter that has no region. Writing the title again must move
    // it to the front with the new filter, leaving ten entries and a single f5.
    FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("f5", newer, "tv");
    history = *FilterHistoryViewControlle::getFilterHistoryData("tv");
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front().title, "f5");
    EXPECT_EQ(value::textAt(history.front().filterDic, "region"), "cn");
    EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const auto& e) { return e.title == "f5"; }), 1);

    struct TitleCase {
        const char* history;
        const char* list;
    };
    // getTitle() derives the list's title from the recorded one by the same cuts as in the "确定"
    // cases, and an empty title stays empty.
    for (const auto& c : {TitleCase{"内地/古装/2012", "内地/古装"}, TitleCase{"内地", "内地"},
                          TitleCase{"中国大陆地区/古装武侠", "中国大陆地区/古..."}, TitleCase{"", ""}}) {
        EXPECT_EQ(FilterHistoryViewControlle::getTitle(c.history), c.list);
    }
}

TEST_F(FilterTest, ADamagedHistoryReadsEmptyAndStartsAfresh) {
    auto path = *FilterHistoryViewControlle::historyFilePath("tv");
    ASSERT_TRUE(Files::writeAtomic(path, "<plist><array><dict><key>x"));
    auto history = FilterHistoryViewControlle::getFilterHistoryData("tv");
    // A file that cannot be parsed gives a present but empty history, unlike a deleted history,
    // which gives no value at all.
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->empty());
    // The next write must succeed over the damaged file and leave just the new entry.
    FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("内地", channelFilter("tv"), "tv");
    EXPECT_EQ(titlesOf(*FilterHistoryViewControlle::getFilterHistoryData("tv")), (std::vector<std::string>{"内地"}));
    // The type becomes part of the file's path, so one that would lead out of the directory gets
    // no path.
    EXPECT_FALSE(FilterHistoryViewControlle::historyFilePath("../x"));
}

TEST_F(FilterTest, AHistoryEntryOpensItsListAgainAndMovesFirst) {
    Value cn = channelFilter("tv");
    cn["region"] = "cn";
    cn["page"] = 1;
    // Written first, 内地 is the older entry and stands in row 1 below 美国. Tapping row 1 can
    // therefore show the move to the front.
    FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("内地", cn, "tv");
    FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("美国", channelFilter("tv"), "tv");

    openFilterPage("tv");
    auto historyPage = std::make_shared<FilterHistoryViewControlle>("tv");
    navigation->pushViewControllerAnimated(historyPage, false);
    nextTap();
    ASSERT_EQ(historyPage->listArr().size(), 2u);
    EXPECT_EQ(historyPage->noResultView(), nullptr);

    // The network state is global to the process, so it is set back to WiFi before the second tap,
    // which has to go through.
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    historyPage->tableViewDidSelectRowAtIndexPath(*historyPage->FilterHistoryTableView(), {0, 1});
    EXPECT_EQ(navigation->topViewController(), historyPage);  // no network: stays

    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    historyPage->tableViewDidSelectRowAtIndexPath(*historyPage->FilterHistoryTableView(), {0, 1});
    nextTap();
    auto list = std::dynamic_pointer_cast<ChannellViewController>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "内地");
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/list/").empty(); }));
    EXPECT_EQ(origin.requestsFor("/list/")[0].queryValue("region"), "cn");
    // The shared FilterCondition must now hold the opened entry's filter, since its condition text
    // is built from it.
    EXPECT_EQ(value::textAt(FilterCondition::shareInstance()->filterDic(), "region"), "cn");
    EXPECT_EQ(titlesOf(*FilterHistoryViewControlle::getFilterHistoryData("tv")), (std::vector<std::string>{"内地", "美国"}));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/ecom_mobile/ubfilterstr").empty(); }));
    EXPECT_EQ(origin.requestsFor("/ecom_mobile/ubfilterstr")[0].queryValue("condition"), "order-pl_region-cn");

    // The condition the detail page sends follows the list's own order change.
    ASSERT_FALSE(list->orderArr().empty());
    // Segment 0 stands for "nt", while the list opened with "pl". Only the order part of the
    // condition may change; the region stays.
    list->touchUpInsideSegmentIndex(0);
    EXPECT_EQ(FilterCondition::shareInstance()->filterCondition(), "order-" + list->orderArr()[0] + "_region-cn");
    EXPECT_EQ(list->orderArr()[0], "nt");
}

// No history is written for "movie", and no menu is cached for it either; the filter page only
// serves as the screen below.
TEST_F(FilterTest, AnEmptyHistoryShowsItsPrompt) {
    openFilterPage("movie");
    auto historyPage = std::make_shared<FilterHistoryViewControlle>("movie");
    navigation->pushViewControllerAnimated(historyPage, false);
    nextTap();
    EXPECT_TRUE(historyPage->listArr().empty());
    ASSERT_NE(historyPage->noResultView(), nullptr);
    EXPECT_EQ(historyPage->noResultView()->frame().origin, (Point{58, 115}));
}

TEST_F(FilterTest, AClearAllSheetDeletesTheHistoryUnlessCancelled) {
    FilterHistoryViewControlle::writeFilterHistoryDataToFileFilterDicFileName("内地", channelFilter("tv"), "tv");
    openFilterPage("tv");
    auto historyPage = std::make_shared<FilterHistoryViewControlle>("tv");
    navigation->pushViewControllerAnimated(historyPage, false);
    nextTap();
    // The sheet is never shown. It supplies the button indexes, and its dismissal is reported to
    // the page by hand.
    ActionSheet sheet("", historyPage, std::string("取消"), std::string("清空"));
    ASSERT_EQ(historyPage->listArr().size(), 1u);

    // Cancelling must leave both the page's entries and the file as they were.
    historyPage->actionSheetDidDismissWithButtonIndex(sheet, sheet.cancelButtonIndex());
    EXPECT_EQ(historyPage->listArr().size(), 1u);
    EXPECT_TRUE(FilterHistoryViewControlle::getFilterHistoryData("tv"));

    // Clearing has to reach three places: the page's entries, the stored history and the table's
    // rows.
    historyPage->actionSheetDidDismissWithButtonIndex(sheet, sheet.destructiveButtonIndex());
    EXPECT_TRUE(historyPage->listArr().empty());
    EXPECT_FALSE(FilterHistoryViewControlle::getFilterHistoryData("tv"));
    EXPECT_EQ(historyPage->FilterHistoryTableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
