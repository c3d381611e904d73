// The download engine against the loopback origin: whole downloads, cut
// connections, refused segments, the mobile network, pause, continue and
// delete (also at a quit), unsafe names, the refusals, and local play through the in-app server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

#include "core/KelvaroUtility.h"
#include "core/SqliteUtility.h"
#include "download/DownloadOperation.h"
#include "platform/net/FileServer.h"
#include "platform/net/HttpClient.h"
#include "tests/download/DownloadWorld.h"

using namespace platform;
using platform::test::LoopbackOrigin;

namespace {

// Adds nothing to its base and serves to group the tests by name. The origin, the manager, the
// temporary home and helpers such as serveItem, waitForState, stored and settle are all inherited.
class DownloadTransferTest : public DownloadWorld {};

TEST_F(DownloadTransferTest, WholeItemArrivesIntactInOrderOverOneConnectionAndPlaysLocally) {
    // Sends the beacons to the loopback origin too, so that they land in the same request log and
    // can be counted below.
    sendBeaconsToOrigin();
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("h30", 30)));
    ASSERT_TRUE(waitForState("h30", DownloadStateCompleted));

    EXPECT_TRUE(folderMatchesOrigin("h30"));
    std::vector<std::string> expected;
    // Thirty segments are expected as seg0.ts to seg29.ts. The comparison is of whole vectors, so
    // a repeated, skipped or reordered request fails it.
    for (int i = 0; i < 30; ++i) expected.push_back("seg" + std::to_string(i) + ".ts");
    EXPECT_EQ(segmentRequests("h30"), expected);
    // Each new TCP connection from the client has its own remote port, so the number of distinct
    // ports is the number of connections. The "/v/" prefix leaves the beacon out, which may travel
    // on another one. A set of size 1 means the playlist and all 30 segments shared one kept-alive
    // connection.
    std::set<int> connections;
    for (const auto& r : origin.requests())
        if (r.path.starts_with("/v/")) connections.insert(r.remotePort);
    EXPECT_EQ(connections.size(), 1u);
    // The row is read back as text. The percentage is a fraction, so a finished item stores "1"
    // and not "100", and its downloaded size must equal the full media size.
    EXPECT_EQ(stored("h30", "downloadState"), "4");
    EXPECT_EQ(stored("h30", "downTSCount"), "30");
    EXPECT_EQ(stored("h30", "tsCountForM3u8"), "30");
    EXPECT_EQ(stored("h30", "downloadPercent"), "1");
    EXPECT_EQ(stored("h30", "downloadSize"), stored("h30", "mediaSize"));
    EXPECT_EQ(manager->countNoCompletedTask(), 0);
    // The beacon is sent apart from the state change, so the loop gets time here. A second beacon
    // sent by mistake would also have arrived before the count is taken.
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
    // Cuts the address after its last slash, so that ".../h30/index.m3u8" becomes ".../h30/".
    // Segment names in the playlist are relative and are resolved against that folder, as a player
    // does.
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    for (const auto& name : DownloadMediaWrap::segmentNamesOfPlaylist(playlist.body)) {
        HttpResult segment = client.fetch({.url = folder + name});
        ASSERT_TRUE(segment.ok()) << name;
        EXPECT_EQ(segment.body, segmentBodies["h30"][name]) << name;
    }

    // Launched again on the same home: still complete, nothing fetched again.
    origin.clearLog();
    // A fresh manager over the same home stands for a new launch: what it knows of h30 can come
    // from the database and the folder alone. The log is cleared first, so any request seen
    // afterwards belongs to this launch.
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    settle();
    EXPECT_EQ(task("h30")->downloadState(), DownloadStateCompleted);
    EXPECT_TRUE(origin.requests().empty());
}

TEST_F(DownloadTransferTest, ACutSegmentFailsTheTaskAndResumesWithRangeWhenContinued) {
    // With times = 1 the fault is used up by the first request, so the continued download gets the
    // rest of the segment without the test clearing anything.
    origin.setFault("/v/hcut/seg3.ts", {.cutAfterBytes = 1000, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hcut", 8)));
    // The lost connection fails the task once the other buffer has gone on:
    // 0, 1, 2, 3 (cut), 4, 6.
    ASSERT_TRUE(waitForState("hcut", DownloadStateFailed));
    EXPECT_EQ(task("hcut")->failure(), DownloadFailure::ConnectionLost);
    EXPECT_EQ(stored("hcut", "downloadState"), "5");
    // Two buffers share the list, one taking the even segments and one the odd. The cut at seg3
    // stops the odd one, while the even one still asks for 4 and 6. Six requests therefore include
    // the cut one, and 5 and 7 are not asked for.
    EXPECT_EQ(segmentRequests("hcut").size(), 6u);
    // The bytes received before the cut stay under the .temp name. The final name is given to
    // whole segments, which is how a later run tells a partial file from a finished one.
    EXPECT_TRUE(Files::exists(taskFolder("hcut") / "seg3.ts.temp"));

    // Continued (the row's command button), it fetches only what is missing.
    origin.clearLog();
    manager->startDownloadingCmd(task("hcut"));
    ASSERT_TRUE(waitForState("hcut", DownloadStateCompleted));
    // What is left is exactly the odd buffer's share from the cut on: 3, 5 and 7. Segments 0, 1,
    // 2, 4 and 6 are found on disk and skipped.
    EXPECT_EQ(segmentRequests("hcut"), (std::vector<std::string>{"seg3.ts", "seg5.ts", "seg7.ts"}));
    auto again = origin.requestsFor("/v/hcut/seg3.ts");
    ASSERT_EQ(again.size(), 1u);
    // The partial file holds 1000 bytes, numbered 0 to 999, so the resumed request starts at
    // offset 1000. The folder comparison below then proves that the two pieces were joined without
    // a gap or an overlap.
    EXPECT_EQ(again[0].header("Range"), "bytes=1000-");
    EXPECT_TRUE(folderMatchesOrigin("hcut"));
    EXPECT_FALSE(Files::exists(taskFolder("hcut") / "seg3.ts.temp"));
}

TEST_F(DownloadTransferTest, ARefusedSegmentFailsTheTaskAndTheNextWaitingOneStarts) {
    // No times limit is given, so the segment is refused on each request. Of six segments the even
    // buffer has 0, 2, 4 and stops at 2; the odd one has 1, 3, 5 and runs to its end.
    origin.setFault("/v/hbad/seg2.ts", {.status = 404});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hbad", 6)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hnext", 3)));
    // One task downloads at a time. A task added while another runs is listed and stored as
    // waiting, and starts when the running one completes, fails, is paused or is deleted.
    EXPECT_EQ(task("hnext")->downloadState(), DownloadStateWaiting);
    EXPECT_EQ(stored("hnext", "downloadState"), "3");

    // Waiting for the second task is enough for both: it gets its turn when the first has failed,
    // so the first one's final state can be read straight after.
    ASSERT_TRUE(waitForState("hnext", DownloadStateCompleted));
    EXPECT_EQ(task("hbad")->downloadState(), DownloadStateFailed);
    EXPECT_EQ(stored("hbad", "downloadState"), "5");
    EXPECT_TRUE(folderMatchesOrigin("hnext"));
    // The failed task keeps what it fetched; its other buffer went on.
    EXPECT_TRUE(Files::exists(taskFolder("hbad") / "seg5.ts"));
    EXPECT_FALSE(Files::exists(taskFolder("hbad") / "seg2.ts"));
}

TEST_F(DownloadTransferTest, ATaskThatCannotGoOnFailsWithItsReasonAndTheNextWaitingOneStarts) {
    // Short time-outs: a stalled answer gives up after the retries in a second or two.
    struct ShortTimeout {
        // The member initializer runs before the constructor body, so the old time-out is read
        // before it is replaced. The destructor puts it back even when a fatal assertion leaves
        // the test early; otherwise the shared client would keep 0.2 s for later tests.
        double kept = HttpClient::shared().defaultTimeout();
        ShortTimeout() { HttpClient::shared().setDefaultTimeout(0.2); }
        ~ShortTimeout() { HttpClient::shared().setDefaultTimeout(kept); }
    } shortTimeout;
    // Starting an origin and stopping it yields a well-formed address on a port where nobody
    // listens any more, so the connection is refused at once instead of timing out.
    LoopbackOrigin closed;
    const std::string refusing = closed.url("/v/hgone/index.m3u8");
    closed.stop();
    std::string huge = "#EXTM3U\n";
    while (huge.size() <= DownloadMediaWrap::kMaxPlaylistBytes) huge += "#EXT-X-COMMENT:" + std::string(1000, 'x') + "\n";
    // The loop above ends just past the cap. A proper segment line still follows, so the playlist
    // is not empty and its size is the one reason left to refuse it.
    huge += "#EXTINF:10,\nseg0.ts\n";

    // The stall of 0.5 s is longer than the 0.2 s time-out set above, so an attempt that meets it
    // times out.
    const LoopbackOrigin::Fault stall{.cutAfterBytes = 0, .stallSeconds = 0.5};
    struct Case {
        const char* hashId;
        // Called after serveItem and before the add, so that it can replace what was just served,
        // or change the item's address, before the manager sees either.
        std::function<void(MediaInfo&)> spoil;  // breaks the item before it is added
        DownloadFailure failure;
        // Includes the playlist, and runs of the same name are folded into one. The list stays
        // empty when no request reaches this origin, as with the refused address.
        std::vector<std::string> requests;  // the files asked for, in order (retries once)
        // Left empty where there is nothing to continue, and also for the refused address, which
        // stays refused. The second half of the loop is then skipped.
        std::function<void()> mend;  // mends the origin or the disk, for a failure that continues
        size_t attempts = 1;         // requests for the last file asked for
    };
    // With four segments the even buffer has 0 and 2, the odd one 1 and 3. A failure at 1
    // therefore still lets 2 be asked for but not 3, while a failure at 2 still lets 3 be asked
    // for. Time-outs are retried, so the last file is then requested once plus the number of
    // retries; the other cases ask for it once.
    const Case cases[] = {
        {"hcut", [&](MediaInfo&) { origin.setFault("/v/hcut/seg1.ts", {.cutAfterBytes = 1000}); },
         DownloadFailure::ConnectionLost, {"index.m3u8", "seg0.ts", "seg1.ts", "seg2.ts"},
         [&] { origin.clearFault("/v/hcut/seg1.ts"); }},
        {"hstall", [&](MediaInfo&) { origin.setFault("/v/hstall/seg3.ts", stall); }, DownloadFailure::TimedOut,
         {"index.m3u8", "seg0.ts", "seg1.ts", "seg2.ts", "seg3.ts"}, [&] { origin.clearFault("/v/hstall/seg3.ts"); },
         1 + DownloadOperation::kSegmentRetries},
        {"hstallp", [&](MediaInfo&) { origin.setFault("/v/hstallp/index.m3u8", stall); }, DownloadFailure::TimedOut,
         {"index.m3u8"}, [&] { origin.clearFault("/v/hstallp/index.m3u8"); }, 1 + DownloadOperation::kPlaylistRetries},
        {"hgone", [&](MediaInfo& info) { info.setDownloadUrl(refusing); }, DownloadFailure::ConnectionLost, {}, {}},
        {"hempty", [&](MediaInfo&) { origin.serve("/v/hempty/index.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n"); },
         DownloadFailure::EmptyPlaylist, {"index.m3u8"}, {}},
        {"hnots", [&](MediaInfo&) { origin.serve("/v/hnots/index.m3u8", "#EXTM3U\n#EXTINF:10,\nseg0.mp4\n"); },
         DownloadFailure::EmptyPlaylist, {"index.m3u8"}, {}},
        {"h204", [&](MediaInfo&) { origin.setFault("/v/h204/seg1.ts", {.status = 204}); }, DownloadFailure::Refused,
         {"index.m3u8", "seg0.ts", "seg1.ts", "seg2.ts"}, {}},
        {"h203", [&](MediaInfo&) { origin.setFault("/v/h203/index.m3u8", {.status = 203}); }, DownloadFailure::Refused,
         {"index.m3u8"}, {}},
        {"hhuge", [&](MediaInfo&) { origin.serve("/v/hhuge/index.m3u8", huge); }, DownloadFailure::PlaylistTooLarge,
         {"index.m3u8"}, {}},
        {"hfull",
         [&](MediaInfo&) {
             // Segment 2 finds no room: its partial file leads to /dev/full.
             ASSERT_TRUE(FileOperation::createDirectory("hfull", true));
             // On Linux each write to /dev/full fails with "no space left on device". The link
             // makes segment 2 meet a full disk while the other segments are written normally. The
             // folder has to exist before the task is added, or there would be nowhere to put the
             // link.
             std::filesystem::create_symlink("/dev/full", taskFolder("hfull") / "seg2.ts.temp");
         },
         DownloadFailure::DiskFull, {"index.m3u8", "seg0.ts", "seg1.ts", "seg2.ts", "seg3.ts"},
         [&] { std::filesystem::remove(taskFolder("hfull") / "seg2.ts.temp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hashId);
        // Each case gets a neighbour of its own, for example "nhcut" behind "hcut". All cases
        // share one manager and the failed tasks stay listed, so the names must not collide.
        const std::string next = std::string("n") + c.hashId;
        origin.clearLog();
        MediaInfo item = serveItem(c.hashId, 4);
        // A fatal assertion inside the function leaves that function and not the test; the loop
        // would go on and the checks below would report the rest.
        c.spoil(item);
        ASSERT_TRUE(manager->AddDownloadTask(item));
        ASSERT_TRUE(manager->AddDownloadTask(serveItem(next, 1)));

        ASSERT_TRUE(waitForState(c.hashId, DownloadStateFailed));
        auto t = task(c.hashId);
        EXPECT_EQ(t->failure(), c.failure);
        EXPECT_EQ(stored(c.hashId, "downloadState"), "5");
        // Only a failure of the transfer or the disk may be continued.
        const bool faultOfItem = c.failure == DownloadFailure::EmptyPlaylist || c.failure == DownloadFailure::Refused ||
                                 c.failure == DownloadFailure::PlaylistTooLarge;
        // Refused items and unusable playlists would fail again in the same way, so they cannot be
        // continued. A lost connection, a time-out and a full disk can.
        EXPECT_EQ(t->canContinueAfterFailure(), !faultOfItem);
        std::vector<std::string> requested;
        for (const auto& r : origin.requests())
            if (r.path.starts_with("/v/" + std::string(c.hashId) + "/")) requested.push_back(r.path.substr(r.path.rfind('/') + 1));
        // Counted before the repeats are folded. For the stalled seg3 the log ends in several
        // equal names: their number is checked against attempts, then std::unique reduces them to
        // one for the comparison with the expected list. The test for empty comes first because
        // back() on an empty vector is undefined.
        const auto last = requested.empty() ? 0 : std::count(requested.begin(), requested.end(), requested.back());
        requested.erase(std::unique(requested.begin(), requested.end()), requested.end());
        EXPECT_EQ(requested, c.requests);
        if (!requested.empty()) {
            EXPECT_EQ(static_cast<size_t>(last), c.attempts);
        }
        // Nothing that will not play is kept under a segment's name, and no
        // playlist beyond its cap stays on disk.
        for (int i = 0; i < 4; ++i) {
            // The whole content is compared, so a truncated segment or an error body saved under a
            // .ts name would be caught. A segment without a file is fine here.
            const auto file = taskFolder(c.hashId) / ("seg" + std::to_string(i) + ".ts");
            if (Files::exists(file)) {
                EXPECT_EQ(Files::read(file), segmentBodies[c.hashId][file.filename().string()]);
            }
        }
        EXPECT_LE(FileOperation::getFileSize(taskFolder(c.hashId)), static_cast<float>(DownloadMediaWrap::kMaxPlaylistBytes));
        // The queue goes on, with nothing left in flight for the failed task.
        ASSERT_TRUE(waitForState(next, DownloadStateCompleted));
        EXPECT_TRUE(folderMatchesOrigin(next));
        // A failed task may have no download object any more. If it still has one, no request may
        // be left in it, since a leftover would compete with the task that now has its turn.
        if (t->downloadobj()) {
            EXPECT_EQ(t->downloadobj()->requestCount(), 0u);
        }
        if (!c.mend) continue;

        // Continued once the fault is mended, it fetches only what it lacks.
        std::set<std::string> had;
        // Noted before the task continues, as afterwards all segments are there. Partial files end
        // in ".temp" and so do not count as present. A folder that cannot be listed counts as
        // empty.
        for (const auto& name : FileOperation::GetAllFiles(taskFolder(c.hashId)).value_or(std::vector<std::string>{}))
            if (name.ends_with(".ts")) had.insert(name);
        c.mend();
        origin.clearLog();
        manager->startDownloadingCmd(t);
        ASSERT_TRUE(waitForState(c.hashId, DownloadStateCompleted));
        EXPECT_TRUE(folderMatchesOrigin(c.hashId));
        for (const auto& name : segmentRequests(c.hashId)) EXPECT_FALSE(had.contains(name)) << name << " fetched again";
    }
}

TEST_F(DownloadTransferTest, WithoutANetworkATaskWaitsDownloadingUntilTheNetworkReturns) {
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hoff", 3)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hwait", 1)));
    // Time in which a request or a change of state would show up; without it the checks below
    // could pass just because nothing had run yet.
    settle();
    // In airplane mode nothing leaves the device, and that is not a failure of the
    // origin: the waiting task is not started (and failed) in turn.
    EXPECT_TRUE(segmentRequests("hoff").empty());
    EXPECT_EQ(task("hoff")->downloadState(), DownloadStateDownloading);
    // The task is in the downloading state but has queued nothing. This is what keeps the turn
    // with it: had it failed, the waiting task would have been started and would have failed as
    // well.
    EXPECT_EQ(task("hoff")->downloadobj()->requestCount(), 0u);
    EXPECT_EQ(task("hwait")->downloadState(), DownloadStateWaiting);

    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    // Here the return to the foreground is what takes the task up again after the network is back.
    // The second task can complete only after the first has given up its turn, so one wait covers
    // both.
    manager->applicationWillEnterForegroundcontinueDownload();
    ASSERT_TRUE(waitForState("hwait", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("hoff"));
}

TEST_F(DownloadTransferTest, EscapedOrQueriedSegmentNamesAreFetchedWholeStoredPlainAndPlayLocally) {
    // Each name as the playlist lists it, and the file it is served from.
    struct Name {
        // The listed form is what goes into the request, while the file is the decoded path
        // without query and fragment, used both on the origin and on disk.
        std::string listed, file;
    };
    // In order: an escaped character that is decoded for the file name; a query that is sent but
    // not stored; a plus sign that stays a plus and does not become a space; an escaped UTF-8
    // name; and a fragment, which belongs to the client and is not part of the file name.
    const std::vector<Name> names = {{"seg%5F0.ts", "seg_0.ts"},
                                     {"seg1.ts?token=1&x=%2F", "seg1.ts"},
                                     {"a+b.ts", "a+b.ts"},
                                     {"%E4%B8%AD.ts", "中.ts"},
                                     {"seg4.ts#t=0", "seg4.ts"}};
    MediaInfo info = serveItem("hname", 1);  // its playlist replaced below
    std::string playlist = "#EXTM3U\n";
    for (const auto& n : names) {
        playlist += "#EXTINF:10,\n" + n.listed + "\n";
        origin.serve("/v/hname/" + n.file, "body of " + n.file, "video/mp2t");
    }
    playlist += "#EXT-X-ENDLIST\n";
    origin.serve("/v/hname/index.m3u8", playlist);
    ASSERT_TRUE(manager->AddDownloadTask(info));
    ASSERT_TRUE(waitForState("hname", DownloadStateCompleted));

    EXPECT_EQ(stored("hname", "tsCountForM3u8"), std::to_string(names.size()));
    EXPECT_EQ(stored("hname", "downTSCount"), std::to_string(names.size()));
    // The query must arrive as it was written: "%2F" stays escaped, because decoding it on the way
    // would change the parameter. at(0) throws if the segment was not requested at all, where []
    // would be undefined.
    EXPECT_EQ(origin.requestsFor("/v/hname/seg1.ts").at(0).rawQuery, "token=1&x=%2F");
    // Five segments and the playlist make six files. A leftover .temp, or a second copy under the
    // escaped name, would raise the count.
    EXPECT_EQ(FileOperation::GetAllFiles(taskFolder("hname"))->size(), names.size() + 1);
    ASSERT_TRUE(manager->startHttpServer());
    const std::string address = manager->localPlayAddress(*task("hname"));
    HttpClient client;
    EXPECT_EQ(client.fetch({.url = address}).body, playlist);  // the playlist plays as it came
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    // The fragment is cut off before the request, as a client does not send it: "seg4.ts#t=0" is
    // asked for as "seg4.ts". Without a '#', find gives npos and substr keeps the whole name.
    // Escapes and the query stay in, so the in-app server must map them to the plain file itself.
    for (const auto& n : names) {
        SCOPED_TRACE(n.listed);
        EXPECT_EQ(Files::read(taskFolder("hname") / n.file), "body of " + n.file);
        // As a player resolves the line against the local playlist.
        HttpResult segment = client.fetch({.url = folder + n.listed.substr(0, n.listed.find('#'))});
        ASSERT_TRUE(segment.ok()) << segment.errorMessage;
        EXPECT_EQ(segment.body, "body of " + n.file);
    }

    // Launched again as paused: every segment is found under its file, and
    // the task completes with nothing fetched.
    ASSERT_TRUE(SqliteUtility().UpdataTable("update LocalMedia set downloadState = ? where hashId = ?",
                                            {std::string("2"), std::string("hname")}));
    // The row now says paused although all files are there. Completion must then come from
    // comparing the playlist with the folder: looking for the listed form, such as "seg%5F0.ts",
    // would find no file and fetch the segment again.
    origin.clearLog();
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    settle();
    EXPECT_EQ(task("hname")->downloadState(), DownloadStateCompleted);
    EXPECT_TRUE(origin.requests().empty());
}

TEST_F(DownloadTransferTest, MobileNetworkWithWiFiOnlyQueuesNoSegmentRequest) {
    // With true under this key, segments are held back while the device is on the cellular
    // network. It is set before the task is added, so both the add and the later start run under
    // it.
    ASSERT_TRUE(KelvaroUtility::setplistdataWithkeyWithvalue(KelvaroUtility::kUserSettingFile,
                                                             KelvaroUtility::kAllowKey, true));
    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hcell", 4)));
    auto t = task("hcell");
    EXPECT_EQ(t->downloadState(), DownloadStatePaused);  // added on the mobile network
    settle();
    // A task added as paused asks for nothing, not even its playlist.
    EXPECT_TRUE(origin.requests().empty());

    manager->startDownloadingCmd(t);  // the user starts it anyway
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hcell/index.m3u8").empty(); }));
    // The playlist has been requested by now. The extra half second lets its answer be handled,
    // which is the moment when segment requests would be queued if the setting were ignored.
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
    // At 8192 bytes a second the segment is slow enough to be paused half way. The limit holds for
    // one request, so the continued task gets the rest at full speed.
    origin.setFault("/v/ha/seg1.ts", {.bytesPerSecond = 8192, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("ha", 4)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hb", 2)));
    // While a segment trickles in, the live count runs ahead of the stored one.
    ASSERT_TRUE(waitFor([&] {
        return !origin.requestsFor("/v/ha/seg1.ts").empty() &&
               task("ha")->tempDownloadSize() > task("ha")->downloadSize() + 2000;
    }));
    // The stored size counts finished segments, so it stands at the 4096 bytes of seg0. The live
    // size also includes the part of seg1 that has arrived, and has to be more than 2000 bytes
    // ahead for the wait above to end.
    EXPECT_EQ(task("ha")->downloadSize(), 4096);

    // Pausing the running task hands the turn to the waiting one.
    manager->pauseDownloadTask(task("ha"));
    // Checked without running the loop in between: the pause takes effect within the call, before
    // the other task has had any time to run.
    EXPECT_EQ(task("ha")->downloadState(), DownloadStatePaused);
    ASSERT_TRUE(waitForState("hb", DownloadStateCompleted));
    // When the other task completes, the turn passes to waiting tasks. A paused one is not picked
    // up by itself and stays until it is continued.
    EXPECT_EQ(task("ha")->downloadState(), DownloadStatePaused);
    EXPECT_EQ(stored("ha", "downloadState"), "2");

    // Continuing it resumes where it stopped.
    manager->startDownloadingCmd(task("ha"));
    ASSERT_TRUE(waitForState("ha", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("ha"));
    // The log was not cleared in this test, so the count covers both runs: the finished first
    // segment was asked for once in all.
    EXPECT_EQ(origin.requestsFor("/v/ha/seg0.ts").size(), 1u);

    // Deleting a task takes its folder and row; deleting the running task
    // starts the next waiting one.
    origin.setFault("/v/hc/seg0.ts", {.bytesPerSecond = 4096, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hc", 3)));
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hd", 2)));
    // Makes sure a request is under way, so the delete meets a transfer in progress. Its late end
    // must not write into the folder or bring the row back.
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hc/seg0.ts").empty(); }));
    manager->deleteDownloadTask(task("hc"));
    // A completed task is deleted as well, to cover both a task with a live transfer and one
    // without.
    manager->deleteDownloadTask(task("hb"));
    // The task leaves the list within the call. Its folder and row are checked after a settle
    // further down, since their removal may take longer.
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
    // At 1024 bytes a second a 4096-byte segment needs about four seconds. An exit that waited for
    // the transfer to end would overrun the one-second limit below, so the delete has to cancel
    // it.
    origin.setFault("/v/hx/seg0.ts", {.bytesPerSecond = 1024});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hx", 2)));
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hx/seg0.ts").empty(); }));

    // The delete runs on a worker of its own, as in the app, and the main
    // thread quits at once: its loop runs no more while it waits for the workers.
    Workers::setInline(false);
    manager->deleteDownloadTask(task("hx"));
    const auto quit = std::chrono::steady_clock::now();
    // Returns true when the workers are done within ten seconds. As the main loop is not running
    // meanwhile, a worker that waited for something posted to that loop would block here until the
    // limit.
    EXPECT_TRUE(Workers::cancelAndDrain(10));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - quit).count(), 1.0);
    settle();
    // Draining must let the delete finish, not drop it: after a quick exit the folder and the row
    // still have to be gone.
    EXPECT_FALSE(Files::exists(taskFolder("hx")));
    EXPECT_EQ(stored("hx", "hashId"), "(no row)");
}

TEST_F(DownloadTransferTest, UnsafeNamesTouchNothingOutsideTheVideoFolder) {
    // A finished neighbour that no failure may harm.
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("keep", 2)));
    ASSERT_TRUE(waitForState("keep", DownloadStateCompleted));
    // Lists all that lies in the home outside the video folder, as path and size, so that a file
    // created, removed or changed in length shows up as a difference. The database's side files
    // are left out because they come and go with ordinary writes.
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
    // The names try to leave the folder by parent steps, an absolute path, a detour through a
    // subfolder, and escapes that decode to "../../x.ts". Others carry a carriage return or a zero
    // byte. The ids ".." and "" turn the task folder itself into the parent of the video folder,
    // or the video folder as a whole.
    for (const Case& c : {Case{"hdots", {"a.ts", "../x.ts"}}, Case{"hroot", {"/x.ts"}},
                          Case{"hsub", {"sub/../../../x.ts"}}, Case{"hctl", {"a\rb.ts"}}, Case{"..", {"a.ts"}},
                          Case{"hesc", {"a.ts", "..%2F..%2Fx.ts"}}, Case{"hnul", {"a%00b.ts"}},
                          Case{"", {"a.ts"}}}) {
        SCOPED_TRACE(std::string("hash id \"") + c.hashId + "\"");
        origin.clearLog();
        // An item cannot be served under an empty id, so it is served as "empty" and given its
        // real id afterwards. Both the origin paths and the request check below have to use the
        // substitute.
        MediaInfo info = serveItem(c.hashId[0] ? c.hashId : "empty", 0, 100, c.names);
        info.setHashid(std::string(c.hashId));
        ASSERT_TRUE(manager->AddDownloadTask(info));
        ASSERT_TRUE(waitForState(c.hashId, DownloadStateFailed));
        // One bad name refuses the whole playlist before any segment is asked for: in "hdots" and
        // "hesc" even the harmless a.ts is not fetched.
        EXPECT_TRUE(segmentRequests(c.hashId[0] ? c.hashId : "empty").empty());
        // Deleting is the more dangerous half. For the ids "" and ".." a plain recursive removal
        // would take the finished neighbour, or everything beside the video folder, so the row
        // must go without that.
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
    // Read again once the first item is complete, because the cases below have to hit the limit
    // exactly.
    const float left = manager->getLogicalFreeCapacity();

    // The item is already listed in all three cases, yet the first two report space, which shows
    // the order of the tests. The figure is the shortfall in MB plus 0.01: 60 MB too much gives
    // 60.01, and a size equal to the free space gives 0 + 0.01. The last size fits, so the
    // duplicate is reported.
    struct Case {
        float size;
        const char* message;
    };
    // Room is tested first, and exactly the free space does not fit.
    for (const Case& c : {Case{left + 60.0f * 1048576, "磁盘空间不足，需要60.01M空间"},
                          Case{left, "磁盘空间不足，需要0.01M空间"}, Case{1, "影片hdup 已经在下载队列中"}}) {
        SCOPED_TRACE(c.message);
        // Clears the alerts of the previous case, so that the comparison below proves exactly one
        // alert for this one.
        Application::shared().reset();
        item.setMediaSize(c.size);
        EXPECT_FALSE(manager->AddDownloadTask(item));
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(manager->mediaWrapList().size(), 1u);
    // A refused task must not reserve space; otherwise repeated attempts would use up the free
    // capacity.
    EXPECT_EQ(manager->getLogicalFreeCapacity(), left);

    // A task the store cannot keep is refused, and the user is told: no
    // request, no beacon, nothing listed.
    sendBeaconsToOrigin();
    const auto documents = Paths::documents();
    const auto database = documents / SqliteUtility::kDatabaseName;
    // Parking place for whatever a case moves away. It lies in the same home, so moving it there
    // and back is a plain rename.
    const auto aside = home.path() / "aside";
    struct Spoil {
        const char* what;
        std::function<void()> spoil, mend;
        const char* message;
    };
    const Spoil spoils[] = {
        {"a stray row of the hash id",
         [] {
             // The manager does not list this id, so its own duplicate test passes and the refusal
             // comes from the insert.
             ASSERT_TRUE(SqliteUtility().InsertTable(
                 "insert into LocalMedia(hashId, mediaName, mediaID, downloadState) values(?, ?, ?, ?)",
                 {std::string("hnew"), std::string("x"), std::string("m"), std::string("5")}));
         },
         [] { ASSERT_TRUE(SqliteUtility().DeleteARecorder("delete from LocalMedia where hashId = ?", {std::string("hnew")})); },
         DownloadManager::kAddFailedMessage},
        {"a database that is a folder",
         [&] {
             std::filesystem::rename(database, aside);
             std::filesystem::create_directory(database);
         },
         [&] {
             std::filesystem::remove(database);
             std::filesystem::rename(aside, database);
         },
         "读取数据库失败,未创建数据库"},
        {"a Documents that is a file",
         [&] {
             std::filesystem::rename(documents, aside);
             ASSERT_TRUE(Files::writeAtomic(documents, "x"));
         },
         [&] {
             std::filesystem::remove(documents);
             std::filesystem::rename(aside, documents);
         },
         "读取数据库失败,未创建数据库"},
    };
    MediaInfo fresh = serveItem("hnew", 1);
    for (const Spoil& c : spoils) {
        SCOPED_TRACE(c.what);
        Application::shared().reset();
        origin.clearLog();
        c.spoil();
        // A non-fatal check, like the others in this loop, so mend still runs after a failure. A
        // fatal one would leave the test with the database moved away.
        EXPECT_FALSE(manager->AddDownloadTask(fresh));
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(task("hnew"), nullptr);
        settle();
        EXPECT_TRUE(origin.requests().empty());
        c.mend();
    }
    EXPECT_EQ(manager->getLogicalFreeCapacity(), left);
    Application::shared().reset();
    // The same item is accepted once the store works again, so none of the refusals left a row, a
    // list entry or a reservation behind.
    EXPECT_TRUE(manager->AddDownloadTask(fresh));
    EXPECT_TRUE(waitForState("hnew", DownloadStateCompleted));
}

TEST_F(DownloadTransferTest, TheInAppServerReportsAPortItCannotListenOn) {
    ASSERT_TRUE(FileOperation::createDirectory("", false));
    // Port 0 lets the system pick a free port, which is then known to be taken. The folder is
    // created first because the server is started on it.
    FileServer taken(FileOperation::videoFolder(), 0);
    ASSERT_TRUE(taken.start());
    // The manager is given the occupied port. It has to report failure instead of assuming that
    // whatever listens there is its own server.
    auto blocked = DownloadManager::create(taken.port());
    EXPECT_FALSE(blocked->startHttpServer());
}

TEST_F(DownloadTransferTest, ContinuingRightAfterAPauseMidSegmentResumesIt) {
    origin.setFault("/v/hq/seg1.ts", {.bytesPerSecond = 8192, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hq", 3)));
    // Waits until seg1 is partly received, more than 2000 bytes beyond the finished segments, so
    // that the pause cuts a transfer that has data to keep.
    ASSERT_TRUE(waitFor([&] { return task("hq")->tempDownloadSize() > task("hq")->downloadSize() + 2000; }));
    manager->pauseDownloadTask(task("hq"));
    // The loop does not run between the two calls, so the end of the cancelled request may still
    // be on its way when the task starts again. It must not be taken for the end of the new run,
    // which would leave the task paused or failed.
    manager->startDownloadingCmd(task("hq"));
    ASSERT_TRUE(waitForState("hq", DownloadStateCompleted)) << task("hq")->downloadState();
    EXPECT_TRUE(folderMatchesOrigin("hq"));
}

}  // namespace
