// A download task's rules: the playlist reading, the state change, the
// end-of-download ratio, the launch's missing segments, figures and choice,
// continuing a task with nothing missing, one task at a time, the stored
// row, the mobile-network alerts, pause-all and the history row of a deleted
// local item.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/HistorySqliteOperation.h"
#include "core/KelvaroUtility.h"
#include "download/DownloadOperation.h"
#include "download/DownloadProgressWriter.h"
#include "download/DownloadSqliteOperation.h"
#include "platform/net/NetworkMonitor.h"
#include "tests/download/DownloadWorld.h"

using namespace platform;

namespace {

class DownloadTaskTest : public DownloadWorld {
protected:
    // A stored task whose folder holds a playlist of `listed` segments and the
    // first `present` of them.
    std::shared_ptr<DownloadMediaWrap> storedTask(const std::string& hashId, int state, int listed, int present) {
        auto t = std::make_shared<DownloadMediaWrap>();
        t->setHashId(hashId);
        t->setLocalDirName(hashId);
        t->setMediaName("影片" + hashId);
        t->setM3u8FileName("index.m3u8");
        t->setDownloadState(state);
        t->setTsCountForM3u8(listed);
        t->setDownTSCount(present);
        std::string playlist = "#EXTM3U\n";
        for (int i = 0; i < listed; ++i) playlist += "s" + std::to_string(i) + ".ts\n";
        EXPECT_TRUE(FileOperation::createDirectory(hashId, true));
        EXPECT_TRUE(Files::writeAtomic(taskFolder(hashId) / "index.m3u8", playlist));
        for (int i = 0; i < present; ++i) EXPECT_TRUE(Files::writeAtomic(taskFolder(hashId) / ("s" + std::to_string(i) + ".ts"), "x"));
        EXPECT_TRUE(DownloadSqliteOperation::InsertTable(*t));
        return t;
    }

    // Points a stored task of `listed` segments at the origin, which serves them.
    void serveStored(const std::string& hashId, int listed) {
        std::vector<std::string> names;
        for (int i = 0; i < listed; ++i) names.push_back("s" + std::to_string(i) + ".ts");
        const MediaInfo item = serveItem(hashId, listed, 4096, names);
        ASSERT_TRUE(SqliteUtility().UpdataTable(
            "update LocalMedia set downloadM3u8Url = ?, downloadTsUrl = ? where hashId = ?",
            {*item.downloadUrl(), origin.url("/v/" + hashId + "/"), hashId}));
    }

    static int runningTasks(const DownloadManager& m) {
        int running = 0;
        for (const auto& t : m.mediaWrapList()) running += t->downloadState() == DownloadStateDownloading;
        return running;
    }

    struct Row : DownloadMediaDelegate {
        void downloadStateChange() override { ++changes; }
        int changes = 0;
    };
};

TEST_F(DownloadTaskTest, PlaylistLinesGiveTheSegmentNames) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    for (const Case& c : {
             Case{"#EXTM3U\n#EXTINF:10,\n a.ts\nb.ts\r\n", {"a.ts", "b.ts"}},
             Case{"a.ts?x=1\n#c.ts\nd.ts \n\n  \nd.ts\ne.ts#t=1\nf.mp4?x=.ts", {"a.ts?x=1", "d.ts", "d.ts", "e.ts#t=1"}},
             Case{"", {}},
             Case{"x.mp4\n.ts\n", {".ts"}},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DownloadMediaWrap::segmentNamesOfPlaylist(c.text), c.names);
    }
    // The file a name is stored under: its path decoded, without the query,
    // as the in-app server maps it.
    struct File {
        const char* name;
        const char* file;
    };
    for (const File& f : {File{"seg2.ts?token=1&x=%2F", "seg2.ts"}, File{"seg%5F2.ts", "seg_2.ts"},
                          File{"a+b.ts", "a+b.ts"}, File{"%E4%B8%AD.ts", "中.ts"}, File{"100%.ts", "100%.ts"},
                          File{"..%2F..%2Fx.ts", "../../x.ts"}, File{"e.ts#t=1", "e.ts"}}) {
        EXPECT_EQ(DownloadMediaWrap::segmentFileName(f.name), f.file) << f.name;
    }
    // Missing names are dealt alternately to two buffers, so that the queue
    // still fetches them in playlist order.
    auto buffers = DownloadOperation::makeSmallArrayForBigArray1({"a", "b", "c", "d", "e"});
    EXPECT_EQ(buffers[0], (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(buffers[1], (std::vector<std::string>{"b", "d"}));
}

TEST_F(DownloadTaskTest, AStateChangeIsStoredAndToldOnceAndCompletionSettlesTheSize) {
    auto t = storedTask("hs", DownloadStateWaiting, 1, 0);
    auto row = std::make_shared<Row>();
    t->setDownloadState(DownloadStatePaused);  // the object moved on without the store
    t->setDelegate(row);
    t->setMediaSize(100);

    t->setMediaDownloadState(DownloadStatePaused);
    EXPECT_EQ(row->changes, 0);
    EXPECT_EQ(stored("hs", "downloadState"), "3");
    t->setMediaDownloadState(DownloadStateDownloading);
    EXPECT_EQ(row->changes, 1);
    EXPECT_EQ(stored("hs", "downloadState"), "1");

    struct Case {
        float downloaded;
        float expectedSize;
    };
    for (const Case& c : {Case{96, 100}, Case{95, 95}}) {
        SCOPED_TRACE(c.downloaded);
        t->setDownloadState(DownloadStateDownloading);
        t->setDownloadSize(c.downloaded);
        t->setDownloadPercent(0.5f);
        t->setMediaDownloadState(DownloadStateCompleted);
        EXPECT_EQ(t->downloadSize(), c.expectedSize);
        EXPECT_EQ(t->downloadPercent(), 1.0f);
        EXPECT_EQ(stored("hs", "downloadState"), "4");
    }
}

TEST_F(DownloadTaskTest, AnEndedDownloadCompletesOrFailsByItsShare) {
    struct Case {
        int fetched, listed, state;
        bool alert;
    };
    for (const Case& c : {Case{8, 10, DownloadStateCompleted, false}, Case{79, 100, DownloadStateFailed, true},
                          Case{0, 0, DownloadStateFailed, true}}) {
        SCOPED_TRACE(std::to_string(c.fetched) + "/" + std::to_string(c.listed));
        Application::shared().reset();
        const std::string id = "r" + std::to_string(c.listed);
        auto t = storedTask(id, DownloadStateDownloading, c.listed, c.listed);
        t->setDownTSCount(c.fetched);
        t->checkTsDownload();
        EXPECT_EQ(t->downloadState(), c.state);
        EXPECT_EQ(alertMessages(), c.alert ? std::vector<std::string>{"下载\"影片" + id + "\"失败,请重新下载!"}
                                           : std::vector<std::string>{});
    }
}

TEST_F(DownloadTaskTest, LaunchFindsTheMissingSegmentsAndStartsTheLastWaitingTask) {
    storedTask("h0", DownloadStateWaiting, 10, 7);
    Files::writeAtomic(taskFolder("h0") / "s7.ts.temp", "half");
    storedTask("h1", DownloadStatePaused, 3, 2);
    MediaInfo last = serveItem("h2", 1);
    storedTask("h2", DownloadStateWaiting, 0, 0);
    std::filesystem::remove(taskFolder("h2") / "index.m3u8");  // its playlist never arrived
    SqliteUtility().UpdataTable("update LocalMedia set downloadM3u8Url = ?, downloadTsUrl = ? where hashId = ?",
                                {*last.downloadUrl(), origin.url("/v/h2/"), std::string("h2")});

    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    EXPECT_EQ(task("h0")->tsNeedFileNameList(), (std::vector<std::string>{"s7.ts", "s8.ts", "s9.ts"}));
    EXPECT_EQ(task("h0")->downTSCount(), 7);
    EXPECT_EQ(task("h0")->downloadState(), DownloadStateWaiting);
    EXPECT_EQ(task("h1")->downloadState(), DownloadStatePaused);
    // The waiting task nearest the end of the list starts, from its playlist;
    // then the first waiting one (which has no origin, so it fails).
    ASSERT_TRUE(waitForState("h2", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("h2"));
    ASSERT_TRUE(waitForState("h0", DownloadStateFailed));
    EXPECT_EQ(task("h1")->downloadState(), DownloadStatePaused);

    // A task whose folder holds every segment is complete at launch.
    auto whole = storedTask("h3", DownloadStatePaused, 3, 3);
    whole->loadNeedDownlaodTS();
    EXPECT_EQ(whole->downloadState(), DownloadStateCompleted);

    // A stored playlist beyond the cap is not read: the task fails.
    auto huge = storedTask("h4", DownloadStatePaused, 3, 1);
    std::string text = "#EXTM3U\ns0.ts\n" + std::string(DownloadMediaWrap::kMaxPlaylistBytes, '#') + "\ns1.ts\n";
    ASSERT_TRUE(Files::writeAtomic(taskFolder("h4") / "index.m3u8", text));
    huge->loadNeedDownlaodTS();
    EXPECT_EQ(huge->downloadState(), DownloadStateFailed);
    EXPECT_EQ(huge->failure(), DownloadFailure::PlaylistTooLarge);
    EXPECT_EQ(stored("h4", "downloadState"), "5");
}

TEST_F(DownloadTaskTest, LaunchCountsEveryStoredTaskBeforeTheTurnPasses) {
    // A paused task found whole at launch hands the turn to a waiting one,
    // which fetches exactly what its folder lacks, whatever its stored count.
    for (int present : {5, 9}) {
        SCOPED_TRACE(present);
        Application::shared().reset();
        const std::string whole = "w" + std::to_string(present), waiting = "q" + std::to_string(present);
        storedTask(whole, DownloadStatePaused, 3, 3);
        storedTask(waiting, DownloadStateWaiting, 10, present);
        serveStored(waiting, 10);

        manager = DownloadManager::create(0);
        manager->loadAllDownloadTask();
        ASSERT_TRUE(waitForState(waiting, DownloadStateCompleted));
        EXPECT_EQ(task(whole)->downloadState(), DownloadStateCompleted);
        std::vector<std::string> missing;
        for (int i = present; i < 10; ++i) missing.push_back("s" + std::to_string(i) + ".ts");
        EXPECT_EQ(segmentRequests(waiting), missing);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{});
        EXPECT_EQ(stored(waiting, "downTSCount"), "10");
    }
}

TEST_F(DownloadTaskTest, LaunchRecountsTheFiguresFromTheFilesOnDisk) {
    // The row lags its folder (the process was killed before the progress
    // was stored): six segments of 100 to 105 bytes and 50 of the seventh,
    // which its resumed request completes counting only the rest.
    storedTask("hk", DownloadStatePaused, 10, 0);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Files::writeAtomic(taskFolder("hk") / ("s" + std::to_string(i) + ".ts"), std::string(100 + i, 'x')));
    ASSERT_TRUE(Files::writeAtomic(taskFolder("hk") / "s6.ts.temp", std::string(50, 'x')));
    ASSERT_TRUE(SqliteUtility().UpdataTable(
        "update LocalMedia set downTSCount = 2, downloadSize = '200.00', downloadPercent = 0.2 where hashId = 'hk'"));

    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    auto t = task("hk");
    EXPECT_EQ(t->downloadState(), DownloadStatePaused);
    EXPECT_EQ(t->downTSCount(), 6);
    EXPECT_EQ(t->downloadSize(), 665.0f);
    EXPECT_EQ(t->tempDownloadSize(), 665.0f);
    EXPECT_FLOAT_EQ(t->downloadPercent(), 0.6f);
    DownloadProgressWriter::shared().flush();
    EXPECT_EQ(stored("hk", "downTSCount"), "6");
    EXPECT_DOUBLE_EQ(std::stod(stored("hk", "downloadSize")), 665.0);
    EXPECT_DOUBLE_EQ(std::stod(stored("hk", "downloadPercent")), 0.6);
}

TEST_F(DownloadTaskTest, ContinuingATaskWithNothingMissingSettlesItWithoutRunningIt) {
    storedTask("hf", DownloadStateFailed, 10, 5);
    storedTask("hp", DownloadStatePaused, 10, 9);
    storedTask("hw", DownloadStatePaused, 2, 0);
    serveStored("hw", 2);
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    task("hw")->setMediaDownloadState(DownloadStateWaiting);  // it waits, with nothing running

    struct Case {
        const char* id;
        int state;         // after the continue
        int rowChanges;    // times the row was told
        bool alert;        // the failure alert
        bool nextStarts;   // the waiting task gets the turn
    };
    for (const Case& c : {Case{"hf", DownloadStateFailed, 0, true, false},
                          Case{"hp", DownloadStateCompleted, 1, false, true}}) {
        SCOPED_TRACE(c.id);
        Application::shared().reset();
        auto t = task(c.id);
        t->setTsNeedFileNameList({});  // every request of its last stage ended
        auto row = std::make_shared<Row>();
        t->setDelegate(row);
        manager->startDownloadingCmd(t);
        settle();
        EXPECT_EQ(t->downloadState(), c.state);
        EXPECT_EQ(row->changes, c.rowChanges);
        EXPECT_EQ(stored(c.id, "downloadState"), std::to_string(c.state));
        EXPECT_EQ(alertMessages().size(), c.alert ? 1u : 0u);
        if (c.nextStarts) {
            EXPECT_TRUE(waitForState("hw", DownloadStateCompleted));
        } else {
            EXPECT_EQ(task("hw")->downloadState(), DownloadStateWaiting);
            EXPECT_TRUE(segmentRequests("hw").empty());
        }
    }
}

TEST_F(DownloadTaskTest, AnAddAndAStartAtOnceNeverRunTwoTasks) {
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hq", 2)));
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    auto waiting = task("hq");
    waiting->setMediaDownloadState(DownloadStateWaiting);  // it waits, with nothing running
    const MediaInfo added = serveItem("hn", 2);

    // While the row of the task being added waits for the database, a worker
    // tries to start the waiting task.
    std::atomic<bool> locked{false}, tried{false};
    std::thread holder([&] {
        SqliteUtility().runInTransaction([&] {
            locked = true;
            for (int i = 0; i < 500 && !tried && waiting->downloadState() != DownloadStateDownloading; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
    });
    std::thread scheduler([&] {
        while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the add below is in its row's write by now
        manager->startDownloadingCmd(waiting);
        tried = true;
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool accepted = manager->AddDownloadTask(added);
    scheduler.join();
    holder.join();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(runningTasks(*manager), 1);

    // One after the other: every request of the one that ran first comes
    // before the other's first.
    ASSERT_TRUE(waitForState("hn", DownloadStateCompleted));
    ASSERT_TRUE(waitForState("hq", DownloadStateCompleted));
    std::vector<char> order;
    for (const auto& r : origin.requests())
        if (r.path.starts_with("/v/hn/") || r.path.starts_with("/v/hq/")) order.push_back(r.path[4]);
    EXPECT_EQ(std::string(order.begin(), order.end()), "nnnqqq");
}

TEST_F(DownloadTaskTest, TheStoredRowReadsBackTheSameByPositionAndByName) {
    DownloadMediaWrap t;
    t.setHashId("hr");
    t.setMediaName("名字");
    t.setMediaID("m1");
    t.setDownloadState(DownloadStateWaiting);
    t.setMediaSize(1048576.5f);
    t.setDownloadPercent(0.333f);
    t.setTsCountForM3u8(12);
    t.setChangeStateTime("0.0");
    t.setM3u8FileName("a.m3u8");
    ASSERT_TRUE(DownloadSqliteOperation::InsertTable(t));
    EXPECT_EQ(stored("hr", "downloadState"), "3");
    auto texts = SqliteUtility().querryTable("select mediaSize || '' as size, downloadPercent || '' as percent from LocalMedia");
    ASSERT_TRUE(texts && texts->size() == 1u);
    EXPECT_EQ((*texts)[0]["size"], "1048576.50");
    EXPECT_EQ((*texts)[0]["percent"], "0.33");

    auto byPosition = DownloadSqliteOperation::querryDownloadRecoder();
    auto byName = DownloadSqliteOperation::querryTable();
    ASSERT_EQ(byPosition.size(), 1u);
    ASSERT_TRUE(byName && byName->size() == 1u);
    for (const auto& r : {byPosition[0], (*byName)[0]}) {
        EXPECT_EQ(r->hashId(), "hr");
        EXPECT_EQ(r->mediaName(), "名字");
        EXPECT_EQ(r->downloadState(), DownloadStateWaiting);
        EXPECT_EQ(r->tsCountForM3u8(), 12);
        EXPECT_EQ(r->mediaSize(), 1048576.5f);
        EXPECT_FLOAT_EQ(r->downloadPercent(), 0.33f);
        EXPECT_EQ(r->m3u8FileName(), "a.m3u8");
        EXPECT_EQ(r->changeStateTime(), "0.0");
    }
    EXPECT_EQ(DownloadSqliteOperation::FindPlayPosition("nobody"), nullptr);
    EXPECT_FALSE(DownloadSqliteOperation::InsertTable(t));  // one row per hash id

    // The new-task count goes to the "download" row and makes none.
    manager->SetNewTaskCountValue(4);
    ASSERT_TRUE(SqliteUtility().DeleteARecorder("delete from DownloadNewCount"));
    manager->SetNewTaskCountValue(5);
    EXPECT_EQ(SqliteUtility().querryTable3("select * from DownloadNewCount"), 0);
}

TEST_F(DownloadTaskTest, MobileNetworkAlertsAndTheirAnswers) {
    manager->netWorkChangeTo3G();
    settle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"正在使用3G网络，可能会产生较大流量费用!"});

    origin.setFault("/v/hm/seg0.ts", {.bytesPerSecond = 1024});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hm", 2)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hw", 1)));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hm/seg0.ts").empty(); }));

    struct Case {
        bool wifiOnly;
        std::vector<std::string> buttons;
        const char* message;
    };
    for (const Case& c : {Case{true, {"确定"}, "正在使用3G网络，当前已设置为“只允许无线局域网下载”"},
                          Case{false, {"继续下载", "暂停下载"}, "正在使用3G网络，可能产生较大流量费用"}}) {
        SCOPED_TRACE(c.message);
        Application::shared().reset();
        KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey,
                                                     c.wifiOnly);
        manager->netWorkChangeTo3G();
        ASSERT_EQ(alertMessages(), std::vector<std::string>{c.message});
        auto alert = std::dynamic_pointer_cast<AlertView>(Application::shared().presentedPanels().back());
        ASSERT_EQ(alert->numberOfButtons(), static_cast<int>(c.buttons.size()));
        for (size_t i = 0; i < c.buttons.size(); ++i) EXPECT_EQ(alert->buttonTitleAtIndex(int(i)), c.buttons[i]);
    }
    // "暂停下载" stops the transfer but keeps the task running: nothing else starts.
    auto alert = std::dynamic_pointer_cast<AlertView>(Application::shared().presentedPanels().back());
    alert->clickButtonAtIndex(1);
    settle();
    EXPECT_EQ(task("hm")->downloadState(), DownloadStateDownloading);
    EXPECT_EQ(task("hm")->downloadobj()->requestCount(), 0u);
    EXPECT_EQ(task("hw")->downloadState(), DownloadStateWaiting);

    // Wi-Fi only switched on while on the mobile network: every task pauses
    // and none starts in between.
    manager->pauseAllDownload();
    EXPECT_EQ(task("hm")->downloadState(), DownloadStatePaused);
    EXPECT_EQ(task("hw")->downloadState(), DownloadStatePaused);
    settle();
    EXPECT_TRUE(origin.requestsFor("/v/hw/index.m3u8").empty());
}

TEST_F(DownloadTaskTest, DeletingAPlayedLocalItemPointsItsHistoryBackAtThePlayLink) {
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hh", 1)));
    ASSERT_TRUE(waitForState("hh", DownloadStateCompleted));
    auto history = std::make_shared<HistoryData>();
    history->mid = "m-hh";
    history->hashId = "hh";
    history->plk = "http://plk/hh";
    history->purl = std::string(DownloadManager::kLocalServerPrefix) + "hh/index.m3u8";
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(history));

    manager->deleteDownloadTask(task("hh"));
    auto row = HistorySqliteOperation::FindPlayPosition("hh");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->purl, "http://plk/hh");
    EXPECT_FALSE(Files::exists(taskFolder("hh")));
}

}  // namespace
