// The home page as a user and the servers see it: the focus badge counted
// against the focus record, the type-ahead tips from typing to the tip list
// and the search results it opens, each button's beacon and the screen it
// opens, the download badge following the manager's count, and the start-up
// alert without a network. The loopback origin is the catalogue and the
// statistics server; the download manager is a fake with a settable count.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Service/KelvaroFocus.h"
#include "browse/AppSettingViewController.h"
#include "browse/ChannellViewController.h"
#include "download/DownloadViewController.h"
#include "browse/EnterRankListViewController.h"
#include "browse/FocusViewController.h"
#include "browse/HistoryViewController.h"
#include "browse/HomePageViewController.h"
#include "browse/NewSearchViewController.h"
#include "core/AppCollaborators.h"
#include "core/AppDelegate.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadSqliteOperation.h"
#include "platform/foundation/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/browse/FakeDownloadManager.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// The home page, counting the answers it receives.
struct CountingHome : HomePageViewController {
    using HomePageViewController::HomePageViewController;
    // The base handler runs first and the count moves after it, so a test that waits on
    // focusAnswers finds the list, the record and the badge already settled by that answer. An
    // error page is counted here as well, since the 500 test below waits on this same counter.
    void providerDidGetFocusItems(const std::optional<FocusList>& items) override {
        HomePageViewController::providerDidGetFocusItems(items);
        ++focusAnswers;
    }
    void providerDidGetTipResults(const std::optional<std::vector<std::string>>& tips) override {
        HomePageViewController::providerDidGetTipResults(tips);
        ++tipAnswers;
    }
    // A failure moves the same counter as a success, so typeAndAwaitTips returns whichever of the
    // two callbacks the request ends in.
    void providerFailGetTipResults(const Error& error) override {
        HomePageViewController::providerFailGetTipResults(error);
        ++tipAnswers;
    }
    int focusAnswers = 0;
    int tipAnswers = 0;
};

// Builds the catalogue's answer by joining text, so the mids must not need JSON escaping. The
// comma is added once data holds something: {"m1","m2"} gives two objects with one comma between
// them, and an empty list gives "data":[].
std::string focusAnswer(const std::vector<std::string>& mids) {
    std::string data;
    for (const auto& mid : mids) {
        if (!data.empty()) data += ",";
        data += R"({"mid":")" + mid + R"(","image":"http://img/)" + mid + R"(.jpg"})";
    }
    return R"({"return":"succ","data":[)" + data + "]}";
}

// Keeps the order of the list, so comparing the result checks order as well as content. An item
// without a mid is listed as "-" instead of being dropped, which keeps the lengths comparable.
std::vector<std::string> midsOf(const HomePageViewController::FocusList& list) {
    std::vector<std::string> mids;
    for (const auto& item : list) mids.push_back(item->mid().value_or("-"));
    return mids;
}

// Tests set up the server and the fake manager first and then call show() or open(), because home,
// navigation and window do not exist before that. The ASSERT lines inside the helpers end the
// helper alone: after a failed one the test body still runs on.
class HomePageTest : public ClientWorld {
protected:
    // The base has to be set up before origin is used here. The focus answer is served at "/"
    // before any test body runs, because the page asks for it as soon as it is shown. A test that
    // needs another first answer must change it before calling show().
    void SetUp() override {
        ClientWorld::SetUp();
        sendBeaconsToOrigin();
        origin.serveJSON("/", focusAnswer({"m1", "m2"}));
    }

    // The home page as the navigation root of a visible window.
    void show() {
        home = std::make_shared<CountingHome>("HomePageViewController", downloads);
        navigation = NavigationController::initWithRootViewController(home);
        window = std::make_shared<Window>(Screen::bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ASSERT_EQ(home->layoutError(), "");
    }

    // Shown, its first focus answer received.
    void open() {
        // Waiting for exactly 1 works because show() has just made a new page whose counter starts
        // at 0.
        show();
        ASSERT_TRUE(waitFor([&] { return home->focusAnswers == 1; }));
    }

    // Asks for the focus list again and waits for the answer.
    void reloadFocus(const std::vector<std::string>& mids) {
        // The new answer is in place before the request goes out, and the count is read before it
        // too, so the wait ends on the answer to this request and not on an earlier one.
        origin.serveJSON("/", focusAnswer(mids));
        int before = home->focusAnswers;
        home->loadFousItems();
        ASSERT_TRUE(waitFor([&] { return home->focusAnswers > before; }));
    }

    // Finds the button by its tag in the page's view; a missing tag or a view that is no Button
    // both end in the null check. The clock then moves one second, so callers read the navigation
    // stack after the screen change has had time to finish.
    void tap(int tag) {
        auto button = std::dynamic_pointer_cast<Button>(home->view()->viewWithTag(tag));
        ASSERT_NE(button, nullptr) << tag;
        button->sendActionsForControlEvents(ControlEventTouchUpInside);
        clock->advance(1.0);
    }

    // Returning to the root also makes the page count the unfinished downloads again, which the
    // download badge test relies on.
    void backToHome() {
        navigation->popToRootViewControllerAnimated(false);
        clock->advance(1.0);
    }

    // The button numbers of the home-page beacons the statistics server got.
    std::vector<std::string> buttonBeacons() {
        // Reads the origin's whole log, so the result covers everything since the last clearLog().
        // A beacon without a channel value appears as "-" and so fails a comparison instead of
        // vanishing.
        std::vector<std::string> numbers;
        for (const auto& r : origin.requestsFor("/ecom_mobile/ubhomebtn")) numbers.push_back(r.queryValue("channel").value_or("-"));
        return numbers;
    }

    // Types one more text into the search bar and waits for the tip answer.
    void typeAndAwaitTips(const std::string& text) {
        // The count is read before the text goes in, because inserting it is what starts the
        // request. The wait takes any later tip answer, so a test should type one text at a time.
        int before = home->tipAnswers;
        home->uiSearchBar()->insertText(text);
        ASSERT_TRUE(waitFor([&] { return home->tipAnswers > before; }));
    }

    // Asks the table the search controller shows, not the page's own data, so the rows pass
    // through the table's data source as they do for a user. A row without a cell is kept as "-"
    // so that the number of rows still tells.
    std::vector<std::string> tipRows() {
        auto table = home->searchController()->searchResultsTableView();
        std::vector<std::string> rows;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(row, 0));
            rows.push_back(cell ? cell->textLabel()->text() : "-");
        }
        return rows;
    }

    // Made together with the fixture, so a test can set its count before show() hands the same
    // object to the page. Later changes through this pointer are therefore seen by the page.
    std::shared_ptr<FakeDownloadManager> downloads = std::make_shared<FakeDownloadManager>();
    std::shared_ptr<CountingHome> home;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
};

// Follows one record file through its life: created by the first answer, left alone by the later
// ones, and rewritten when the focus screen opens. The steps build on each other, so their order
// matters.
TEST_F(HomePageTest, FocusBadgeCountsItemsNotInTheRecordUntilTheFocusScreenIsOpened) {
    open();
    // First run: the answer becomes the record and the badge stays hidden.
    EXPECT_TRUE(home->focusItemBadge()->isHidden());
    auto recorded = HomePageViewController::getFocusRecordFromFile(home->focusItemRecordPath());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(midsOf(*recorded), (std::vector<std::string>{"m1", "m2"}));

    // Two mids the record does not hold; the record is not touched by answers.
    reloadFocus({"m3", "m1", "m4"});
    // The record holds m1 and m2. Of the fresh m3, m1, m4 only m1 is known, which leaves 2 new
    // items.
    EXPECT_FALSE(home->focusItemBadge()->isHidden());
    EXPECT_EQ(home->focusItemBadge()->badgeText(), "2");
    EXPECT_EQ(home->focusItemBadge()->frame().origin, (Point{60, 48}));
    EXPECT_EQ(midsOf(*HomePageViewController::getFocusRecordFromFile(home->focusItemRecordPath())),
              (std::vector<std::string>{"m1", "m2"}));

    // An answer that parses to nothing empties the list, and nothing is new.
    origin.serveJSON("/", R"({"return":"fail"})");
    // reloadFocus() cannot be used here: it would replace the failing answer just served with a
    // successful one.
    int before = home->focusAnswers;
    home->loadFousItems();
    ASSERT_TRUE(waitFor([&] { return home->focusAnswers > before; }));
    EXPECT_TRUE(home->focusList().empty());
    EXPECT_TRUE(home->focusItemBadge()->isHidden());
    // The count is 2 again and not 3, which shows that the empty answer did not overwrite the
    // record: against an empty record m1 would have been new as well.
    reloadFocus({"m3", "m1", "m4"});
    EXPECT_EQ(home->focusItemBadge()->badgeText(), "2");

    // Opening the focus screen records what the user sees and hides the badge.
    tap(100);
    EXPECT_TRUE(home->focusItemBadge()->isHidden());
    EXPECT_EQ(midsOf(*HomePageViewController::getFocusRecordFromFile(home->focusItemRecordPath())),
              (std::vector<std::string>{"m3", "m1", "m4"}));
    auto focus = std::dynamic_pointer_cast<FocusViewController>(navigation->topViewController());
    ASSERT_NE(focus, nullptr);
    // The focus screen is given the list the page already holds, in the same order.
    EXPECT_EQ(midsOf(focus->focusList()), (std::vector<std::string>{"m3", "m1", "m4"}));
    backToHome();

    // The same three mids again: each of them is in the record now, so the count is 0 and the
    // badge stays hidden.
    reloadFocus({"m3", "m1", "m4"});
    EXPECT_TRUE(home->focusItemBadge()->isHidden());
}

// Checks the counting function alone, without showing a page. The count runs over the fresh items,
// so x, a, x against a gives 2, one for each x, and "01" and "1 " both differ from "1" because
// nothing is trimmed or read as a number.
TEST_F(HomePageTest, NewFocusItemCount) {
    struct Case {
        const char* name;
        std::vector<std::string> recorded, fresh;
        int expected;
    };
    const std::vector<Case> cases = {
        {"all known", {"a", "b"}, {"b", "a"}, 0},
        {"repeated new items count each time", {"a"}, {"x", "a", "x"}, 2},
        {"mids compare as texts", {"1"}, {"01", "1 "}, 2},
    };
    // The items carry a mid and nothing else, so the expected counts rest on the mids alone.
    auto list = [](const std::vector<std::string>& mids) {
        HomePageViewController::FocusList items;
        for (const auto& mid : mids) {
            items.push_back(std::make_shared<KelvaroFocus>());
            items.back()->setMid(mid);
        }
        return items;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomePageViewController::getNewFocusItemNumNewFocusList(list(c.recorded), list(c.fresh)), c.expected)
            << c.name;
    }
}

// The bad file has to be written before open(), since the first answer is what the page compares
// with the record. An unreadable record then behaves like a missing one: the answer is stored and
// nothing counts as new.
TEST_F(HomePageTest, UnreadableRecordIsReplacedByTheNextAnswer) {
    ASSERT_TRUE(Files::writeAtomic(Paths::documents() / HomePageViewController::kFocusRecordFileName, "not a plist"));
    open();
    EXPECT_TRUE(home->focusItemBadge()->isHidden());
    auto recorded = HomePageViewController::getFocusRecordFromFile(home->focusItemRecordPath());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(midsOf(*recorded), (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(HomePageTest, FocusButtonBeforeAnyAnswerLetsTheFocusScreenAskItself) {
    // The fault is used up by one request. The home page's own request gets the 500, and the next
    // request, the focus screen's, gets the m1, m2 answer served in SetUp().
    origin.setFault("/", {.status = 500, .times = 1});
    show();
    // The failed answer (an error page) changes nothing.
    ASSERT_TRUE(waitFor([&] { return home->focusAnswers == 1; }));
    EXPECT_TRUE(home->focusList().empty());
    EXPECT_TRUE(home->focusItemBadge()->isHidden());

    tap(100);
    auto focus = std::dynamic_pointer_cast<FocusViewController>(navigation->topViewController());
    ASSERT_NE(focus, nullptr);
    // With nothing to hand over from the home page, the focus screen starts out without items, so
    // its list has to be waited for.
    ASSERT_TRUE(waitFor([&] { return !focus->focusList().empty(); }));
    EXPECT_EQ(midsOf(focus->focusList()), (std::vector<std::string>{"m1", "m2"}));
    // The focus screen asked for itself: the home page heard only its own answer.
    EXPECT_EQ(home->focusAnswers, 1);
}

TEST_F(HomePageTest, TypingShowsTipsAndAChosenTipOpensItsResults) {
    origin.serveJSON("/search/tip", R"({"return":"succ","data":["长风往事","长风传奇"]})");
    open();
    tap(109);
    ASSERT_TRUE(home->uiSearchBar()->isFirstResponder());
    EXPECT_TRUE(home->searchController()->isActive());
    EXPECT_EQ(home->uiSearchBar()->cancelButton()->titleForState(ControlStateNormal), "取消");

    typeAndAwaitTips("长风");
    auto requests = origin.requestsFor("/search/tip");
    // One inserted text makes one request, with the text typed as its key.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("key"), "长风");
    EXPECT_EQ(tipRows(), (std::vector<std::string>{"长风往事", "长风传奇"}));
    auto table = home->searchController()->searchResultsTableView();
    auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, 0));
    EXPECT_EQ(cell->reuseIdentifier(), "CellIdentifier");
    EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::None);

    // An empty text asks nothing.
    home->searchDisplayControllerShouldReloadTableForSearchString(*home->searchController(), "");
    // Checking that nothing was sent needs this wait: a request on its way would otherwise reach
    // the log only after the count was taken.
    settle();
    EXPECT_EQ(origin.requestsFor("/search/tip").size(), 1u);

    home->tableViewDidSelectRowAtIndexPath(*table, IndexPath::indexPathForRowInSection(1, 0));
    clock->advance(1.0);
    // Choosing a tip ends the search display as well as opening the results, so coming back shows
    // the plain home page.
    EXPECT_FALSE(home->searchController()->isActive());
    auto search = std::dynamic_pointer_cast<NewSearchViewController>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->searchKeyWord(), "长风传奇");
    settle();
    auto asked = origin.requestsFor("/search/");
    // The earlier request to /search/tip is not among these, so requestsFor() matches the whole
    // path and not its beginning. The single entry is the search for the chosen tip, row 1 of the
    // list.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("key"), "长风传奇");
    EXPECT_EQ(asked[0].queryValue("page"), "1");
    EXPECT_EQ(search->title(), "长风传奇");
    EXPECT_EQ(search->leftTitle(), std::optional<std::string>("澜悦"));
}

TEST_F(HomePageTest, FailedTipRequestEmptiesTheTipList) {
    origin.serveJSON("/search/tip", R"({"return":"succ","data":["天下"]})");
    open();
    tap(109);
    typeAndAwaitTips("天");
    EXPECT_EQ(tipRows(), (std::vector<std::string>{"天下"}));
    origin.setFault("/search/tip", {.status = 500});
    typeAndAwaitTips("下");
    // The second text starts a new request. When that fails, the tip from the first text must not
    // stay on show, because it belongs to a text that is no longer the one typed.
    EXPECT_TRUE(tipRows().empty());
}

// The limit counts characters, not bytes: eight Chinese characters take 24 bytes in UTF-8 and
// still pass whole, while the ninth is replaced by "...". Only the title is cut; the keyword that
// is searched for stays complete.
TEST_F(HomePageTest, SearchKeyOpensResultsTitledByTheKeywordCutAfterEightCharacters) {
    struct Case {
        std::string keyword, title;
    };
    const std::vector<Case> cases = {
        {"一二三四五六七八", "一二三四五六七八"},
        {"一二三四五六七八九", "一二三四五六七八..."},
        {"abc&x=1", "abc&x=1"},
    };
    open();
    for (const auto& c : cases) {
        tap(109);
        home->uiSearchBar()->setText(c.keyword);
        home->uiSearchBar()->pressSearchButton();
        clock->advance(1.0);
        EXPECT_FALSE(home->uiSearchBar()->isFirstResponder());
        EXPECT_FALSE(home->searchController()->isActive());
        auto search = std::dynamic_pointer_cast<NewSearchViewController>(navigation->topViewController());
        ASSERT_NE(search, nullptr) << c.keyword;
        EXPECT_EQ(search->title(), c.title);
        EXPECT_EQ(search->searchKeyWord(), c.keyword);
        // Each round starts from the home page again, since the next tap needs its search button.
        backToHome();
    }
    // An empty keyword opens nothing.
    home->jumpToSearchResult("");
    clock->advance(1.0);
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(HomePageTest, EachButtonSendsItsBeaconAndOpensItsScreen) {
    downloads->unfinished = 1;
    open();
    // Turns a type into a check for it. The pointer argument is null and is never read; it exists
    // so that T can be deduced. The returned check also accepts classes derived from T.
    auto isA = []<class T>(T*) {
        return [](const std::shared_ptr<ViewController>& vc) { return std::dynamic_pointer_cast<T>(vc) != nullptr; };
    };
    auto channel = isA(static_cast<ChannellViewController*>(nullptr));
    // One button and what it must do. In every row the beacon number is the tag less 100, so tag
    // 107 sends "7".
    struct Case {
        int tag;
        std::string beacon;
        std::function<bool(const std::shared_ptr<ViewController>&)> opens;  // empty: stays on the home page
        std::string title;
        std::string channelType;  // for channel lists
    };
    const std::vector<Case> cases = {
        {101, "1", channel, "电影", "movie"},
        {102, "2", channel, "电视剧", "tv"},
        {103, "3", channel, "动漫", "cartoon"},
        {104, "4", channel, "综艺", "variety"},
        {105, "5", channel, "娱乐", "entertainments"},
        {106, "6", channel, "五星体育", "sport"},
        {100, "0", isA(static_cast<FocusViewController*>(nullptr)), "精选", ""},
        {107, "7", isA(static_cast<EnterRankListViewController*>(nullptr)), "澜悦榜", ""},
        {108, "8", isA(static_cast<DownloadViewController*>(nullptr)), "下载管理", ""},
        {109, "9", nullptr, "澜悦", ""},
        {110, "10", isA(static_cast<HistoryViewController*>(nullptr)), "观看历史", ""},
        {111, "11", isA(static_cast<AppSettingViewController*>(nullptr)), "设置", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Clearing the log before the tap ties the beacons and list requests found below to this
        // one button.
        origin.clearLog();
        tap(c.tag);
        // The beacon travels over the loopback connection, so it is waited for; the comparison
        // that follows then demands a single one with the right number.
        ASSERT_TRUE(waitFor([&] { return !buttonBeacons().empty(); }));
        EXPECT_EQ(buttonBeacons(), std::vector<std::string>{c.beacon});
        auto top = navigation->topViewController();
        EXPECT_EQ(top->title(), c.title);
        if (!c.opens) {
            EXPECT_EQ(top, home);
            // The search button opens no screen and leaves the search bar with the keyboard focus.
            // Giving that up here puts the page back for the next button, in place of the
            // backToHome() the other rows end with.
            home->uiSearchBar()->resignFirstResponder();
            continue;
        }
        EXPECT_TRUE(c.opens(top));
        auto screen = std::dynamic_pointer_cast<CommonViewController>(top);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->leftTitle(), std::optional<std::string>("澜悦"));
        EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->customView(), screen->homeButton());
        if (auto list = std::dynamic_pointer_cast<ChannellViewController>(top)) {
            Value filters = {{"type", c.channelType}, {"pagesize", 20}, {"order", "pl"}};
            EXPECT_EQ(list->filterDic(), filters);
            EXPECT_TRUE(list->needCacheData());
            // Nothing cached yet: the first page is requested, without a page number.
            const bool clips = c.channelType == "entertainments" || c.channelType == "sport";
            // Entertainment and sport lists are asked for at /video/ with the type under
            // "videotype"; the other four use /list/ and "type".
            const std::string path = clips ? "/video/" : "/list/";
            ASSERT_TRUE(waitFor([&] { return !origin.requestsFor(path).empty(); }));
            auto request = origin.requestsFor(path).front();
            EXPECT_EQ(request.queryValue(clips ? "videotype" : "type"), c.channelType);
            EXPECT_EQ(request.queryValue("order"), "pl");
            EXPECT_EQ(request.queryValue("page"), std::nullopt);
        }
        if (c.tag == 108) {
            // Opening the download page sets the manager's count of new tasks to 0. One button in
            // the table does so, hence exactly one entry.
            EXPECT_EQ(downloads->newTaskCounts, std::vector<int>{0});
        }
        backToHome();
    }
}

TEST_F(HomePageTest, AChannelListIsTheAppsUntilTheHomePageGoesBack) {
    // The delegate is installed before the page opens, and the local pointer keeps it alive for
    // the whole test.
    auto app = std::make_shared<AppDelegate>(AppCollaborators::standIns());
    Application::shared().setDelegate(app);
    open();
    tap(101);
    ASSERT_NE(app->channelVC(), nullptr);
    EXPECT_EQ(app->channelVC(), navigation->topViewController());
    home->back(nullptr);
    // The delegate lets go of the list at once, before the clock moves; the return to the home
    // page is checked only after that second has passed.
    EXPECT_EQ(app->channelVC(), nullptr);
    clock->advance(1.0);
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(HomePageTest, DownloadBadgeFollowsTheUnfinishedCount) {
    downloads->unfinished = 2;
    open();
    auto badge = home->downloadBadge();
    EXPECT_EQ(badge->frame().origin, (Point{55, 245}));
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->badgeText(), "2");

    // The last tasks finish on a worker thread: the change reaches the badge
    // on the main thread.
    std::thread worker([&] {
        // The count and the published value are changed together, so the result is the same
        // whether the badge takes the new value or asks the manager. The main thread sits in
        // join() meanwhile, so both writes are done before it reads anything.
        downloads->unfinished = 0;
        downloads->noCompletedTaskCount().set(0);
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return badge->isHidden(); }));

    downloads->unfinished = 1;
    // Set on the main thread, the change reaches the badge at once, so no wait is needed.
    downloads->noCompletedTaskCount().set(1);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->badgeText(), "1");

    // Coming back to the home page recounts.
    tap(110);
    // Only the count changes and nothing is published, so the "3" can come from nowhere but a
    // recount on return.
    downloads->unfinished = 3;
    backToHome();
    EXPECT_EQ(badge->badgeText(), "3");
}

TEST_F(HomePageTest, StartUpAlertOnlyWithoutAnyNetwork) {
    struct Case {
        NetworkStatus status;
        bool alert;
    };
    // Offline, the download page gets the stored rows, not the manager's (empty) live list.
    DownloadMediaWrap stored;
    stored.setHashId("h-stored");
    stored.setMediaName("离线影片");
    stored.setDownloadState(4);
    ASSERT_TRUE(DownloadSqliteOperation::InsertTable(stored));
    for (const Case& c : {Case{NetworkStatusNone, true}, Case{NetworkStatusCellular, false},
                          Case{NetworkStatusWiFi, false}}) {
        SCOPED_TRACE(c.status);
        // Clears the panels left by the round before, so the number found below belongs to this
        // round. The status must be set before show(), because the alert is decided while the page
        // starts.
        Application::shared().reset();
        NetworkMonitor::setSimulatedStatus(c.status);
        show();
        const auto& panels = Application::shared().presentedPanels();
        ASSERT_EQ(panels.size(), c.alert ? 1u : 0u);
        if (!c.alert) continue;
        auto alert = std::dynamic_pointer_cast<AlertView>(panels.back());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "网络不可用，请检查网络连接或访问本地文件");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "访问本地");

        origin.clearLog();
        alert->clickButtonAtIndex(1);
        clock->advance(1.0);
        auto top = navigation->topViewController();
        auto page = std::dynamic_pointer_cast<DownloadViewController>(top);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(top->title(), "下载管理");
        ASSERT_EQ(page->downloadRecoders().size(), 1u);
        EXPECT_EQ(page->downloadRecoders()[0]->hashId(), "h-stored");
        EXPECT_EQ(page->downloadRecoders()[0]->downloadState(), 4);
        // Of the three rounds only the offline one gets this far, so the manager's log holds a
        // single 0.
        EXPECT_EQ(downloads->newTaskCounts, std::vector<int>{0});
        settle();
        // Reaching the download page through the alert is not a button press and sends no beacon.
        // The log was cleared before the click and given time to fill, so empty means none was
        // sent.
        EXPECT_TRUE(buttonBeacons().empty());
    }
}

}  // namespace
