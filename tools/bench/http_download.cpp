// Download throughput of the app's HTTP client against plain libcurl: 200 files
// of 1 MiB fetched in sequence over one kept-alive connection from the loopback
// origin, first through a RequestQueue of downloads (partial file, rename into
// place, callbacks on the main loop), then through one reused curl easy handle
// writing the same files. Prints both throughputs, their ratio (the client
// should reach at least 0.9 of curl), the time each hand-off from one request
// to the next costs beyond curl's (measured on files of one byte), and the
// peak memory after small files and after one large file (it should not grow
// with the file size).
//
//   bench_http_download [count=200] [sizeMiB=1] [rounds=3] [largeMiB=128]
#include <curl/curl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestQueue.h"
#include "tests/support/LoopbackOrigin.h"
#include "tests/support/TempDir.h"
#include "tools/bench/BenchMeasure.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string randomBytes(size_t n) {
    std::mt19937_64 gen(42);
    std::string s(n, '\0');
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t v = gen();
        std::memcpy(&s[i], &v, 8);
    }
    return s;
}

// Downloads `paths` one after another through a RequestQueue; false on any failure.
bool viaClient(HttpClient& client, const test::LoopbackOrigin& origin, const std::vector<std::string>& paths,
               const fs::path& out) {
    auto queue = RequestQueue::create(client);
    bool finished = false;
    int failures = 0;
    queue->setOnQueueFinished([&] { finished = true; });
    for (size_t i = 0; i < paths.size(); ++i) {
        HttpRequest r;
        r.url = origin.url(paths[i]);
        r.destinationPath = (out / (std::to_string(i) + ".ts")).string();
        r.temporaryPath = r.destinationPath + ".temp";
        r.timeoutSeconds = 30;
        r.onComplete = [&](const HttpResult& result) {
            if (!result.ok()) {
                ++failures;
                std::fprintf(stderr, "client: %s\n", result.errorMessage.c_str());
            }
        };
        queue->add(std::move(r));
    }
    queue->go();
    RunLoop::main().runUntil([&] { return finished; }, 3600);
    return finished && failures == 0;
}

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The same downloads with one reused easy handle, also into a partial file
// renamed into place.
bool viaCurl(const test::LoopbackOrigin& origin, const std::vector<std::string>& paths, const fs::path& out) {
    CURL* easy = curl_easy_init();
    bool ok = true;
    for (size_t i = 0; i < paths.size() && ok; ++i) {
        std::string dest = (out / (std::to_string(i) + ".ts")).string();
        std::string temp = dest + ".temp";
        FILE* file = std::fopen(temp.c_str(), "wb");
        std::string url = origin.url(paths[i]);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        CURLcode code = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::fclose(file);
        ok = code == CURLE_OK && status == 200;
        if (ok) fs::rename(temp, dest);
        else std::fprintf(stderr, "curl: %s (status %ld)\n", curl_easy_strerror(code), status);
    }
    curl_easy_cleanup(easy);
    return ok;
}

void clear(const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const size_t size = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1) << 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const size_t largeSize = (argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 128) << 20;

    RunLoop::main().adoptCurrentThread();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    test::TempDir dir;
    const fs::path out = dir.path() / "out";
    test::LoopbackOrigin origin;
    origin.serveFile("/seg.ts", dir.write("origin/seg.ts", randomBytes(size)), "video/mp2t");
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back("/seg.ts?n=" + std::to_string(i));
    HttpClient client;

    // Memory: small files, then one large file; the body must stream to disk.
    clear(out);
    if (!viaClient(client, origin, paths, out)) return 1;
    const double rssSmall = BenchMeasure::peakRssMiB();
    clear(out);
    {
        // Written piece by piece, so that only the transfer can raise the peak.
        const std::string piece = randomBytes(1 << 20);
        FILE* large = std::fopen((dir.path() / "origin/large.ts").c_str(), "wb");
        for (size_t written = 0; written < largeSize; written += piece.size()) std::fwrite(piece.data(), 1, piece.size(), large);
        std::fclose(large);
    }
    origin.serveFile("/large.ts", dir.path() / "origin/large.ts", "video/mp2t");
    if (!viaClient(client, origin, {"/large.ts"}, out)) return 1;
    const double rssLarge = BenchMeasure::peakRssMiB();
    fs::remove(dir.path() / "origin/large.ts");

    // The best seconds of curl and of the client on the files, in turns; false on a failure.
    auto race = [&](const std::vector<std::string>& files, double& bestCurl, double& bestClient) {
        bestCurl = bestClient = 1e9;
        for (int r = 0; r < rounds; ++r) {
            clear(out);
            auto t0 = std::chrono::steady_clock::now();
            if (!viaCurl(origin, files, out)) return false;
            bestCurl = std::min(bestCurl, BenchMeasure::seconds(t0));
            clear(out);
            t0 = std::chrono::steady_clock::now();
            if (!viaClient(client, origin, files, out)) return false;
            bestClient = std::min(bestClient, BenchMeasure::seconds(t0));
        }
        return true;
    };
    double bestClient = 0, bestCurl = 0;
    if (!race(paths, bestCurl, bestClient)) return 1;
    fs::remove_all(out);

    // The hand-off between requests: files of one byte, so that nearly all
    // the time goes between one answer's end and the next request.
    origin.serveFile("/tiny.ts", dir.write("origin/tiny.ts", "x"), "video/mp2t");
    std::vector<std::string> tiny;
    for (int i = 0; i < 1000; ++i) tiny.push_back("/tiny.ts?n=" + std::to_string(i));
    double bestTinyClient = 0, bestTinyCurl = 0;
    if (!race(tiny, bestTinyCurl, bestTinyClient)) return 1;
    fs::remove_all(out);
    const double handOff = (bestTinyClient - bestTinyCurl) / static_cast<double>(tiny.size());

    const double mib = static_cast<double>(size) * count / (1 << 20);
    const double clientRate = mib / bestClient;
    const double curlRate = mib / bestCurl;
    std::printf("%d files of %.1f MiB over one connection, best of %d rounds\n", count,
                static_cast<double>(size) / (1 << 20), rounds);
    std::printf("client   %8.1f MiB/s  (%.3f s)\n", clientRate, bestClient);
    std::printf("curl     %8.1f MiB/s  (%.3f s)\n", curlRate, bestCurl);
    std::printf("ratio    %8.3f  (goal >= 0.9)\n", clientRate / curlRate);
    std::printf("hand-off %8.1f us per request more than curl (%zu files of 1 byte: client %.1f us, curl %.1f us "
                "each); %.1f%% of the client's time above\n",
                handOff * 1e6, tiny.size(), bestTinyClient / static_cast<double>(tiny.size()) * 1e6,
                bestTinyCurl / static_cast<double>(tiny.size()) * 1e6, handOff * count / bestClient * 100);
    std::printf("peak RSS %8.1f MiB after %d x %.1f MiB, %.1f MiB after one %.0f MiB file\n", rssSmall, count,
                static_cast<double>(size) / (1 << 20), rssLarge, static_cast<double>(largeSize) / (1 << 20));
    return 0;
}
