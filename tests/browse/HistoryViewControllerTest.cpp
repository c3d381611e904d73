// The play-history screen as a user sees it over the client's database: the
// relative times under the manual clock, rows newest first after three plays,
// the list read again on reappearing, a row or its button replaying its item
// in the player from the stored position (the in-app server started first for
// a downloaded copy, nothing without a connection), "清空" with and without
// confirming, the empty prompt and the row layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browse/HistoryTableViewCell.h"
#include "browse/HistoryViewController.h"
#include "core/HistorySqliteOperation.h"
#include "core/SqliteUtility.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Files.h"
#include "platform/image/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/browse/FakeDownloadManager.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

// Depth-first search that starts with the view itself and stops at the first hit. The displayed
// text must equal the wanted text in full, so a label that merely contains it does not count.
bool showsText(const View& view, const std::string& text) {
    if (view.displayedText() == text) return true;
    for (const auto& child : view.subviews()) {
        if (showsText(*child, text)) return true;
    }
    return false;
}

// Fixture for the history screen. Plays are written through played(), the screen reads them back
// when open() shows it, and replayed() turns whatever player the screen presents into one
// comparable string. The screens of a test share one fake download manager, so its count of server
// starts keeps growing through the whole test.
class HistoryTest : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        // The bundled database has to be in the documents directory before a test body saves its
        // first play. If the copy fails, the fatal assertion in SetUp keeps the body from running.
        ASSERT_TRUE(Files::copy(Paths::resources() / SqliteUtility::kDatabaseName,
                                Paths::documents() / SqliteUtility::kDatabaseName));
    }
    void TearDown() override {
        // The navigation controller goes before the base class tears its world down, so the
        // fixture no longer keeps the screens alive by then.
        navigation.reset();
        ClientWorld::TearDown();
    }

    // A play that started `secondsAgo` before now.
    void played(const std::string& mid, const std::string& name, double secondsAgo, const std::string& purl,
                const std::string& position) {
        // The hash is derived from the mid, "1" giving "h1", which is what replayed() later
        // reports. The start time is stored as formatted text taken from the manual clock, so a
        // test chooses the age of a play exactly.
        auto data = std::make_shared<HistoryData>();
        data->mid = mid;
        data->mediaName = name;
        data->hashId = "h" + mid;
        data->startPlayTime = DateFormat::format(clock->now() - secondsAgo);
        data->playPositionTime = position;
        data->purl = purl;
        // A fatal assertion leaves only this helper, not the calling test: a failed save marks the
        // test as failed but the steps after it still run.
        ASSERT_TRUE(HistorySqliteOperation::SaveHistory(data));
    }
    std::shared_ptr<HistoryViewController> open() {
        auto screen = std::make_shared<HistoryViewController>(downloads);
        navigation = showInWindow(screen);
        // A non-fatal check, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(screen->layoutError(), "");
        return screen;
    }
    // Asks the table for its cells one by one and joins them as "name | time", so a comparison
    // covers order, names and times together.
    std::vector<std::string> rows(HistoryViewController& screen) {
        std::vector<std::string> out;
        auto& table = *screen.historyTableView();
        for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
            auto cell = table.cellForRowAtIndexPath({0, r});
            out.push_back(cell->textLabel()->text() + " | " + cell->detailTextLabel()->text());
        }
        return out;
    }
    // The player the screen presents: "HASH ADDRESS @START"; it is closed
    // again. Empty when none is shown.
    std::string replayed(HistoryViewController& screen) {
        auto player = std::dynamic_pointer_cast<KelvaroPlayerViewController>(screen.presentedViewController());
        // With no player presented the result is empty and nothing is dismissed.
        if (!player || !player->playerViewController()) return "";
        auto movie = player->playerViewController()->moviePlayer();
        std::string address = movie ? movie->contentURL() : "";
        // The address is cut at "?mac=". Without that query find() returns npos and substr() keeps
        // the whole address. A missing movie player would show as start -1.
        std::string text = player->currentHashID().value_or("") + " " + address.substr(0, address.find("?mac=")) + " @" +
                           value::formatDouble(movie ? movie->initialPlaybackTime() : -1);
        // Closing the player lets the next call see only what a later tap presents.
        screen.dismissModalViewControllerAnimated(false);
        return text;
    }
    bool hasClearButton(HistoryViewController& screen) { return screen.navigationItem()->rightBarButtonItem() != nullptr; }
    std::shared_ptr<ActionSheet> tapClear(HistoryViewController& screen) {
        // The right bar item must exist here, since it is dereferenced unchecked. The newest
        // presented panel is returned, or null when it is not an action sheet.
        auto button = std::dynamic_pointer_cast<Button>(screen.navigationItem()->rightBarButtonItem()->customView());
        EXPECT_EQ(button->titleForState(ControlStateNormal), "清空");
        button->sendActionsForControlEvents(ControlEventTouchUpInside);
        const auto& panels = Application::shared().presentedPanels();
        return panels.empty() ? nullptr : std::dynamic_pointer_cast<ActionSheet>(panels.back());
    }

    std::shared_ptr<FakeDownloadManager> downloads = std::make_shared<FakeDownloadManager>();
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(HistoryTest, RelativeTimesOfAPlay) {
    const double now = clock->now();
    struct Case {
        double secondsAgo;
        const char* expected;  // nullptr: nothing
    };
    // Units are cut, not rounded: 1.5 seconds gives 1, 59 * 60 + 59 = 3599 seconds stay at 59
    // minutes, and 86340 seconds are still 23 hours. A fraction below one second is lifted to 1,
    // while zero and a time in the future give nothing.
    const Case cases[] = {{30, "30秒钟前"},        {0.4, "1秒钟前"},          {59 * 60 + 59, "59分钟前"},
                          {3600, "1小时前"},       {23 * 3600 + 59 * 60, "23小时前"}, {1.5, "1秒钟前"},
                          {-10, nullptr},          {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        auto text = HistoryViewController::timeRemainingUntilDate(now - c.secondsAgo);
        if (c.expected) {
            EXPECT_EQ(text, c.expected);
        } else {
            EXPECT_EQ(text, std::nullopt);
        }
    }
    // From a day on: the month, day and time of the play.
    for (double ago : {86400.0, 40 * 86400.0}) {
        // Dropping the first five characters removes the year and its separator, and keeping
        // eleven leaves out the seconds.
        std::string full = DateFormat::format(now - ago);
        EXPECT_EQ(HistoryViewController::timeRemainingUntilDate(now - ago), full.substr(5, 11));
    }
    EXPECT_EQ(HistoryViewController::timeRemainingUntilDate(std::nullopt), std::nullopt);
    // This variant takes the stored text instead of a number, and answers with an empty string
    // where the other returns no value: for text that is no date and for a time still ahead.
    EXPECT_EQ(HistoryViewController::longConvertTime(DateFormat::format(now - 120)), "2分钟前");
    EXPECT_EQ(HistoryViewController::longConvertTime("yesterday"), "");
    EXPECT_EQ(HistoryViewController::longConvertTime(DateFormat::format(now + 10)), "");
}

TEST_F(HistoryTest, ThreePlaysListNewestFirstAndReplayFromTheirAddress) {
    played("1", "长风", 2 * 86400, "http://127.0.0.1:12345/h1/index.m3u8", "310.5");
    played("2", "夜航", 3 * 3600, "http://cdn.test/h2.m3u8", "0.0");
    played("3", "海岸线", 30, "http://cdn.test/h3.m3u8", "42.0");
    auto screen = open();
    // A row shows only the month and day, five characters, although timeRemainingUntilDate() also
    // gives the time for a play this old.
    std::string dayOld = DateFormat::format(clock->now() - 2 * 86400).substr(5, 5);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"海岸线 | 30秒钟前", "夜航 | 3小时前", "长风 | " + dayOld}));
    EXPECT_TRUE(hasClearButton(*screen));
    EXPECT_EQ(screen->noHistoryView(), nullptr);
    EXPECT_EQ(screen->historyTableView()->rectForRowAtIndexPath({0, 1}).height(), 43);

    // Time passes and another play happens: reappearing reads the list again.
    clock->advance(120);
    // The same mid again replaces the earlier play instead of adding a row, so three rows remain
    // and this one moves to the top. The play that was 30 seconds old is now 150 seconds old and
    // reads as 2 minutes.
    played("2", "夜航", 0.5, "http://cdn.test/h2.m3u8", "12.0");
    auto other = std::make_shared<HistoryViewController>(downloads);
    // Pushing and popping a second screen makes the first one appear again, which is what triggers
    // the new read.
    navigation->pushViewControllerAnimated(other, false);
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"夜航 | 1秒钟前", "海岸线 | 2分钟前", "长风 | " + dayOld}));

    // The play button and a row tap replay through the player, from the
    // stored position; a downloaded copy starts the in-app server first.
    auto& table = *screen->historyTableView();
    auto cell = std::dynamic_pointer_cast<HistoryTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    cell->PlayButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(downloads->serverStarts, 0);
    // The stored text "12.0" reaches the player as the number 12.
    EXPECT_EQ(replayed(*screen), "h2 http://cdn.test/h2.m3u8 @12");
    // Row 2 is the oldest play, whose loopback address marks it as a downloaded copy.
    screen->tableViewDidSelectRowAtIndexPath(table, {0, 2});
    EXPECT_EQ(downloads->serverStarts, 1);
    EXPECT_EQ(replayed(*screen), "h1 http://127.0.0.1:12345/h1/index.m3u8 @310.5");
    // When the server cannot listen, the copy's address goes to no player:
    // the play fails as one that cannot load.
    downloads->serverListens = false;
    const auto list = rows(*screen);
    // The row is looked up by name, so this step does not depend on the replays above having left
    // the order alone.
    const auto copy = std::find_if(list.begin(), list.end(), [](const std::string& r) { return r.starts_with("长风"); });
    ASSERT_NE(copy, list.end());
    screen->tableViewDidSelectRowAtIndexPath(table, {0, static_cast<int>(copy - list.begin())});
    EXPECT_EQ(downloads->serverStarts, 2);
    const auto& panels = Application::shared().presentedPanels();
    auto alert = panels.empty() ? nullptr : std::dynamic_pointer_cast<AlertView>(panels.back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), KelvaroPlayerViewController::kLoadFailedMessage);
    auto failed = std::dynamic_pointer_cast<KelvaroPlayerViewController>(screen->presentedViewController());
    ASSERT_NE(failed, nullptr);
    // The player is still presented, but with an empty address. Closing the alert is what takes it
    // away.
    EXPECT_EQ(failed->playerViewController()->moviePlayer()->contentURL(), "");
    alert->clickButtonAtIndex(0);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    downloads->serverListens = true;

    // Without a connection a row tap plays nothing (a downloaded copy neither); the button still does.
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    screen->tableViewDidSelectRowAtIndexPath(table, {0, 2});
    EXPECT_TRUE(showsText(*screen->view(), "网络似乎掉线了!"));
    EXPECT_EQ(replayed(*screen), "");
    cell->PlayButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_NE(replayed(*screen), "");
    // The status is set through a static call and not on the fixture, so it is put back before the
    // test ends.
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
}

TEST_F(HistoryTest, ClearingAsksFirstAndThenEmptiesTheList) {
    played("1", "长风", 60, "http://cdn.test/h1.m3u8", "0.0");
    played("2", "夜航", 30, "http://cdn.test/h2.m3u8", "0.0");
    auto screen = open();
    auto sheet = tapClear(*screen);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "");
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    // Buttons are found by their role, not by a fixed position in the sheet.
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "清除所有记录");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    EXPECT_EQ(sheet->shownInView(), screen->historyTableView());

    ASSERT_TRUE(sheet->clickButtonAtIndex(sheet->cancelButtonIndex()));
    EXPECT_EQ(rows(*screen).size(), 2u);
    // Checked in the table and in the database, since a screen could keep its rows while the
    // stored plays were already gone.
    EXPECT_EQ(HistorySqliteOperation::querryTable()->size(), 2u);
    EXPECT_TRUE(hasClearButton(*screen));

    // The first sheet was answered with cancel, so a new one is opened for the confirmed path.
    sheet = tapClear(*screen);
    ASSERT_TRUE(sheet->clickButtonAtIndex(sheet->destructiveButtonIndex()));
    EXPECT_TRUE(rows(*screen).empty());
    EXPECT_TRUE(HistorySqliteOperation::querryTable()->empty());
    EXPECT_FALSE(hasClearButton(*screen));
    ASSERT_NE(screen->noHistoryView(), nullptr);
    EXPECT_EQ(screen->noHistoryView()->superview(), screen->view());
}

TEST_F(HistoryTest, AnEmptyHistoryShowsThePromptAndNoClearButton) {
    auto screen = open();
    EXPECT_TRUE(rows(*screen).empty());
    EXPECT_FALSE(hasClearButton(*screen));
    ASSERT_NE(screen->noHistoryView(), nullptr);
    EXPECT_EQ(screen->noHistoryView()->frame().origin, (Point{58, 115}));
    EXPECT_TRUE(showsText(*screen->noHistoryView(), "还没有观看记录"));
    auto picture = std::dynamic_pointer_cast<ImageView>(screen->noHistoryView()->subviews().at(0));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->image(), nullptr);
    EXPECT_EQ(picture->image()->name(), "nohistory.png");
    // Appearing again adds no second prompt.
    screen->viewWillAppear(false);
    size_t prompts = 0;
    for (const auto& child : screen->view()->subviews()) prompts += child == screen->noHistoryView();
    EXPECT_EQ(prompts, 1u);
}

TEST_F(HistoryTest, ALongNameIsCutTo220PointsAndTheTimeFollowsIt) {
    // The cell stands alone without a table, so the test sets its frame and calls layoutSubviews()
    // itself.
    HistoryTableViewCell cell("History");
    cell.setFrame(Rect(0, 0, 320, 43));
    cell.textLabel()->setText("一部名字非常非常非常非常非常非常非常长的电影");
    cell.detailTextLabel()->setText("3小时前");
    cell.layoutSubviews();
    EXPECT_EQ(cell.textLabel()->frame().width(), 220);
    EXPECT_EQ(cell.textLabel()->lineBreakMode(), LineBreakMode::MiddleTruncation);
    // The time starts 19 points after the name ends: 220 + 19 = 239.
    EXPECT_EQ(cell.detailTextLabel()->frame().origin, (Point{239, 15}));
    // The button ends at 297.5 + 15 = 312.5, which leaves 7.5 points to the right edge of the
    // 320-point cell.
    EXPECT_EQ(cell.PlayButton()->frame(), Rect(297.5, 15, 15, 15));

    cell.textLabel()->setText("短片");
    cell.layoutSubviews();
    // A name that fits keeps its own narrower width, and the time moves left with it at the same
    // 19-point gap.
    EXPECT_LT(cell.textLabel()->frame().width(), 220);
    EXPECT_EQ(cell.detailTextLabel()->frame().origin.x, cell.textLabel()->frame().width() + 19);
}

}  // namespace
