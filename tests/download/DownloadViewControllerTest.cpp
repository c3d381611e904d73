// The download list over a real download manager and the loopback origin:
// rows following their tasks through every state, the refresh timers going
// with the page, the command button, playing from the list (refused while too
// little is here, through the in-app server once enough is), deleting in the
// edit mode, the empty prompt, the header's figures, rebinding a row (also to
// a task that is gone), the network-change list operations and the history
// row a row can write for its task.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/HistoryData.h"
#include "Service/KelvaroMediaCommon.h"
#include "core/HistorySqliteOperation.h"
#include "download/DownloadTableViewCell.h"
#include "download/DownloadViewController.h"
#include "platform/image/Image.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "playback/KelvaroPlayerViewController.h"
#include "tests/download/DownloadWorld.h"

using namespace platform;

namespace {

constexpr size_t kSegmentBytes = 262144;  // four make 1 MB

// Puts a navigation controller in a window on top of the download world. A test adds its tasks
// first, then calls open, then reads or presses rows; after a change of state it calls refresh or
// runs the loop before looking at them.
class DownloadListTest : public DownloadWorld {
protected:
    void SetUp() override {
        // The base comes first because it sets up the origin and the manager that the following
        // lines and the tests rely on.
        DownloadWorld::SetUp();
        sendBeaconsToOrigin();
        navigation = showInWindow(root);
    }
    void TearDown() override {
        // Downloads are stopped before anything is taken down, as several tests leave a segment
        // waiting on a delayed answer. The page is let go before the base, since it was built on
        // the base's manager.
        manager->pauseAllDownload();
        page.reset();
        DownloadWorld::TearDown();
    }

    // A task of `segments` quarter-MB segments; `slowSegment` answers after 6 s.
    void add(const std::string& hash, int segments = 4, std::optional<int> slowSegment = std::nullopt) {
        MediaInfo info = serveItem(hash, segments, kSegmentBytes);
        // Set after the item is served and before it is added, so that the first request already
        // meets it. The six seconds keep the task in a known state while the test looks at the
        // rows.
        if (slowSegment) origin.setFault("/v/" + hash + "/seg" + std::to_string(*slowSegment) + ".ts", {.delaySeconds = 6});
        ASSERT_TRUE(manager->AddDownloadTask(info));
    }
    void open() {
        page = std::make_shared<DownloadViewController>(manager);
        page->setLeftTitle("澜悦");
        page->setTitle(DownloadViewController::kTitle);
        // The page gets the list as it is at this moment, so tasks have to be added before the
        // page is opened.
        page->setDownloadRecoders(manager->mediaWrapList());
        navigation->pushViewControllerAnimated(page, false);
        refresh();
    }
    // Lays the rows out and lets their timers tick once.
    void refresh() {
        // Moves the test's clock on by 0.2 s instead of waiting, which makes the rows' timers due;
        // the loop then fires them. Laying out afterwards makes sure the cells exist and show the
        // new values.
        clock->advance(0.2);
        RunLoop::main().runUntilIdle();
        page->downloadTableView()->layoutIfNeeded();
    }
    std::shared_ptr<DownloadTableViewCell> row(int index) {
        // Cells are made during layout, so it is forced before one is asked for. The result is
        // null when the table has no cell of this type there, which tapRow checks for.
        page->downloadTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<DownloadTableViewCell>(page->downloadTableView()->cellForRowAtIndexPath({0, index}));
    }
    void tapRow(int index) {
        auto cell = row(index);
        ASSERT_NE(cell, nullptr);
        // Taps a point inside the name label, converted to window coordinates, so the touch goes
        // through hit testing and row selection as a real one would. The command button is not
        // under that point.
        ASSERT_TRUE(shownWindow->tapAt(cell->nameLabel()->convertPointToView({5, 5}, nullptr)));
    }
    static std::string imageName(const std::shared_ptr<Image>& image) { return image ? image->name() : "(none)"; }
    std::vector<std::string> localPlayBeacons() const {
        std::vector<std::string> out;
        // Each beacon becomes "per/ok", so per=83 and ok=1 would read "83/1". A parameter that was
        // not sent shows as "?" instead of stopping the test.
        for (const auto& r : origin.requestsFor("/ecom_mobile/ublocalplay"))
            out.push_back(r.queryValue("per").value_or("?") + "/" + r.queryValue("ok").value_or("?"));
        return out;
    }
    std::shared_ptr<KelvaroPlayerViewController> player() const {
        // Null both when nothing is presented and when something other than the player is, so one
        // check covers either case.
        return std::dynamic_pointer_cast<KelvaroPlayerViewController>(page->presentedViewController());
    }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<DownloadViewController> page;
};

// What a row shows for a state.
struct Look {
    int state;
    // The end of the size line, from where its text is certain. A leading figure that depends on
    // how much has arrived is left out and checked separately where it is known.
    std::string statusSuffix;
    bool bar;
    // The line sits at 50 when the progress bar is shown above it and moves up to 35 when the bar
    // is hidden.
    double sizeY;
    // A name of "(none)" means that the button has no image for that state, as with a failure that
    // cannot be continued.
    std::string image, pressed, title;
};

void expectLook(DownloadTableViewCell& cell, const Look& look) {
    SCOPED_TRACE(look.state);
    ASSERT_TRUE(cell.mediaWrap());
    EXPECT_EQ(cell.mediaWrap()->downloadState(), look.state);
    EXPECT_TRUE(cell.sizeLabel()->text().ends_with(look.statusSuffix)) << cell.sizeLabel()->text();
    EXPECT_EQ(cell.processBaseView()->isHidden(), !look.bar);
    EXPECT_EQ(cell.sizeLabel()->frame(), Rect(10, look.sizeY, 170, 12));
    auto image = cell.cmdButton()->backgroundImageForState(ControlStateNormal);
    auto pressed = cell.cmdButton()->backgroundImageForState(ControlStateHighlighted);
    EXPECT_EQ(image ? image->name() : "(none)", look.image);
    EXPECT_EQ(pressed ? pressed->name() : "(none)", look.pressed);
    EXPECT_EQ(cell.cmdButton()->titleForState(ControlStateNormal), look.title);
    // The title carries the state's name but its label stays hidden; what the user sees is the
    // image.
    EXPECT_TRUE(cell.cmdButton()->titleLabel()->isHidden());
}

TEST_F(DownloadListTest, ARowFollowsItsTaskThroughEveryState) {
    add("ha", 4, 2);  // runs, and stays at its third segment
    add("hb", 4);     // waits behind it
    MediaInfo broken = serveItem("hc", 4, kSegmentBytes);
    origin.setFault("/v/hc/seg1.ts", {.status = 404});
    ASSERT_TRUE(manager->AddDownloadTask(broken));
    // The third segment is delayed, so the count stops at two of four. The figures below can then
    // be exact.
    ASSERT_TRUE(waitFor([&] { return task("ha")->downTSCount() == 2; }));
    open();
    EXPECT_EQ(page->title(), "下载管理");
    ASSERT_EQ(page->downloadTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(row(0)->nameLabel()->text(), "影片ha");
    EXPECT_EQ(row(0)->frame().height(), 75);

    expectLook(*row(0), {1, "M/1M - 下载中...", true, 50, "download_Pause", "download_PausePress", "下载"});
    // Two segments of 262144 bytes are 524288, half of 1048576, hence 0.50M of 1M.
    EXPECT_EQ(row(0)->sizeLabel()->text(), "0.50M/1M - 下载中...");
    // The bar is 249 wide in full, so two of four segments fill 124.5 of it.
    EXPECT_DOUBLE_EQ(row(0)->processView()->frame().width(), 249 * 0.5) << "two of four segments";
    expectLook(*row(1), {3, "0.00M/1M - 正在等待...", false, 35, "download_Pause", "download_PausePress", "等待"});

    // The command button pauses the running task; the waiting one starts,
    // then completes; the next fails on its missing segment.
    row(0)->cmdButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // These waits follow the queue: the pause frees the turn, the second task completes, and the
    // third then starts and fails on its refused segment.
    ASSERT_TRUE(waitForState("ha", DownloadStatePaused));
    ASSERT_TRUE(waitForState("hb", DownloadStateCompleted));
    ASSERT_TRUE(waitForState("hc", DownloadStateFailed));
    refresh();
    expectLook(*row(0), {2, "0.50M/1M - 暂停中...", true, 50, "download_Cmd", "download_CmdPress", "暂停"});
    expectLook(*row(1), {4, "1M - 完成", false, 35, "download_StartPlay", "download_StartPlayPress", "完成"});
    EXPECT_EQ(row(1)->sizeLabel()->text(), "1M - 完成");
    EXPECT_DOUBLE_EQ(row(1)->processView()->frame().width(), 249);
    // Refused by the origin, so the button has no image and offers nothing. The figure is left
    // open because the other buffer goes on after the refusal.
    expectLook(*row(2), {5, "M/1M - 服务器拒绝下载", false, 35, "(none)", "(none)", "失败"});

    // A paused task waits behind a running one when continued.
    row(1)->cmdButton()->sendActionsForControlEvents(ControlEventTouchUpInside);  // complete: plays
    ASSERT_NE(player(), nullptr);
    player()->playerViewController()->moviePlayer()->done();  // the user leaves
    // Leaving the player is not finished within the call, so the loop runs until nothing is
    // presented and the list is in front again.
    ASSERT_TRUE(waitFor([&] { return !player(); }));
    row(0)->cmdButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Nothing else is running by now, so the continued task starts at once. The delay on its third
    // segment still applies and keeps it downloading while the row is checked.
    ASSERT_TRUE(waitForState("ha", DownloadStateDownloading));
    refresh();
    expectLook(*row(0), {1, "M/1M - 下载中...", true, 50, "download_Pause", "download_PausePress", "下载"});
}

TEST_F(DownloadListTest, AFailedRowSaysWhyAndItsButtonContinuesAFailureOfTheDisk) {
    // The disk has no room for segment 1: its partial file leads to /dev/full.
    ASSERT_TRUE(FileOperation::createDirectory("hfull", true));
    // Writes to /dev/full fail for lack of space, so just this segment meets a full disk. The link
    // has to be there before the task is added.
    std::filesystem::create_symlink("/dev/full", taskFolder("hfull") / "seg1.ts.temp");
    add("hfull");
    MediaInfo refused = serveItem("hrefused", 4, kSegmentBytes);
    origin.setFault("/v/hrefused/seg0.ts", {.status = 404});
    ASSERT_TRUE(manager->AddDownloadTask(refused));
    ASSERT_TRUE(waitForState("hfull", DownloadStateFailed));
    ASSERT_TRUE(waitForState("hrefused", DownloadStateFailed));
    open();
    // Both tasks have failed, but a full disk can be relieved and so the row offers the command
    // button, while the refused item's row does not.
    expectLook(*row(0), {5, "M/1M - 磁盘空间不足", false, 35, "download_Cmd", "download_CmdPress", "失败"});
    expectLook(*row(1), {5, "M/1M - 服务器拒绝下载", false, 35, "(none)", "(none)", "失败"});

    // A refused item stays failed; the full disk, once there is room again,
    // continues from what is missing.
    origin.clearLog();
    // The button has no image but still receives the event, so the handler itself has to leave
    // such a task alone: no new state and no request.
    row(1)->cmdButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(task("hrefused")->downloadState(), DownloadStateFailed);
    EXPECT_TRUE(origin.requests().empty());
    std::filesystem::remove(taskFolder("hfull") / "seg1.ts.temp");
    row(0)->cmdButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(waitForState("hfull", DownloadStateCompleted));
    // Segment 1 stopped the odd buffer, so 3 was not fetched either, while the even one had
    // brought 0 and 2. The continued task asks for those two missing ones.
    EXPECT_EQ(segmentRequests("hfull"), (std::vector<std::string>{"seg1.ts", "seg3.ts"}));
    EXPECT_TRUE(folderMatchesOrigin("hfull"));
    refresh();
    expectLook(*row(0), {4, "1M - 完成", false, 35, "download_StartPlay", "download_StartPlayPress", "完成"});
}

TEST_F(DownloadListTest, TheRowsAndTheirRefreshTimersGoWithThePage) {
    add("ha", 4, 1);
    add("hb", 4);
    open();
    // Weak references, because strong ones held by the test would keep the rows alive and hide a
    // leak.
    std::weak_ptr<DownloadTableViewCell> first = row(0), second = row(1);
    EXPECT_TRUE(first.lock()->isRefreshing());
    EXPECT_TRUE(second.lock()->isRefreshing());
    // Taken while both rows refresh. After the page is gone the count must be lower by exactly
    // two, one timer for each row; a timer still scheduled could keep its row alive or fire into a
    // page that is gone.
    const size_t withPage = RunLoop::main().pendingTimerCount();
    navigation->popViewControllerAnimated(false);
    // The navigation controller and the fixture both hold the page, so both have to let go of it
    // before the rows can be destroyed.
    page.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), withPage - 2);
    EXPECT_EQ(task("ha")->delegate(), nullptr) << "the task points at no row";
}

TEST_F(DownloadListTest, PlayingFromTheListNeedsTheLastSegmentsAndGoesThroughTheInAppServer) {
    add("h9", 12, 9);    // stops with 9 segments here
    add("h10", 12, 10);  // stops with 10
    // Segments count from 0: with seg9 delayed, 0 to 8 arrive, which is nine. In the second task
    // seg10 is delayed and ten arrive. The two lie on either side of the limit for playing.
    ASSERT_TRUE(waitFor([&] { return task("h9")->downTSCount() == 9; }));
    open();
    tapRow(0);
    EXPECT_EQ(player(), nullptr) << "9 segments are not enough";
    ASSERT_TRUE(waitFor([&] { return localPlayBeacons().size() == 1; }));
    // The part before the slash depends on the progress, so the comparison starts at the slash:
    // "/0" is a refused play.
    EXPECT_EQ(localPlayBeacons()[0].substr(localPlayBeacons()[0].find('/')), "/0");

    // Frees the turn for the second task, which would otherwise stay waiting behind the delayed
    // segment.
    manager->pauseDownloadTask(task("h9"));
    ASSERT_TRUE(waitFor([&] { return task("h10")->downTSCount() == 10; }));
    tapRow(1);
    auto screen = player();
    ASSERT_NE(screen, nullptr) << "10 segments play while the rest downloads";
    EXPECT_TRUE(screen->isLocalVideo());
    EXPECT_EQ(screen->currentHashID(), "h10");
    EXPECT_EQ(screen->media()->mtype(), "movie");
    EXPECT_EQ(screen->media()->name(), "影片h10");
    const std::string address = screen->playerViewController()->moviePlayer()->contentURL();
    // The player gets the local address with the device's identifier added as a query, so the
    // in-app server has to find the playlist with a query present.
    EXPECT_EQ(address, manager->localPlayAddress(*task("h10")) + "?mac=" + kMac);
    EXPECT_TRUE(address.starts_with("http://127.0.0.1:"));
    ASSERT_TRUE(waitFor([&] { return localPlayBeacons().size() == 2; }));
    EXPECT_TRUE(localPlayBeacons()[1].ends_with("/1"));
    screen->playerViewController()->moviePlayer()->done();
}

TEST_F(DownloadListTest, APortHeldByAnotherProgramFailsThePlayWithoutHandingItsAddressOn) {
    // Another program listens where the in-app server would.
    const int squatter = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The port is left at zero, so bind picks a free one and getsockname reads it back. Listening
    // matters as well: a connection to this port would then succeed and wait in the queue, where
    // the test can find it.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(squatter, 8), 0);
    ASSERT_EQ(::getsockname(squatter, reinterpret_cast<sockaddr*>(&sa), &length), 0);
    // Replaces the fixture's manager with one whose server must use the occupied port. The port is
    // stored in network byte order and is converted first.
    manager = DownloadManager::create(ntohs(sa.sin_port));
    manager->loadAllDownloadTask();
    add("ha", 2);
    ASSERT_TRUE(waitForState("ha", DownloadStateCompleted));
    open();
    tapRow(0);
    auto screen = player();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{KelvaroPlayerViewController::kLoadFailedMessage});
    // No address was handed on, so the player cannot load from a program that is not the in-app
    // server.
    EXPECT_EQ(screen->playerViewController()->moviePlayer()->contentURL(), "");
    RunLoop::main().runFor(0.3);
    // The socket is non-blocking, so accept returns at once and is negative when no connection is
    // queued. The loop ran for 0.3 s before, time enough for a stray one to show.
    EXPECT_LT(::accept(squatter, nullptr, nullptr), 0) << "the squatter was asked for the movie";
    ::close(squatter);
}

TEST_F(DownloadListTest, ACompleteTaskWhoseFilesAreGoneAsksForANewDownload) {
    add("ha", 2);
    ASSERT_TRUE(waitForState("ha", DownloadStateCompleted));
    // The row in the database still says complete; only the files are gone. The list must
    // therefore look at the folder before playing and not rely on the stored state.
    std::filesystem::remove_all(taskFolder("ha"));
    open();
    tapRow(0);
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"该视频已删除，请重新下载"});
}

TEST_F(DownloadListTest, EditModeDeletesTheTaskItsFilesAndRowAndStartsTheNextWaitingOne) {
    add("ha", 4, 1);
    add("hb", 4, 1);
    // One segment has to be on disk first, so that the later check for the missing folder proves a
    // removal.
    ASSERT_TRUE(waitFor([&] { return task("ha")->downTSCount() == 1; }));
    ASSERT_TRUE(std::filesystem::exists(taskFolder("ha")));
    open();
    auto edit = std::dynamic_pointer_cast<Button>(page->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->titleForState(ControlStateNormal), "编辑");
    edit->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(edit->titleForState(ControlStateNormal), "完成");
    EXPECT_TRUE(page->downloadTableView()->isEditing());
    // Edit mode moves things left by 34: the bar shrinks from 249 to 215 and the button goes from
    // 259 to 225.
    EXPECT_EQ(row(0)->processBaseView()->frame(), Rect(10, 35, 215, 11));
    EXPECT_EQ(row(0)->cmdButton()->frame(), Rect(225, 0, 60, 75));

    ASSERT_TRUE(page->downloadTableView()->commitEditingStyleForRowAtIndexPath({0, 0}));
    // The delete does part of its work on a worker, so that is awaited first. The loop then
    // delivers what was posted back to the main thread.
    ASSERT_TRUE(Workers::drain(10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(task("ha"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(taskFolder("ha"))) << "its files are gone";
    EXPECT_EQ(stored("ha", "hashId"), "(no row)");
    ASSERT_EQ(page->downloadTableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(waitForState("hb", DownloadStateDownloading)) << "the next waiting task starts";
    // The former second row is now the first and has to be bound to the remaining task, not to the
    // deleted one.
    EXPECT_EQ(row(0)->mediaWrap(), task("hb"));

    edit->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(edit->titleForState(ControlStateNormal), "编辑");
    EXPECT_EQ(row(0)->processBaseView()->frame(), Rect(10, 35, 249, 11));
    EXPECT_EQ(row(0)->cmdButton()->frame(), Rect(259, 0, 60, 75));

    // The last one leaves the empty prompt and no edit button.
    edit->sendActionsForControlEvents(ControlEventTouchUpInside);
    ASSERT_TRUE(page->downloadTableView()->commitEditingStyleForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(Workers::drain(10));
    EXPECT_EQ(page->downloadTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
    bool prompt = false;
    // The prompt is a label inside a container that is itself a direct subview of the page, hence
    // the two levels. The position checked is that of the container.
    for (const auto& v : page->view()->subviews())
        for (const auto& inner : v->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(inner); label && label->text() == "还没有下载影片") {
                prompt = true;
                EXPECT_EQ(v->frame().origin, (Point{58, 115}));
            }
    EXPECT_TRUE(prompt);
}

TEST_F(DownloadListTest, TheHeaderTellsTheSpaceUsedAndLeft) {
    constexpr float G = 1073741824.0f;
    // Left is the disk's free space minus other and minus what is downloaded, not below zero: 10 -
    // 2 - 0.5 gives 7.5, and 1 - 2 is shown as 0.0. The first case leaves 0.004, which also shows
    // as 0.0 at one decimal.
    struct Case {
        float kelvaro, disk, other;
        const char* text;
    };
    for (const Case& c : {Case{1.5f * G, 1.504f * G, 0, "已下载:1.5G 剩余空间:0.0G"},
                          Case{0.5f * G, 10 * G, 2 * G, "已下载:0.5G 剩余空间:7.5G"},
                          Case{2 * G, 1 * G, 0, "已下载:2.0G 剩余空间:0.0G"}, Case{0, 0, 0, "已下载:0.0G 剩余空间:0.0G"}})
        EXPECT_EQ(DownloadViewController::capacityText(c.kelvaro, c.disk, c.other), c.text);

    open();
    EXPECT_EQ(page->sectionlabel()->text(), page->capacity());
    EXPECT_EQ(page->downloadTableView()->tableHeaderView()->frame().height(), 36);
    // The offset equals the header's height of 36, so the list opens just below it and the user
    // pulls down to see the figures.
    EXPECT_EQ(page->downloadTableView()->contentOffset().y, 36) << "the header starts out of sight";
    EXPECT_EQ(page->downloadTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr) << "nothing to edit";
}

TEST_F(DownloadListTest, ARowBoundAgainShowsOnlyItsNewTask) {
    add("ha", 4, 1);
    add("hb", 4);
    open();
    auto cell = row(0);
    // Compared after the row is bound again: the old timer has to stop as the new one starts, or
    // each reuse would leave one more running.
    const size_t timers = RunLoop::main().pendingTimerCount();
    cell->initCell("hb");
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), timers) << "still one timer on the row";
    EXPECT_EQ(task("ha")->delegate(), nullptr);
    // A task reports to one delegate. The second row was showing this task too, and the row bound
    // last takes its place.
    EXPECT_EQ(task("hb")->delegate().get(), cell.get());
    EXPECT_EQ(cell->nameLabel()->text(), "影片hb");
    // Pausing the first task has two uses: its change of state must not reach this row any more,
    // and it gives the second task the turn to complete.
    manager->pauseDownloadTask(task("ha"));
    ASSERT_TRUE(waitForState("ha", DownloadStatePaused));
    RunLoop::main().runUntilIdle();
    EXPECT_NE(cell->cmdButton()->titleForState(ControlStateNormal), "暂停") << "ha's pause drew nothing here";
    ASSERT_TRUE(waitForState("hb", DownloadStateCompleted));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cell->cmdButton()->titleForState(ControlStateNormal), "完成");
}

TEST_F(DownloadListTest, ARowBoundToATaskTheManagerNoLongerListsIsEmpty) {
    add("ha", 4, 1);
    open();
    auto cell = row(0);
    ASSERT_EQ(cell->nameLabel()->text(), "影片ha");
    ASSERT_TRUE(cell->isRefreshing());
    // Rows are bound by hash id, and the manager lists none under this one. The row has to let go
    // of its old task and its timer, and clear what it showed, or it would go on displaying the
    // previous item.
    cell->initCell("gone");
    EXPECT_EQ(cell->mediaWrap(), nullptr);
    EXPECT_EQ(task("ha")->delegate(), nullptr);
    EXPECT_FALSE(cell->isRefreshing());
    EXPECT_EQ(cell->nameLabel()->text(), "");
    EXPECT_EQ(cell->sizeLabel()->text(), "");
    EXPECT_TRUE(cell->processBaseView()->isHidden());
    EXPECT_EQ(cell->cmdButton()->backgroundImageForState(ControlStateNormal), nullptr);
    // No title at all, which is different from an empty one.
    EXPECT_EQ(cell->cmdButton()->titleForState(ControlStateNormal), std::nullopt);
}

TEST_F(DownloadListTest, TheNetworkChangeOperationsStopAndContinueTheListInOrder) {
    add("ha", 4, 1);
    add("hb", 4);
    add("hc", 4);
    ASSERT_TRUE(waitForState("ha", DownloadStateDownloading));
    // A cell outside any table: the operations work on the list passed in and the manager, and
    // need no bound task.
    auto cell = DownloadTableViewCell::create(TableViewCellStyle::Value1, "CellIdentifier", manager);
    auto states = [&] {
        std::vector<int> out;
        for (const char* hash : {"ha", "hb", "hc"}) out.push_back(task(hash)->downloadState());
        return out;
    };
    EXPECT_EQ(states(), (std::vector<int>{DownloadStateDownloading, DownloadStateWaiting, DownloadStateWaiting}));
    cell->netChangedStopOperation(manager->mediaWrapList());
    // Waits for the work the stop hands to the workers, so the states are read when it is
    // complete.
    ASSERT_TRUE(Workers::drain(10));
    EXPECT_EQ(states(), (std::vector<int>{DownloadStatePaused, DownloadStatePaused, DownloadStatePaused}));
    EXPECT_EQ(manager->getDownloadingTask(), nullptr);

    // The first paused one in the list's order starts, the later ones wait.
    cell->netChangedContinueOperation({task("hb"), task("hc"), task("ha")});
    // The result is listed as ha, hb, hc, but the operation was given hb, hc, ha. So hb starts as
    // the first of that list, and ha waits although it was added earlier.
    EXPECT_EQ(states(), (std::vector<int>{DownloadStateWaiting, DownloadStateDownloading, DownloadStateWaiting}));
    EXPECT_EQ(manager->getDownloadingTask(), task("hb"));

    // With a task running, the first paused one waits its turn too.
    task("hc")->setMediaDownloadState(DownloadStatePaused);
    // One task already runs, so none is started: the paused one just becomes waiting and the
    // running one is not disturbed.
    cell->netChangedContinueOperation({task("hc")});
    EXPECT_EQ(task("hc")->downloadState(), DownloadStateWaiting);
    EXPECT_EQ(manager->getDownloadingTask(), task("hb"));
}

TEST_F(DownloadListTest, SavingAHistoryRowForATaskWritesOneOnlyWhenNoneExists) {
    add("ha", 4, 1);
    auto wrap = task("ha");
    // True means a row was written. It starts at position "0.0", and the address passed in is
    // stored beside the task's own one.
    ASSERT_TRUE(DownloadTableViewCell::saveHistoryUrl(*wrap, "http://127.0.0.1:12345/ha/index.m3u8"));
    auto row = HistorySqliteOperation::FindPlayPosition("ha");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->purl, "http://127.0.0.1:12345/ha/index.m3u8");
    EXPECT_EQ(row->mediaName, "影片ha");
    EXPECT_EQ(row->mid, wrap->mediaID());
    EXPECT_EQ(row->plk, wrap->pUrl());
    EXPECT_EQ(row->playPositionTime, "0.0");

    // Moves the position away from its starting value, so that overwriting the row would be
    // visible as a fall back to "0.0".
    ASSERT_TRUE(HistorySqliteOperation::UPdatePlayPositonTime(HistoryData{"", "", "ha", "", "", "12.000000", ""}));
    // A row for this hash id exists, so nothing is written and the answer is false. Otherwise the
    // user's place in the movie would be lost.
    EXPECT_FALSE(DownloadTableViewCell::saveHistoryUrl(*wrap, "http://elsewhere/ha.m3u8"));
    row = HistorySqliteOperation::FindPlayPosition("ha");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->purl, "http://127.0.0.1:12345/ha/index.m3u8") << "an existing row is kept";
    EXPECT_EQ(row->playPositionTime, "12.000000");
}

}  // namespace
