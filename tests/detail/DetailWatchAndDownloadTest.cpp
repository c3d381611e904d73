// The detail page's watch and download buttons: a movie plays at once in the
// player, any other kind pushes the episode picker, and "下载" asks the movie's
// download item and hands the download manager a request built field for
// field (or shows "添加失败" for an unusable item).
#include <gtest/gtest.h>

#include <filesystem>

#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/MediaInfo.h"
#include "core/DownloadManagerPort.h"
#include "core/SqliteUtility.h"
#include "detail/MediaDetailNewViewController.h"
#include "detail/MediaDetailViewController.h"
#include "detail/SeriesPickerViewController.h"
#include "download/DownloadManager.h"
#include "download/DownloadSqliteOperation.h"
#include "playback/KelvaroPlayerViewController.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Workers.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/detail/DetailWorld.h"
#include "ui/common/CommonViewController.h"

using namespace platform;

namespace {

// The task records are opaque to the page: distinct pointers stand for them.
std::shared_ptr<DownloadMediaWrap> taskRecord() {
    // The int only lends its address. Each record allocates its own, so two living records never
    // compare equal.
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership of the int while pointing at it under another
    // type. The result may be compared and copied but never dereferenced, as no DownloadMediaWrap
    // lies there.
    return std::shared_ptr<DownloadMediaWrap>(owner, reinterpret_cast<DownloadMediaWrap*>(owner.get()));
}

// A download manager that accepts every request; an accepted movie becomes
// the task `position` of its list.
struct Downloads : DownloadManagerPort {
    void loadAllDownloadTask() override {}
    void applicationWillEnterForegroundcontinueDownload() override {}
    void netWorkChangeTo3G() override {}
    // Leaves a trace in calls, by which the tests tell that the page asked for downloads to be
    // paused.
    void applicationDidEnterBackgroundBlockDownload() override { calls.push_back("block"); }
    bool AddDownloadTask(const std::shared_ptr<MediaInfo>& info) override {
        // The pointer itself is kept, so a test can check both the fields and that the page holds
        // the very same object.
        added.push_back(info);
        // Fills the list with other records until the wanted index exists. With position 2 and an
        // empty list two fillers go in and the movie becomes tasks[2], the third task.
        for (size_t k = tasks.size(); k < position; ++k) tasks.push_back(taskRecord());
        tasks.insert(tasks.begin() + static_cast<long>(position), taskRecord());
        // Only the latest hash id is remembered; an info without one leaves it empty, which counts
        // as no movie.
        hashOfTask = info->hashid().value_or("");
        return true;
    }
    bool isMovieDownload(const std::string& hashId) const override { return getMediaObjFromWrapList(hashId) != nullptr; }
    std::shared_ptr<DownloadMediaWrap> getMediaObjFromWrapList(const std::string& hashId) const override {
        // The empty check comes first because an empty id would otherwise match an empty
        // hashOfTask. The range check covers a hash id set by hand while the list is still shorter
        // than position.
        return !hashOfTask.empty() && hashId == hashOfTask && position < tasks.size() ? tasks[position] : nullptr;
    }
    std::vector<std::shared_ptr<DownloadMediaWrap>> mediaWrapList() const override { return tasks; }
    void startDownloadingCmd(const std::shared_ptr<DownloadMediaWrap>& task) override {
        // Tells whether the page started the record of the movie just added or some other one. The
        // null test keeps a null task from matching the null answered when no movie is known.
        calls.push_back(task && task == getMediaObjFromWrapList(hashOfTask) ? "start this movie" : "start another");
    }
    // Forgets only the hash id, so lookups fail from now on while the records stay in the list.
    void deleteTask() { hashOfTask.clear(); }

    // Index from zero at which an added movie is placed; the banner shows it plus one. Set it
    // before the add.
    size_t position = 0;
    // Hash id answered as downloaded; set by AddDownloadTask or directly by a test.
    std::string hashOfTask;
    std::vector<std::shared_ptr<DownloadMediaWrap>> tasks;
    std::vector<std::shared_ptr<MediaInfo>> added;
    // The start and block commands in the order they came; loading and network notices are not
    // recorded.
    std::vector<std::string> calls;
};

class DetailWatchAndDownloadTest : public DetailWorld {
protected:
    void SetUp() override {
        DetailWorld::SetUp();
        sendBeaconsToOrigin();
        // The manager is set on the class, not on a page, and the section-built page takes it from
        // there as well.
        MediaDetailViewController::setDownloadManager(downloads);
    }
    void TearDown() override {
        // The setting would outlive the test, so it is withdrawn before the base fixture is torn
        // down.
        MediaDetailViewController::setDownloadManager({});
        DetailWorld::TearDown();
    }
    // Pushes a page of the given class and then hands it the media, so the data arrives on a page
    // already in the navigation stack. By default it is the live page, with an empty durl.
    template <class Page = MediaDetailViewController>
    std::shared_ptr<Page> shown(const std::string& mtype, const std::string& durl = "") {
        Value pinfos = Value::object({{"mid", "10001"}, {"movieid", "77"}, {"hashid", "h1"}, {"plk", ""}, {"purl", origin.url("/v/x.m3u8")},
                                      {"durl", durl}});
        const Value dic = Value::object(
            {{"mtype", mtype}, {"mediaid", "10001"}, {"name", "长风往事"}, {"picture", "http://p/1.jpg"}, {"pinfos", pinfos}});
        // Only a movie is built as KelvaroMediaMovie, the type that the download test casts to for
        // its movieid.
        std::shared_ptr<KelvaroMediaCommon> media = mtype == "movie" ? KelvaroMediaMovie::initWithJsonDic(dic)
                                                                     : KelvaroMediaCommon::initWithJsonDic(dic);
        auto page = std::make_shared<Page>();
        navigation->pushViewControllerAnimated(page, false);
        page->updateDataAndUI(media);
        return page;
    }
    // The bar's download button (the first of the two).
    std::shared_ptr<Button> downloadButton(ViewController& page) const {
        auto item = page.navigationItem()->rightBarButtonItem();
        // Answers null when the bar has no custom view or the view is empty, so that callers can
        // assert on the button before using it.
        if (!item || !item->customView() || item->customView()->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<Button>(item->customView()->subviews()[0]);
    }
    void serveDownloadItem() {
        // The path matches the durl given to shown(), origin.url("/durl/?hashid=h1"); the size of
        // 2048 makes the item usable.
        origin.serveJSON("/durl/", R"({"return":"succ","urls":["http://cdn/h1/index.m3u8"],"attr":{"name":"长风往事","size":2048}})");
    }
    // The "type" of each media-category beacon received.
    std::vector<std::string> categoryBeacons() const {
        std::vector<std::string> types;
        // A beacon without a type is listed as an empty string, so it still upsets a comparison
        // with the expected list.
        for (const auto& r : origin.requestsFor("/ecom_mobile/ubmediacategory")) types.push_back(r.queryValue("type").value_or(""));
        return types;
    }
    std::vector<std::shared_ptr<AlertView>> alerts() const {
        std::vector<std::shared_ptr<AlertView>> out;
        // Other presented panels are skipped.
        for (const auto& panel : Application::shared().presentedPanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
        return out;
    }

    // Shared so that a test can put a fresh manager in its place; each test begins with an empty
    // one.
    std::shared_ptr<Downloads> downloads = std::make_shared<Downloads>();
};

TEST_F(DetailWatchAndDownloadTest, AMoviePlaysAtOnceEveryOtherKindPushesTheEpisodePicker) {
    struct Case {
        const char* mtype;
        bool plays;
    };
    for (const Case& c : {Case{"movie", true}, Case{"tv", false}, Case{"variety", false}}) {
        SCOPED_TRACE(c.mtype);
        auto page = shown(c.mtype);
        ASSERT_TRUE(page->mediaDetail());
        EXPECT_EQ(page->mediaDetail()->mtype(), c.mtype);
        page->playSeries(nullptr);
        // A page that presents nothing gives a null player here, which is how the non-movie cases
        // reach the else branch.
        auto player = std::dynamic_pointer_cast<KelvaroPlayerViewController>(page->presentedViewController());
        EXPECT_EQ(player != nullptr, c.plays);
        if (player) {
            EXPECT_EQ(player->currentHashID(), "h1");
            EXPECT_EQ(player->thePlayingContentType(), PlayingContentTypeSingle);
            // The page is cast to its delegate base first, so that both sides are pointers to the
            // same type.
            EXPECT_EQ(player->backToChannelViewDelegate().get(), static_cast<BackToChannelViewDelegate*>(page.get()));
            player->showStatusBarAndDismiss();
            // The beacon arrives some time after the call, hence the wait. Comparing the whole
            // list also demands that exactly one came, of type "1" for watching; a download sends
            // "2".
            EXPECT_TRUE(waitFor([&] { return categoryBeacons() == std::vector<std::string>{"1"}; }));
        } else {
            auto picker = std::dynamic_pointer_cast<SeriesPickerViewController>(navigation->topViewController());
            ASSERT_TRUE(picker);
            // The same picker serves watching and downloading, and this flag tells them apart.
            EXPECT_FALSE(picker->isDownload());
            EXPECT_EQ(picker->mediaCommon(), page->mediaDetail());
        }
        // Back to the root, so that the next kind's page does not stand on this one or its picker.
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailWatchAndDownloadTest, DownloadBuildsTheMediaInfoFieldForFieldOrRefusesAnUnusableItem) {
    origin.serveJSON("/durl/", R"({"return":"succ","urls":["http://cdn/h1/index.m3u8"],"attr":{"name":"长风往事","size":2048}})");
    auto page = shown("movie", origin.url("/durl/?hashid=h1"));
    page->downloadVideo(nullptr);
    // The add happens only once the origin has answered the item request, so it cannot be checked
    // right after the call.
    ASSERT_TRUE(waitFor([&] { return !downloads->added.empty(); }));
    EXPECT_EQ(origin.requestsFor("/durl/")[0].queryValue("mac"), kMac) << "&mac= after the query";
    const MediaInfo& info = *downloads->added[0];
    EXPECT_EQ(info.hashid(), "h1");
    EXPECT_EQ(info.movieid(), std::dynamic_pointer_cast<KelvaroMediaMovie>(page->mediaDetail())->movieid());
    EXPECT_EQ(info.medianame(), "长风往事");
    EXPECT_EQ(info.mediaType(), "movie");
    EXPECT_EQ(info.imageUrl(), "http://p/1.jpg");
    EXPECT_FLOAT_EQ(info.mediaSize(), 2048.0f);
    // The two addresses have different sources: pUrl is the purl of the media's pinfos,
    // downloadUrl the first of the urls in the item's answer.
    EXPECT_EQ(info.pUrl(), origin.url("/v/x.m3u8"));
    EXPECT_EQ(info.downloadUrl(), "http://cdn/h1/index.m3u8");
    EXPECT_FALSE(info.taskId());
    EXPECT_EQ(downloads->newTaskCount(), 1);
    EXPECT_TRUE(waitFor([&] { return categoryBeacons() == std::vector<std::string>{"2"}; }));

    // Replaces the earlier answer for the same path, so the same page now receives an item without
    // attr.
    origin.serveJSON("/durl/", R"({"return":"succ","urls":["http://cdn/h1/index.m3u8"]})");  // no size: -1
    page->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts()[0]->message(), MediaDetailViewController::kAddFailedMessage);
    // Still the one request from the first download: the unusable item never reached the manager.
    EXPECT_EQ(downloads->added.size(), 1u);
}

}  // namespace

namespace {

// Each case runs a whole download under one network state and one setting, then compares the
// alert's buttons and what the tapped button made the manager do.
TEST_F(DetailWatchAndDownloadTest, OnTheMobileNetworkTheAddIsFollowedByTheSettingsNoticeOrTheCostAlert) {
    struct Case {
        int network;
        std::optional<bool> wifiOnly;  // nothing: no settings file
        std::vector<std::string> buttons;  // of the alert; empty: none
        int tap;
        std::vector<std::string> calls;
    };
    // The tap of -1 belongs to the case without an alert and is not used. The last two cases
    // differ only in the tap: 0 continues and starts the task, 1 pauses downloads.
    const std::vector<Case> cases = {
        {NetworkStatusWiFi, false, {}, -1, {}},
        {NetworkStatusCellular, std::nullopt, {"确定"}, 0, {}},
        {NetworkStatusCellular, true, {"确定"}, 0, {}},
        {NetworkStatusCellular, false, {"继续下载", "暂停下载"}, 0, {"start this movie"}},
        {NetworkStatusCellular, false, {"继续下载", "暂停下载"}, 1, {"block"}},
    };
    serveDownloadItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + " " + (c.wifiOnly ? std::to_string(*c.wifiOnly) : "no file"));
        // A new manager for each case starts with empty added and calls. It has to be set again
        // because the page class still holds the previous one.
        downloads = std::make_shared<Downloads>();
        MediaDetailViewController::setDownloadManager(downloads);
        NetworkMonitor::setSimulatedStatus(static_cast<NetworkStatus>(c.network));
        // The settings file of an earlier case would still be there, so it is removed first. A
        // case with no value then truly runs without the file.
        std::filesystem::remove(Paths::documents() / "userSetting.plist");
        if (c.wifiOnly) KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey, *c.wifiOnly);
        auto page = shown("movie", origin.url("/durl/?hashid=h1"));
        page->downloadVideo(nullptr);
        ASSERT_TRUE(waitFor([&] { return !downloads->added.empty(); }));
        auto shownAlerts = alerts();
        if (c.buttons.empty()) {
            EXPECT_TRUE(shownAlerts.empty());
        } else {
            ASSERT_EQ(shownAlerts.size(), 1u);
            // The number of buttons picks the expected text: one for the Wi-Fi-only notice, two
            // for the question about the cost.
            EXPECT_EQ(shownAlerts[0]->message(), c.buttons.size() == 1 ? MediaDetailViewController::kWifiOnlyMessage
                                                                        : MediaDetailViewController::kCellularCostMessage);
            for (size_t b = 0; b < c.buttons.size(); ++b)
                EXPECT_EQ(shownAlerts[0]->buttonTitleAtIndex(static_cast<int>(b)), c.buttons[b]);
            shownAlerts[0]->clickButtonAtIndex(c.tap);
        }
        // Compared as a whole list, so confirming the notice must lead to no command at all.
        EXPECT_EQ(downloads->calls, c.calls);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailWatchAndDownloadTest, TheBannerTellsTheTasksPlaceAndGoesWithTheTask) {
    serveDownloadItem();
    // Index 2 makes the movie the third task, which is the number the banner must show.
    downloads->position = 2;
    auto page = shown("movie", origin.url("/durl/?hashid=h1"));
    page->showRightNavgationButtons();
    ASSERT_TRUE(downloadButton(*page));
    EXPECT_EQ(downloadButton(*page)->currentTitle(), "下载");
    // Scrolled away from the top, so that the jump to the banner and the way back can both be
    // seen.
    page->commentTableView()->setContentOffset({0, 200});
    page->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !downloads->added.empty(); }));

    EXPECT_EQ(downloadButton(*page)->currentTitle(), "已下载");
    EXPECT_FALSE(downloadButton(*page)->isEnabled());
    // The head offset takes up the banner's 50 points and falls back to 0 once the banner goes.
    EXPECT_DOUBLE_EQ(page->headOffSet(), 50);
    EXPECT_EQ(page->downloadInfolabel()->text(), "第3个下载任务添加成功!");
    EXPECT_EQ(page->commentTableView()->tableHeaderView(), page->downloadCountCell());
    EXPECT_EQ(page->commentTableView()->contentOffset(), (Point{0, 0})) << "the banner is seen";
    // The return is timed, so the test's clock is moved on by two seconds instead of waiting.
    clock->advance(2.0);
    EXPECT_EQ(page->commentTableView()->contentOffset(), (Point{0, 200})) << "then back where the user was";

    downloads->deleteTask();
    // deleteTask tells the page nothing; the page finds the task gone when it asks the manager
    // again on appearing.
    page->viewWillAppear(false);
    EXPECT_EQ(page->commentTableView()->tableHeaderView(), nullptr);
    EXPECT_DOUBLE_EQ(page->headOffSet(), 0);
    EXPECT_EQ(downloadButton(*page)->currentTitle(), "下载");
    EXPECT_TRUE(downloadButton(*page)->isEnabled());
}

TEST_F(DetailWatchAndDownloadTest, TheSectionBuiltPageWatchesAndDownloadsAsTheLivePageButSendsNoBeaconAndNoAlert) {
    for (const char* mtype : {"movie", "tv", "variety"}) {
        SCOPED_TRACE(mtype);
        // The same helper and media as for the live page, only with the other page class.
        auto page = shown<MediaDetailNewViewController>(mtype);
        page->playSeries(nullptr);
        if (auto player = std::dynamic_pointer_cast<KelvaroPlayerViewController>(page->presentedViewController())) {
            // Reaching this branch with any other kind is an error, because only a movie may
            // present the player.
            EXPECT_STREQ(mtype, "movie");
            EXPECT_EQ(player->currentHashID(), "h1");
            EXPECT_EQ(player->thePlayingContentType(), PlayingContentTypeSingle);
            EXPECT_EQ(player->backToChannelViewDelegate().get(), static_cast<BackToChannelViewDelegate*>(page.get()));
            player->showStatusBarAndDismiss();
        } else {
            auto picker = std::dynamic_pointer_cast<SeriesPickerViewController>(navigation->topViewController());
            ASSERT_TRUE(picker);
            EXPECT_FALSE(picker->isDownload());
            EXPECT_EQ(picker->mediaCommon(), page->mediaDetail());
            // Takes off the watch picker alone and leaves the page in place, so the picker found
            // next is the one pushed by downloadVideo.
            navigation->popViewControllerAnimated(false);
            page->downloadVideo(nullptr);
            picker = std::dynamic_pointer_cast<SeriesPickerViewController>(navigation->topViewController());
            ASSERT_TRUE(picker);
            EXPECT_TRUE(picker->isDownload());
        }
        navigation->popToRootViewControllerAnimated(false);
    }

    // On the mobile network, where the live page follows an add with an alert.
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    serveDownloadItem();
    // Index 1 here, so the banner must speak of the second task.
    downloads->position = 1;
    auto page = shown<MediaDetailNewViewController>("movie", origin.url("/durl/?hashid=h1"));
    page->showRightNavgationButtons();
    ASSERT_TRUE(downloadButton(*page));
    EXPECT_EQ(downloadButton(*page)->currentTitle(), "下载");
    page->detailTableView()->setContentOffset({0, 200});
    page->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !downloads->added.empty(); }));
    // The same network state makes the live page show an alert, so none here is a difference
    // between the pages and not a matter of the setup.
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(downloads->newTaskCount(), 1);
    EXPECT_EQ(downloadButton(*page)->currentTitle(), "已下载");
    EXPECT_FALSE(downloadButton(*page)->isEnabled());
    EXPECT_EQ(page->parts().downloadInfolabel->text(), "第2个下载任务添加成功!");
    EXPECT_EQ(page->detailTableView()->tableHeaderView(), page->parts().downloadCountCell);
    EXPECT_EQ(page->detailTableView()->contentOffset(), (Point{0, 0}));
    clock->advance(2.0);
    EXPECT_EQ(page->detailTableView()->contentOffset(), (Point{0, 50})) << "just past the banner, not back at 200";
    navigation->popToRootViewControllerAnimated(false);

    // The live page hands the manager the same request.
    auto liveDownloads = std::make_shared<Downloads>();
    // The live page gets a manager of its own, which keeps its request apart from the one recorded
    // in downloads.
    MediaDetailViewController::setDownloadManager(liveDownloads);
    auto live = shown("movie", origin.url("/durl/?hashid=h1"));
    live->downloadVideo(nullptr);
    ASSERT_TRUE(waitFor([&] { return !liveDownloads->added.empty(); }));
    // Flattens a request into strings for one comparison. A field without a value becomes "-", so
    // missing and empty remain different.
    auto fields = [](const MediaInfo& i) {
        return std::vector<std::string>{i.hashid().value_or("-"),    i.movieid().value_or("-"),  i.medianame().value_or("-"),
                                        i.mediaType().value_or("-"), i.imageUrl().value_or("-"), std::to_string(i.mediaSize()),
                                        i.pUrl().value_or("-"),      i.downloadUrl().value_or("-")};
    };
    EXPECT_EQ(fields(*downloads->added[0]), fields(*liveDownloads->added[0]));
    // The page keeps the same object it handed over, not an equal copy.
    EXPECT_EQ(page->mInfo(), downloads->added[0]);
    // Only the live page's download beacon arrives.
    EXPECT_TRUE(waitFor([&] { return categoryBeacons() == std::vector<std::string>{"2"}; }));
    // waitFor returns at the first match, so time is moved on and the list read again to catch a
    // second beacon that comes later.
    clock->advance(1.0);
    EXPECT_EQ(categoryBeacons(), std::vector<std::string>{"2"});
}

TEST_F(DetailWatchAndDownloadTest, AMovieTheStoreRefusesIsToldAsNotAddedOnBothPages) {
    // The real manager, and a stray stored row of the movie's hash id.
    Workers::setInline(true);
    auto manager = DownloadManager::create(0);
    // Loaded before the row is inserted, so the manager's list knows nothing of h1 and the clash
    // appears only when the add reaches the database.
    manager->loadAllDownloadTask();
    MediaDetailViewController::setDownloadManager(manager);
    // hashId is the primary key, so the row blocks a second h1. The four named columns are the
    // ones declared NOT NULL; the rest may stay empty.
    ASSERT_TRUE(SqliteUtility().InsertTable(
        "insert into LocalMedia(hashId, mediaName, mediaID, downloadState) values(?, ?, ?, ?)",
        {std::string("h1"), std::string("x"), std::string("m"), std::string("5")}));
    serveDownloadItem();
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live page" : "section-built page");
        // Removes the alert of the first pass, which would otherwise end the second pass's wait at
        // once.
        Application::shared().reset();
        std::shared_ptr<ViewController> page;
        if (live) {
            auto p = shown("movie", origin.url("/durl/?hashid=h1"));
            p->downloadVideo(nullptr);
            page = p;
        } else {
            auto p = shown<MediaDetailNewViewController>("movie", origin.url("/durl/?hashid=h1"));
            p->downloadVideo(nullptr);
            page = p;
        }
        ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
        // Lets outstanding work finish before counting, so that a second alert would be seen.
        settle();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0]->message(), "添加失败");
        // A refused add must leave no trace: no task in the list, no new-task count and no
        // download beacon.
        EXPECT_TRUE(manager->mediaWrapList().empty());
        EXPECT_EQ(manager->newTaskCount(), 0);
        EXPECT_TRUE(origin.requestsFor("/ecom_mobile/download").empty());
        navigation->popToRootViewControllerAnimated(false);
    }
    // Puts the fixture's manager back, so that the page class no longer holds the real one while
    // the workers are drained.
    MediaDetailViewController::setDownloadManager(downloads);
    EXPECT_TRUE(Workers::drain(10));
    // Inline running is a setting shared by the whole process, so it must not carry over into
    // later tests.
    Workers::setInline(false);
}

TEST_F(DetailWatchAndDownloadTest, OnTheSectionBuiltPageAMovieAlreadyATaskShowsItsBannerAndADisabledButton) {
    downloads->position = 1;
    // Position 1 gives one filler and then the task. The blank info brings no hash id, so the
    // movie's is set by hand on the next line.
    downloads->AddDownloadTask(std::make_shared<MediaInfo>());
    downloads->hashOfTask = "h1";
    auto page = shown<MediaDetailNewViewController>("movie");
    // The banner comes once the poster settled (here: failed to load).
    ASSERT_TRUE(waitFor([&] { return page->headOffSet() == 50; }));
    EXPECT_EQ(page->parts().downloadInfolabel->text(), "第2个下载任务添加成功!");
    // 50 is the banner's height: the page is scrolled just past it, whereas a fresh add scrolls up
    // to show it.
    EXPECT_EQ(page->detailTableView()->contentOffset(), (Point{0, 50})) << "just out of sight";
    // The buttons are made only now, with the task already known, so they must take their state
    // from the manager and not from an add on this page.
    page->showRightNavgationButtons();
    ASSERT_TRUE(downloadButton(*page));
    EXPECT_EQ(downloadButton(*page)->currentTitle(), "已下载");
    EXPECT_FALSE(downloadButton(*page)->isEnabled());
}

}  // namespace
