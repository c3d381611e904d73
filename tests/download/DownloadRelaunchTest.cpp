// A download survives its process being killed: a child process downloads
// until it is killed with SIGKILL in the middle of a segment, and the next
// launch resumes from the stored count, fetching only what is missing. And a
// failure whose state could not be stored (a full disk) leaves the next
// launch with one running task.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/SqliteUtility.h"
#include "platform/net/NetworkMonitor.h"
#include "tests/download/DownloadWorld.h"

extern char** environ;

using namespace platform;

namespace {

constexpr const char* kHomeVariable = "KELVARO_DOWNLOAD_CHILD_HOME";
constexpr const char* kUrlVariable = "KELVARO_DOWNLOAD_CHILD_URL";

// The child's part: run only when the relaunch test starts this executable
// with the variables set (a disabled test, so no test run picks it up).
TEST(DownloadChild, DISABLED_DownloadsUntilKilled) {
    const char* home = std::getenv(kHomeVariable);
    const char* url = std::getenv(kUrlVariable);
    if (!home || !url) GTEST_SKIP();
    RunLoop::main().adoptCurrentThread();
    Paths::setHome(home);
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    Workers::setInline(true);
    auto manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    MediaInfo info;
    info.setHashid(std::string("hkill"));
    info.setMedianame(std::string("影片hkill"));
    info.setMovieid(std::string("m-hkill"));
    info.setDownloadUrl(std::string(url));
    info.setMediaSize(30 * 8192.0f);
    ASSERT_TRUE(manager->AddDownloadTask(info));
    RunLoop::main().runFor(60);
}

class DownloadRelaunchTest : public DownloadWorld {};

TEST_F(DownloadRelaunchTest, AKilledDownloadResumesFromItsStoredCount) {
    const MediaInfo item = serveItem("hkill", 30, 8192);
    origin.setFault("/v/hkill/seg12.ts", {.bytesPerSecond = 2048, .times = 1});

    const std::string homeVar = std::string(kHomeVariable) + "=" + home.path().string();
    const std::string urlVar = std::string(kUrlVariable) + "=" + *item.downloadUrl();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(homeVar.c_str()));
    env.push_back(const_cast<char*>(urlVar.c_str()));
    env.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=DownloadChild.DISABLED_DownloadsUntilKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Killed once segment 12 has begun to arrive (it trickles in).
    const auto partial = taskFolder("hkill") / "seg12.ts.temp";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline &&
           !(std::filesystem::file_size(partial, ec) > 1000 && !ec))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const uintmax_t kept = std::filesystem::file_size(partial, ec);
    ASSERT_FALSE(ec) << "the child never reached segment 12";
    EXPECT_EQ(stored("hkill", "downloadState"), "1");
    EXPECT_EQ(stored("hkill", "downTSCount"), "12");

    // The next launch, with the manager's workers on threads of their own as in the app.
    origin.clearFault("/v/hkill/seg12.ts");
    origin.clearLog();
    Workers::setInline(false);
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    ASSERT_TRUE(waitForState("hkill", DownloadStateCompleted));
    std::vector<std::string> missing;
    for (int i = 12; i < 30; ++i) missing.push_back("seg" + std::to_string(i) + ".ts");
    EXPECT_EQ(segmentRequests("hkill"), missing);
    EXPECT_TRUE(origin.requestsFor("/v/hkill/index.m3u8").empty());
    auto resumed = origin.requestsFor("/v/hkill/seg12.ts");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].header("Range"), "bytes=" + std::to_string(kept) + "-");
    EXPECT_TRUE(folderMatchesOrigin("hkill"));
    EXPECT_EQ(stored("hkill", "downloadState"), "4");
    EXPECT_EQ(stored("hkill", "downTSCount"), "30");
}

TEST_F(DownloadRelaunchTest, AFailureWhoseStateCouldNotBeStoredLeavesOneTaskRunningAtTheNextLaunch) {
    // A finds the disk full at segment 1 (its partial file leads to
    // /dev/full), and its change to failed cannot be stored either; B, waiting
    // behind it, starts and is stored as downloading.
    ASSERT_TRUE(FileOperation::createDirectory("hA", true));
    std::filesystem::create_symlink("/dev/full", taskFolder("hA") / "seg1.ts.temp");
    const auto database = Paths::documents() / SqliteUtility::kDatabaseName;
    const auto aside = home.path() / "aside.sqlite";
    struct Row : DownloadMediaDelegate {
        std::function<void()> onChange;
        void downloadStateChange() override { onChange(); }
    };
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hA", 4)));
    origin.setFault("/v/hB/seg1.ts", {.bytesPerSecond = 2048, .times = 1});
    ASSERT_TRUE(manager->AddDownloadTask(serveItem("hB", 4)));
    auto rowA = std::make_shared<Row>(), rowB = std::make_shared<Row>();
    rowA->onChange = [&] {
        // Told before the state is stored: the database goes away for it.
        if (task("hA")->downloadState() != DownloadStateFailed) return;
        std::filesystem::rename(database, aside);
        std::filesystem::create_directory(database);
    };
    rowB->onChange = [&] {
        if (task("hB")->downloadState() != DownloadStateDownloading || !std::filesystem::is_directory(database)) return;
        std::filesystem::remove(database);
        std::filesystem::rename(aside, database);
    };
    task("hA")->setDelegate(rowA);
    task("hB")->setDelegate(rowB);
    ASSERT_TRUE(waitForState("hA", DownloadStateFailed));
    EXPECT_EQ(task("hA")->failure(), DownloadFailure::DiskFull);
    ASSERT_TRUE(waitFor([&] { return !origin.requestsFor("/v/hB/seg1.ts").empty(); }));
    ASSERT_EQ(stored("hA", "downloadState"), "1");
    ASSERT_EQ(stored("hB", "downloadState"), "1");

    // The app goes (B's transfer dropped), room is made, and it launches again:
    // one task runs, the other waits its turn, and both complete.
    manager->applicationDidEnterBackgroundBlockDownload();
    settle();
    std::filesystem::remove(taskFolder("hA") / "seg1.ts.temp");
    origin.clearLog();
    manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    int running = 0;
    for (const auto& t : manager->mediaWrapList()) running += t->downloadState() == DownloadStateDownloading;
    EXPECT_EQ(running, 1);
    ASSERT_TRUE(waitForState("hA", DownloadStateCompleted));
    ASSERT_TRUE(waitForState("hB", DownloadStateCompleted));
    EXPECT_TRUE(folderMatchesOrigin("hA"));
    EXPECT_TRUE(folderMatchesOrigin("hB"));
    EXPECT_EQ(segmentRequests("hA"), (std::vector<std::string>{"seg1.ts", "seg3.ts"}));
    EXPECT_EQ(stored("hA", "downloadState"), "4");
    EXPECT_EQ(stored("hB", "downloadState"), "4");
}

}  // namespace
