// The download engine against curl: an HLS item of 200 segments of 1 MiB
// served by the loopback origin, downloaded by the download manager (playlist,
// segments one at a time over one kept-alive connection, partial files
// renamed into place, the task's row updated after every segment), against
// the curl command fetching the playlist and the same segment files in
// sequence over one connection (one invocation with a config file), in the
// same run, with the app's HTTP client alone on the same files as a
// reference for what the engine adds, and the same item downloaded by the app
// as the device console runs it (goal: at least 0.9 of the engine). Prints the
// throughputs, their ratios (engine: at least 1.1 of curl) and the
// process's peak memory after the small item and after an item of a few large
// segments (goal: under 64 MiB whatever the segment size).
//
//   bench_download_engine [count=200] [sizeMiB=1] [rounds=3] [largeCount=4] [largeMiB=64]
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "Service/MediaInfo.h"
#include "app/Console.h"
#include "core/AppDelegate.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/FileOperation.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/device/Settings.h"
#include "platform/ui/Application.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/net/RequestQueue.h"
#include "tests/support/LoopbackOrigin.h"
#include "tests/support/TempDir.h"
#include "tools/bench/BenchMeasure.h"
#include "tools/demo/DemoService.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One random segment file of `size` bytes, written piece by piece.
fs::path writeSegment(const fs::path& path, size_t size) {
    fs::create_directories(path.parent_path());
    std::mt19937_64 gen(7);
    std::string piece(1 << 20, '\0');
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < size; written += piece.size()) {
        for (size_t i = 0; i + 8 <= piece.size(); i += 8) {
            uint64_t v = gen();
            std::memcpy(&piece[i], &v, 8);
        }
        out.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), size - written)));
    }
    return path;
}

// Serves "/<item>/index.m3u8" naming `count` segments, every one the same file.
std::string serveItem(test::LoopbackOrigin& origin, const std::string& item, int count, const fs::path& segment) {
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "seg" + std::to_string(i) + ".ts";
        playlist += "#EXTINF:10,\n" + name + "\n";
        origin.serveFile("/" + item + "/" + name, segment, "video/mp2t");
    }
    playlist += "#EXT-X-ENDLIST\n";
    origin.serve("/" + item + "/index.m3u8", playlist, "application/vnd.apple.mpegurl");
    return origin.url("/" + item + "/index.m3u8");
}

// Downloads the item through the manager over a fresh video folder, the main
// loop running through `runUntil` until the task is complete; the seconds from
// adding the task to its completion, or a negative number.
double download(DownloadManager& manager, const std::string& hashId, const std::string& url, int count, size_t size,
                const std::function<void(const std::function<bool()>&)>& runUntil) {
    fs::remove_all(FileOperation::videoFolder());
    MediaInfo info;
    info.setHashid(hashId);
    info.setMedianame(hashId);
    info.setMovieid(hashId);
    info.setDownloadUrl(url);
    info.setMediaSize(static_cast<float>(count) * static_cast<float>(size));
    const auto t0 = std::chrono::steady_clock::now();
    if (!manager.AddDownloadTask(info)) return -1;
    auto task = manager.getMediaObjFromWrapList(hashId);
    runUntil([&] { return task->downloadState() >= DownloadStateCompleted || BenchMeasure::seconds(t0) > 3600; });
    const double took = BenchMeasure::seconds(t0);
    const bool ok = task->downloadState() == DownloadStateCompleted;
    manager.deleteDownloadTask(task);
    Workers::drain(60);  // the folder goes before the next round is timed
    return ok ? took : -1;
}

// A fresh manager of its own, the main loop run directly.
double viaEngine(const std::string& hashId, const std::string& url, int count, size_t size) {
    auto manager = DownloadManager::create(0);
    manager->loadAllDownloadTask();
    return download(*manager, hashId, url, count, size,
                    [](const std::function<bool()>& done) { RunLoop::main().runUntil(done, 3600); });
}

// The app as the console runs it (launched with its delegate, the demo
// catalogue behind it): the app's own manager, time passing through the
// console's wait command, the screen printed after each as the console does.
double viaConsole(Console& console, const std::string& hashId, const std::string& url, int count, size_t size) {
    return download(*DownloadManager::sharedInstance(), hashId, url, count, size,
                    [&](const std::function<bool()>& done) {
                        while (!done()) console.execute("wait 0.02");
                    });
}

// The app's HTTP client alone: the same files through one request queue,
// into partial files renamed into place, without the engine's bookkeeping.
double viaClient(const test::LoopbackOrigin& origin, const std::string& item, int count, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    auto queue = RequestQueue::create();
    bool finished = false;
    int failures = 0;
    queue->setOnQueueFinished([&] { finished = true; });
    for (int i = 0; i < count; ++i) {
        const std::string name = "seg" + std::to_string(i) + ".ts";
        HttpRequest r;
        r.url = origin.url("/" + item + "/" + name);
        r.destinationPath = (out / name).string();
        r.onComplete = [&](const HttpResult& result) { failures += result.ok() ? 0 : 1; };
        queue->add(std::move(r));
    }
    const auto t0 = std::chrono::steady_clock::now();
    queue->go();
    RunLoop::main().runUntil([&] { return finished; }, 3600);
    const double took = BenchMeasure::seconds(t0);
    fs::remove_all(out);
    return finished && failures == 0 ? took : -1;
}

// The curl command fetching the playlist and every segment in one run.
double viaCurl(const test::LoopbackOrigin& origin, const std::string& item, int count, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path config = out / "curl.config";
    {
        std::ofstream c(config);
        c << "url = \"" << origin.url("/" + item + "/index.m3u8") << "\"\noutput = \"" << (out / "index.m3u8").string()
          << "\"\n";
        for (int i = 0; i < count; ++i) {
            const std::string name = "seg" + std::to_string(i) + ".ts";
            c << "url = \"" << origin.url("/" + item + "/" + name) << "\"\noutput = \"" << (out / name).string()
              << "\"\n";
        }
    }
    const std::string command = "curl --silent --fail --config '" + config.string() + "'";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double took = BenchMeasure::seconds(t0);
    fs::remove_all(out);  // its dirty pages must not slow the next run down
    return status == 0 ? took : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const size_t size = static_cast<size_t>(argc > 2 ? std::atoi(argv[2]) : 1) << 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const int largeCount = argc > 4 ? std::atoi(argv[4]) : 4;
    const size_t largeSize = static_cast<size_t>(argc > 5 ? std::atoi(argv[5]) : 64) << 20;

    RunLoop::main().adoptCurrentThread();
    test::TempDir dir;
    Paths::setHome(dir.path() / "home");
    NetworkMonitor::setSimulatedStatus(NetworkStatusWiFi);
    test::LoopbackOrigin origin;
    const std::string url = serveItem(origin, "small", count, writeSegment(dir.path() / "origin/small.ts", size));

    double bestEngine = 1e9, bestCurl = 1e9, bestClient = 1e9, bestConsole = 1e9;
    for (int r = 0; r < rounds; ++r) {
        // Each goes first in turn.
        double c = 0, e = 0;
        if (r % 2 == 0) c = viaCurl(origin, "small", count, dir.path() / "curl");
        e = viaEngine("small" + std::to_string(r), url, count, size);
        if (r % 2 == 1) c = viaCurl(origin, "small", count, dir.path() / "curl");
        const double q = viaClient(origin, "small", count, dir.path() / "client");
        if (c < 0 || e < 0 || q < 0) {
            std::fprintf(stderr, "round %d failed (curl %.3f, engine %.3f, client %.3f)\n", r, c, e, q);
            return 1;
        }
        bestCurl = std::min(bestCurl, c);
        bestEngine = std::min(bestEngine, e);
        bestClient = std::min(bestClient, q);
    }
    const double rssSmall = BenchMeasure::peakRssMiB();

    const std::string largeUrl =
        serveItem(origin, "large", largeCount, writeSegment(dir.path() / "origin/large.ts", largeSize));
    if (viaEngine("large", largeUrl, largeCount, largeSize) < 0) {
        std::fprintf(stderr, "the large item failed\n");
        return 1;
    }
    const double rssLarge = BenchMeasure::peakRssMiB();

    // Last, as it leaves the whole app in the process: the app launched as the console launches it.
    Paths::setResources(KELVARO_RESOURCE_DIR);
    Settings settings;
    auto demo = demo::DemoService::startForConsole(settings);
    Settings::setCurrent(settings);
    std::ofstream screens("/dev/null");
    Console console(screens);
    Application::shared().setDelegate(std::make_shared<AppDelegate>());
    Application::shared().launch();
    console.settle();
    for (int r = 0; r < rounds; ++r) {
        const double k = viaConsole(console, "console" + std::to_string(r), url, count, size);
        if (k < 0) {
            std::fprintf(stderr, "console round %d failed\n", r);
            return 1;
        }
        bestConsole = std::min(bestConsole, k);
    }

    const double mib = static_cast<double>(size) * count / (1 << 20);
    std::printf("%d segments of %.1f MiB over one connection, best of %d rounds\n", count,
                static_cast<double>(size) / (1 << 20), rounds);
    std::printf("engine   %8.1f MiB/s  (%.3f s)\n", mib / bestEngine, bestEngine);
    std::printf("curl     %8.1f MiB/s  (%.3f s)\n", mib / bestCurl, bestCurl);
    std::printf("client   %8.1f MiB/s  (%.3f s; the HTTP client alone, for reference)\n", mib / bestClient, bestClient);
    std::printf("console  %8.1f MiB/s  (%.3f s; the app's own manager under the console, waits of 20 ms)\n",
                mib / bestConsole, bestConsole);
    std::printf("ratio    %8.3f  engine / curl (goal >= 1.1); client / curl %.3f; console / engine %.3f (goal >= 0.9)\n",
                bestCurl / bestEngine, bestCurl / bestClient, bestEngine / bestConsole);
    std::printf("peak RSS %8.1f MiB after the small item, %.1f MiB after %d segments of %.0f MiB (goal < 64)\n",
                rssSmall, rssLarge, largeCount, static_cast<double>(largeSize) / (1 << 20));
    return 0;
}
