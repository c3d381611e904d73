// The download engine against the loopback origin: whole downloads, cut
// connections, refused segments, the mobile network, pause, continue and
// delete (also at a quit), unsafe names, the refusals, and local play through the in-app server.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "core/KelvaroUtility.h"
#include "download/DownloadOperation.h"
#include "platform/net/FileServer.h"
#include "platform/net/HttpClient.h"
#include "tests/download/DownloadWorld.h"

using namespace platform;

namespace {

class DownloadTransferTest : public DownloadWorld {};

TEST_F(DownloadTransferTest, WholeItemArrivesIntactInOrderOverOneConnectionAndPlaysLocally) {
    sendBeaconsToOrigin();
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("h30", 30)));
    ASSERT_TRUE(waitForState("h30", DownloadStateCompleted));

    EXPECT_TRUE(folderMatchesOrigin("h30"));
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) expected.push_back("seg" + std::to_string(i) + ".ts");
    EXPECT_EQ(segmentRequests("h30"), expected);
    std::set<int> connections;
    for (const auto& r : origin.requests())
        if (r.path.starts_with("/v/")) connections.insert(r.remotePort);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(stored("h30", "downloadState"), "4");
    EXPECT_EQ(stored("h30", "downTSCount"), "30");
    EXPECT_EQ(stored("h30", "tsCountForM3u8"), "30");
    EXPECT_EQ(stored("h30", "downloadPercent"), "1");
    EXPECT_EQ(stored("h30", "downloadSize"), stored("h30", "mediaSize"));
    EXPECT_EQ(manager->countNoCompletedTask(), 0);
    settle();
    auto beacons = origin.requestsFor("/ecom_mobile/download");
    ASSERT_EQ(beacons.size(), 1u);
    EXPECT_EQ(beacons[0].queryValue("mid"), "m-h30");
    EXPECT_EQ(beacons[0].queryValue("ih"), "h30");

    // Played back through the in-app server: the playlist at the local
    // address, and each segment it names beside it.
    ASSERT_TRUE(manager->startHttpServer());
    ASSERT_TRUE(manager->startHttpServer());  // a running server is reused
    const std::string address = manager->localPlayAddress(*task("h30"));
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    ASSERT_TRUE(address.ends_with("/h30/index.m3u8")) << address;
    HttpClient client;
    HttpResult playlist = client.fetch({.url = address});
    ASSERT_TRUE(playlist.ok()) << playlist.errorMessage;
    EXPECT_EQ(playlist.body, playlists["h30"]);
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    for (const auto& name : DownloadMediaWrap::segmentNamesOfPlaylist(playlist.body)) {
        HttpResult segment = client.fetch({.url = folder + name});
        ASSERT_TRUE(segment.ok()) << name;
        EXPECT_EQ(segment.body, segmentBodies["h30"][name]) << name;
    }

    // Launched again on the same home: still complete, nothing fetched again.
    origin.clearLog();
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    settle();
    EXPECT_EQ(task("h30")->downloadState(), DownloadStateCompleted);
    EXPECT_TRUE(origin.requests().empty());
}

TEST_F(DownloadTransferTest, ACutSegmentResumesWithRangeWhenContinued) {
    origin.setFault("/v/hcut/seg3.ts", {.cutAfterBytes = 1000, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hcut", 8)));
    // The lost connection leaves the task downloading, without requests, until
    // the app continues it (the network returns, the app comes to the front).
    // The other buffer goes on: 0, 1, 2, 3 (cut), 4, 6.
    ASSERT_TRUE(waitFor([&] { return segmentRequests("hcut").size() == 6; }));
    settle();
    EXPECT_EQ(task("hcut")->downloadState(), DownloadStateDownloading);
    EXPECT_EQ(task("hcut")->downloadobj()->requestCount(), 0u);
    EXPECT_EQ(segmentRequests("hcut").size(), 6u);
    EXPECT_TRUE(Files::exists(taskFolder("hcut") / "seg3.ts.temp"));

    manager->applicationWillEnterForegroundcontinueDownload();
    ASSERT_TRUE(waitForState("hcut", DownloadStateCompleted));
    auto again = origin.requestsFor("/v/hcut/seg3.ts");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].header("Range"), "bytes=1000-");
    EXPECT_TRUE(folderMatchesOrigin("hcut"));
    EXPECT_FALSE(Files::exists(taskFolder("hcut") / "seg3.ts.temp"));
}

TEST_F(DownloadTransferTest, ARefusedSegmentFailsTheTaskAndTheNextWaitingOneStarts) {
    origin.setFault("/v/hbad/seg2.ts", {.status = 404});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hbad", 6)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hnext", 3)));
    EXPECT_EQ(task("hnext")->downloadState(), DownloadStateWaiting);
    EXPECT_EQ(stored("hnext", "downloadState"), "3");

    ASSERT_TRUE(waitForState("hnext", DownloadStateCompleted));
    EXPECT_EQ(task("hbad")->downloadState(), DownloadStateFailed);
    EXPECT_EQ(stored("hbad", "downloadState"), "5");
    EXPECT_TRUE(folderMatchesOrigin("hnext"));
    // The failed task keeps what it fetched; its other buffer went on.
    EXPECT_TRUE(Files::exists(taskFolder("hbad") / "seg5.ts"));
    EXPECT_FALSE(Files::exists(taskFolder("hbad") / "seg2.ts"));
}

TEST_F(DownloadTransferTest, MobileNetworkWithWiFiOnlyQueuesNoSegmentRequest) {
    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile,
                                                             KelvaroUtility::kAllowKey, true));
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hcell", 4)));
    auto t = task("hcell");
    EXPECT_EQ(t->downloadState(), DownloadStatePaused);  // added on the mobile network
    settle();
    EXPECT_TRUE(origin.requests().empty());

    manager->startDownloadingCmd(t);  // the user starts it anyway
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hcell/index.m3u8").empty(); }));
    settle(0.5);
    EXPECT_EQ(t->downloadState(), DownloadStateDownloading);
    EXPECT_TRUE(segmentRequests("hcell").empty());
    EXPECT_EQ(t->downloadobj()->requestCount(), 0u);

    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    manager->applicationWillEnterForegroundcontinueDownload();
    ASSERT_TRUE(waitForState("hcell", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("hcell"));
}

TEST_F(DownloadTransferTest, PauseContinueAndDelete) {
    origin.setFault("/v/ha/seg1.ts", {.bytesPerSecond = 8192, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("ha", 4)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hb", 2)));
    // While a segment trickles in, the live count runs ahead of the stored one.
    ASSERT_TRUE(waitFor([&] {
        return !origin.requestsFor("/v/ha/seg1.ts").empty() &&
               task("ha")->tempDownloadSize() > task("ha")->downloadSize() + 2000;
    }));
    EXPECT_EQ(task("ha")->downloadSize(), 4096);

    // Pausing the running task hands the turn to the waiting one.
    manager->pauseDownloadTask(task("ha"));
    EXPECT_EQ(task("ha")->downloadState(), DownloadStatePaused);
    ASSERT_TRUE(waitForState("hb", DownloadStateCompleted));
    EXPECT_EQ(task("ha")->downloadState(), DownloadStatePaused);
    EXPECT_EQ(stored("ha", "downloadState"), "2");

    // Continuing it resumes where it stopped.
    manager->startDownloadingCmd(task("ha"));
    ASSERT_TRUE(waitForState("ha", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("ha"));
    EXPECT_EQ(origin.requestsFor("/v/ha/seg0.ts").size(), 1u);

    // Deleting a task takes its folder and row; deleting the running task
    // starts the next waiting one.
    origin.setFault("/v/hc/seg0.ts", {.bytesPerSecond = 4096, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hc", 3)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hd", 2)));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hc/seg0.ts").empty(); }));
    manager->deleteDownloadTask(task("hc"));
    manager->deleteDownloadTask(task("hb"));
    EXPECT_EQ(task("hc"), nullptr);
    EXPECT_EQ(task("hb"), nullptr);
    ASSERT_TRUE(waitForState("hd", DownloadStateCompleted));
    settle();
    for (const char* gone : {"hb", "hc"}) {
        EXPECT_FALSE(Files::exists(taskFolder(gone))) << gone;
        EXPECT_EQ(stored(gone, "hashId"), "(no row)") << gone;
    }
    EXPECT_TRUE(folderMatchesOrigin("ha"));
}

TEST_F(DownloadTransferTest, ADeleteInFlightAtQuitDoesNotHoldTheExit) {
    origin.setFault("/v/hx/seg0.ts", {.bytesPerSecond = 1024});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hx", 2)));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hx/seg0.ts").empty(); }));

    // The delete runs on a worker of its own, as in the app, and the main
    // thread quits at once: its loop runs no more while it waits for the workers.
    Workers::setInline(false);
    manager->deleteDownloadTask(task("hx"));
    const auto quit = std::chrono::steady_clock::now();
    EXPECT_TRUE(Workers::cancelAndDrain(10));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - quit).count(), 1.0);
    settle();
    EXPECT_FALSE(Files::exists(taskFolder("hx")));
    EXPECT_EQ(stored("hx", "hashId"), "(no row)");
}

TEST_F(DownloadTransferTest, UnsafeNamesTouchNothingOutsideTheVideoFolder) {
    // A finished neighbour that no failure may harm.
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("keep", 2)));
    ASSERT_TRUE(waitForState("keep", DownloadStateCompleted));
    const auto outside = [&] {
        std::set<std::string> paths;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
            const std::string p = e.path().string();
            const bool databaseLog = p.ends_with("-journal") || p.ends_with("-wal") || p.ends_with("-shm");
            if (!p.starts_with(FileOperation::videoFolder().string()) && !databaseLog)
                paths.insert(p + ":" + (e.is_regular_file() ? std::to_string(e.file_size()) : "dir"));
        }
        return paths;
    };
    const auto before = outside();

    struct Case {
        const char* hashId;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"hdots", {"a.ts", "../x.ts"}}, Case{"hroot", {"/x.ts"}},
                          Case{"hsub", {"sub/../../../x.ts"}}, Case{"hctl", {"a\rb.ts"}}, Case{"..", {"a.ts"}},
                          Case{"", {"a.ts"}}}) {
        SCOPED_TRACE(std::string("hash id \"") + c.hashId + "\"");
        origin.clearLog();
        MediaInfo info = serveItem(c.hashId[0] ? c.hashId : "empty", 0, 100, c.names);
        info.setHashid(std::string(c.hashId));
        ASSERT_TRUE(manager->AddDownloadTask(info));
        ASSERT_TRUE(waitForState(c.hashId, DownloadStateFailed));
        EXPECT_TRUE(segmentRequests(c.hashId[0] ? c.hashId : "empty").empty());
        manager->deleteDownloadTask(task(c.hashId));
        EXPECT_EQ(task(c.hashId), nullptr);
        EXPECT_EQ(stored(c.hashId, "hashId"), "(no row)");
    }
    EXPECT_EQ(outside(), before);
    EXPECT_TRUE(folderMatchesOrigin("keep"));
}

TEST_F(DownloadTransferTest, RefusesWhatDoesNotFitAndWhatIsListedWithTheirTexts) {
    const float free = manager->getLogicalFreeCapacity();
    ASSERT_GT(free, 0);
    MediaInfo item = serveItem("hdup", 1);
    ASSERT_TRUE(manager->AddDownloadTask(item));
    ASSERT_TRUE(waitForState("hdup", DownloadStateCompleted));
    const float left = manager->getLogicalFreeCapacity();

    struct Case {
        float size;
        const char* message;
    };
    // Room is tested first, and exactly the free space does not fit.
    for (const Case& c : {Case{left + 60.0f * 1048576, "磁盘空间不足，需要60.01M空间"},
                          Case{left, "磁盘空间不足，需要0.01M空间"}, Case{1, "影片hdup 已经在下载队列中"}}) {
        SCOPED_TRACE(c.message);
        Application::shared().reset();
        item.setMediaSize(c.size);
        EXPECT_FALSE(manager->AddDownloadTask(item));
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(manager->mediaWrapList().size(), 1u);
    EXPECT_EQ(manager->getLogicalFreeCapacity(), left);
}

TEST_F(DownloadTransferTest, TheInAppServerReportsAPortItCannotListenOn) {
    ASSERT_TRUE(FileOperation::createDirectory("", false));
    FileServer taken(FileOperation::videoFolder(), 0);
    ASSERT_TRUE(taken.start());
    auto blocked = DownloadManager::create(taken.port());
    EXPECT_FALSE(blocked->startHttpServer());
}

}  // namespace
