// Launch and quit with many stored downloads. Makes a home folder holding
// `tasks` unfinished (paused) downloads: their LocalMedia rows and their task
// folders, each with a playlist of `segments` names and the first `present`
// of them on disk, the rows agreeing with the folders. Then, best of `rounds`:
// - launch: a new manager lists the stored rows and its preparation worker
//   runs to its end (every playlist read, every folder listed, the missing
//   segments and the figures counted), in CPU seconds of the whole process
//   (goal: under 0.1 s), against the anchor of the same files read plainly
//   (each playlist read, each folder listed) with nothing around them;
// - quit: a new manager's launch and at once the exit's wait for the workers
//   (Workers::cancelAndDrain, as the console quits), in seconds of real time
//   (goal: under 50 ms), against the anchor of the same with an empty store.
//
//   bench_download_launch [tasks=1000] [segments=100] [present=50] [rounds=3]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadSqliteOperation.h"
#include "download/FileOperation.h"
#include "core/SqliteUtility.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/net/NetworkMonitor.h"
#include "tests/support/TempDir.h"
#include "tools/bench/BenchMeasure.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr size_t kSegmentBytes = 188;

// A plain write (the store's files need no sync here).
bool writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string segmentName(int i) { return "seg" + std::to_string(i) + ".ts"; }

// The stored tasks, their rows in one transaction.
bool makeStore(int tasks, int segments, int present) {
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n";
    for (int s = 0; s < segments; ++s) playlist += "#EXTINF:10,\n" + segmentName(s) + "\n";
    playlist += "#EXT-X-ENDLIST\n";
    const std::string body(kSegmentBytes, 'x');
    if (!DownloadSqliteOperation::CreateTableIfNeed()) return false;
    SqliteUtility db;
    return db.runInTransaction([&] {
        for (int i = 0; i < tasks; ++i) {
            DownloadMediaWrap t;
            const std::string id = "task" + std::to_string(i);
            t.setHashId(id);
            t.setLocalDirName(id);
            t.setMediaName(id);
            t.setMediaID(id);
            t.setM3u8FileName("index.m3u8");
            t.setDownloadM3u8Url("http://127.0.0.1:9/" + id + "/index.m3u8");
            t.setDownloadTsUrl("http://127.0.0.1:9/" + id + "/");
            t.setDownloadState(DownloadStatePaused);
            t.setTsCountForM3u8(segments);
            t.setDownTSCount(present);
            t.setMediaSize(static_cast<float>(segments * kSegmentBytes));
            t.setDownloadSize(static_cast<float>(present * kSegmentBytes));
            t.setDownloadPercent(static_cast<float>(present) / static_cast<float>(segments));
            const fs::path folder = FileOperation::videoFolder() / id;
            fs::create_directories(folder);
            if (!writeFile(folder / "index.m3u8", playlist)) return false;
            for (int s = 0; s < present; ++s)
                if (!writeFile(folder / segmentName(s), body)) return false;
            if (!db.InsertTable(
                    "insert into LocalMedia(hashId, mediaName, mediaID, mediaType, downloadTsUrl, downloadM3u8Url, "
                    "downloadState, downTSCount, tsCountForM3u8, localDirName, startDownloadTime, changeStateTime, "
                    "mediaSize, downloadSize, downloadPercent, m3u8FileName, imageUrl, pUrl) "
                    "values(?, ?, ?, '', ?, ?, ?, ?, ?, ?, '', '0.0', ?, ?, ?, ?, '', '')",
                    {t.hashId(), t.mediaName(), t.mediaID(), t.downloadTsUrl(), t.downloadM3u8Url(),
                     std::to_string(t.downloadState()), int64_t{present}, int64_t{segments}, t.localDirName(),
                     DownloadSqliteOperation::sizeText(t.mediaSize()),
                     DownloadSqliteOperation::sizeText(t.downloadSize()),
                     DownloadSqliteOperation::storedPercent(t.downloadPercent()), t.m3u8FileName()}))
                return false;
        }
        return true;
    });
}

// A launch run to its end; CPU seconds of the process.
double launchCpu(size_t expected) {
    const double c0 = processCpuSeconds();
    auto manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    Workers::drain(600);
    const double used = processCpuSeconds() - c0;
    if (manager->mediaWrapList().size() != expected) return -1;
    return used;
}

// The same files read plainly; CPU seconds.
double plainReadCpu(int tasks) {
    const double c0 = processCpuSeconds();
    size_t seen = 0;
    const fs::path videoFolder = FileOperation::videoFolder();
    for (int i = 0; i < tasks; ++i) {
        const fs::path folder = videoFolder / ("task" + std::to_string(i));
        seen += Files::read(folder / "index.m3u8").value_or("").size() > 0;
        seen += FileOperation::GetAllFiles(folder).value_or(std::vector<std::string>{}).size();
    }
    const double used = processCpuSeconds() - c0;
    return seen > 0 ? used : -1;
}

// A launch and at once the exit's wait for the workers; seconds of real time.
double quitAfterLaunch() {
    auto manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    const auto t0 = std::chrono::steady_clock::now();
    const bool drained = Workers::cancelAndDrain(600);
    const double took = BenchMeasure::seconds(t0);
    Workers::drain(600);
    return drained ? took : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int segments = argc > 2 ? std::atoi(argv[2]) : 100;
    const int present = std::min(segments - 1, argc > 3 ? std::atoi(argv[3]) : 50);
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;

    RunLoop::main().adoptCurrentThread();
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    test::TempDir dir;
    const fs::path full = dir.path() / "full";
    const fs::path empty = dir.path() / "empty";
    Paths::setHome(full);
    if (!makeStore(tasks, segments, present)) {
        std::fprintf(stderr, "the stored tasks could not be made\n");
        return 1;
    }

    double bestLaunch = 1e9, bestPlain = 1e9, bestQuit = 1e9, bestQuitEmpty = 1e9;
    for (int r = 0; r < rounds; ++r) {
        Paths::setHome(full);
        const double plain = plainReadCpu(tasks);
        const double launch = launchCpu(static_cast<size_t>(tasks));
        const double quit = quitAfterLaunch();
        RunLoop::main().runUntilIdle();
        Paths::setHome(empty);
        const double quitEmpty = quitAfterLaunch();
        RunLoop::main().runUntilIdle();
        if (plain < 0 || launch < 0 || quit < 0 || quitEmpty < 0) {
            std::fprintf(stderr, "round %d failed (plain %.3f, launch %.3f, quit %.3f, empty %.3f)\n", r, plain,
                         launch, quit, quitEmpty);
            return 1;
        }
        bestPlain = std::min(bestPlain, plain);
        bestLaunch = std::min(bestLaunch, launch);
        bestQuit = std::min(bestQuit, quit);
        bestQuitEmpty = std::min(bestQuitEmpty, quitEmpty);
    }
    std::printf("%d stored unfinished tasks, %d segments listed and %d on disk each, best of %d rounds\n", tasks,
                segments, present, rounds);
    std::printf("launch   %8.1f ms CPU  (goal < 100); plain reading of the same files %.1f ms, ratio %.2f\n",
                bestLaunch * 1e3, bestPlain * 1e3, bestLaunch / bestPlain);
    std::printf("quit     %8.1f ms      (goal < 50) right after the launch; with an empty store %.1f ms\n",
                bestQuit * 1e3, bestQuitEmpty * 1e3);
    return 0;
}
