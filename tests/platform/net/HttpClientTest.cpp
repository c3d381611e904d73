// HttpClient against the loopback origin: bodies, charsets, POST, failures
// and their kinds, time-outs with retries, downloads with resume, cancellation, the
// address rule and the shared bandwidth cap.
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkMonitor.h"
#include "tests/support/LoopbackOrigin.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using test::LoopbackOrigin;
using test::TempDir;

// Drives HttpClient through real transfers against a loopback server and checks both ends: the
// result the caller gets and the requests the server recorded. A test sets routes and faults on
// `origin`, starts a request on `client`, then runs the main loop, since completions of started
// requests are delivered there; `fetch` needs no loop. Downloads go through a temporary file in
// `dir` before they reach their final path. The user agent, bandwidth cap, indicator switch,
// settings and simulated network status belong to the process, not to a client, so a test that
// changes one has to think of the tests after it.
std::string randomBytes(size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // The standard fixes this generator's sequence, so one seed gives the same bytes on each run
    // and a failure can be repeated; different seeds keep two files from being taken for each
    // other.
    for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened reads
// as an empty string, so tests that care whether it is there check that separately.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own server, directory and client. Members are destroyed in reverse order of
// declaration, so the client goes first, while the server and the directory its requests may use
// still exist; keep `client` last.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        ManualClock::installNew();
    }
    void TearDown() override {
        // The cap is static, so without this the value set by the bandwidth test would slow the
        // transfers of whichever test runs next.
        HttpClient::setMaxBandwidthPerSecond(0);
        Clock::install(nullptr);
    }

    // Starts the request and runs the main loop until its completion arrives.
    HttpResult get(HttpRequest request, double waitSeconds = 5) {
        // Empty means no answer yet, which a default HttpResult could not tell apart from an
        // answer that has arrived.
        std::optional<HttpResult> result;
        // Replaces any completion the caller had set; other callbacks, such as onProgress, stay.
        // The request came by value, so the caller's copy is unchanged and can be sent again.
        request.onComplete = [&](const HttpResult& r) { result = r; };
        auto handle = client.start(std::move(request));
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, waitSeconds));
        // After a wait that ran out, the expectation above has already failed the test; the
        // default result lets the caller's checks carry on instead of reading an empty optional.
        return result.value_or(HttpResult{});
    }

    // Builds a download whose temporary file is the final name plus ".temp". Asking twice for one
    // name gives the same two paths, which is how a later attempt finds the partial file an
    // earlier one left.
    HttpRequest download(const std::string& path, const std::string& name) {
        HttpRequest r;
        r.url = origin.url(path);
        r.destinationPath = (dir.path() / name).string();
        r.temporaryPath = (dir.path() / (name + ".temp")).string();
        r.timeoutSeconds = 2;
        return r;
    }

    LoopbackOrigin origin;
    TempDir dir;
    HttpClient client;
};

TEST_F(HttpClientTest, JsonOverGzipIsInflatedAndSentWithTheClientsHeaders) {
    const std::string json = R"({"return":"succ","data":[{"title":"中文"}]})";
    origin.serveJSON("/list/", json, /*gzip=*/true);
    HttpClient::setUserAgent(HttpClient::makeUserAgent("kelvaro", "1.1.3.2", "Phone", "PhoneOS", "4.3", "zh_CN"));

    HttpResult r = get({.url = origin.url("/list/?cli=iphone&page=2"), .timeoutSeconds = 20});

    EXPECT_TRUE(r.ok()) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    // The lookup is in lower case on purpose: header names do not depend on case.
    EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
    // Equality with the uncompressed JSON shows that the client undid the gzip coding before it
    // decoded the text.
    EXPECT_EQ(r.text, json);
    auto seen = origin.requestsFor("/list/");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].queryValue("page"), "2");
    EXPECT_EQ(seen[0].header("Accept-Encoding"), "gzip");
    EXPECT_EQ(seen[0].header("User-Agent"), "kelvaro 1.1.3.2 (Phone; PhoneOS 4.3; zh_CN)");
    // Without a set agent, the device and the app's settings make it.
    HttpClient::setUserAgent("");
    DeviceInfo device = DeviceInfo::current();
    EXPECT_EQ(HttpClient::userAgent(),
              HttpClient::makeUserAgent(Settings::current().appName, Settings::current().appVersion, device.model(),
                                        device.systemName(), device.systemVersion(), device.locale()));
}

// Each read of the host's interfaces for a named interface that has no
// hardware address leaves one warning in the log.
TEST_F(HttpClientTest, TheAgentReadsTheHostOnceUntilTheNetworkOrTheDeviceChanges) {
    // Host reads cannot be seen directly, so the test counts their warnings. The sink holds the
    // last 1000 lines, and a count drawn from it would fall short if more than that were logged in
    // between.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
    Log::logger()->sinks().push_back(sink);
    auto hostReads = [&] {
        const auto lines = sink->last_formatted();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("no-such-interface0") != std::string::npos; });
    };
    Settings settings;
    settings.macInterface = "no-such-interface0";
    Settings::setCurrent(settings);
    // With an agent set explicitly, nothing would have to be read from the device; clearing it
    // makes userAgent() build the string itself.
    HttpClient::setUserAgent("");
    // Kept so that the switch below goes to a different status whatever the host reports; setting
    // the same one again would be no change.
    const NetworkStatus status = NetworkMonitor::simulatedStatus();

    for (int i = 0; i < 50; ++i) HttpClient::userAgent();
    // Fifty calls and one read: the first call builds the agent and the other forty-nine reuse it.
    EXPECT_EQ(hostReads(), 1);
    NetworkMonitor::setSimulatedStatus(status == NetworkStatusWiFi ? NetworkStatusCellular : NetworkStatusWiFi);
    for (int i = 0; i < 50; ++i) HttpClient::userAgent();
    EXPECT_EQ(hostReads(), 2);
    // Changing the device's version in the settings must also drop the kept agent. The new text
    // shows the override was taken up, and the third read shows the string was built again.
    settings.systemVersion = "5.1";
    Settings::setCurrent(settings);
    EXPECT_NE(HttpClient::userAgent().find("PhoneOS 5.1;"), std::string::npos);
    EXPECT_EQ(hostReads(), 3);

    // The logger, status and settings outlive the test and TearDown does not restore them, so it
    // is done here. The sink in particular would go on collecting the lines of later tests.
    auto& sinks = Log::logger()->sinks();
    sinks.erase(std::find(sinks.begin(), sinks.end(), sink));
    NetworkMonitor::resetSimulatedStatus();
    Settings::setCurrent(Settings{});
    DeviceInfo::hostChanged();
}

// Separates the raw body, which is kept as received, from `text`, which is empty when the bytes do
// not fit the charset or the charset is unknown. Neither case makes the request itself fail.
TEST_F(HttpClientTest, BodyTextIsDecodedFromTheNamedCharset) {
    struct Case {
        const char* contentType;
        std::string body;
        std::optional<std::string> text;
    };
    // Without a charset the bytes are taken as UTF-8. In the GB18030 row the four bytes stand for
    // U+0080, which is C2 80 in UTF-8; in the Latin-1 row E9 becomes C3 A9. The lone D6 is the
    // first half of a two-byte GBK character, so it has no text.
    const Case cases[] = {
        {"text/plain", "plain \xE4\xB8\xAD", std::string("plain \xE4\xB8\xAD")},
        {"text/html; charset=GBK", "\xD6\xD0\xCE\xC4", std::string("中文")},
        {"text/html; charset=\"gb2312\"", "\xD6\xD0\xCE\xC4", std::string("中文")},
        {"application/json;charset=GB18030", "\x81\x30\x81\x30", std::string("\xC2\x80")},
        {"text/plain; charset=iso-8859-1", "caf\xE9", std::string("caf\xC3\xA9")},
        {"text/plain", "bad \xFF utf-8", std::nullopt},
        {"text/plain; charset=gbk", "\xD6", std::nullopt},
        {"text/plain; charset=no-such-charset", "abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType + std::string(" / ") + c.body);
        origin.serve("/t", c.body, c.contentType);
        HttpResult r = get({.url = origin.url("/t")});
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(HttpClientTest, FailuresAreReportedByKind) {
    origin.serve("/big", std::string(5000, 'x'));
    origin.serve("/missing-page", "<html>gone</html>", "text/html", 404);
    origin.setFault("/drop", {.dropConnection = true});
    // One MiB of a single letter packs into roughly a kilobyte, far below the 64 KiB limit used
    // for it. It is refused only if the limit counts inflated bytes rather than those on the wire.
    origin.route("/bomb", {.body = std::string(1 << 20, 'a'), .gzip = true});
    // A server started and stopped again yields an address with a port on which nothing listens
    // any more, so connecting to it fails.
    LoopbackOrigin closed;
    const std::string closedURL = closed.url("/x");
    closed.stop();

    struct Case {
        std::string url;
        size_t maxBody;
        HttpErrorKind kind;
        int status;
    };
    // The status shows how far each request got: a body over the limit still reports the 200 that
    // came ahead of it, while a dropped or refused connection has no answer and reports 0. The 404
    // page is well under its limit, so the status decides its kind.
    const Case cases[] = {
        {origin.url("/missing-page"), 1000, HttpErrorKind::HttpStatus, 404},
        {origin.url("/big"), 1000, HttpErrorKind::TooLarge, 200},
        {origin.url("/bomb"), 64 * 1024, HttpErrorKind::TooLarge, 200},
        {origin.url("/drop"), 1000, HttpErrorKind::ConnectionFailure, 0},
        {closedURL, 1000, HttpErrorKind::ConnectionFailure, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpResult r = get({.url = c.url, .timeoutSeconds = 2, .maxBodyBytes = c.maxBody});
        EXPECT_EQ(r.error, c.kind) << httpErrorKindName(r.error) << " " << r.errorMessage;
        EXPECT_EQ(r.status, c.status);
    }
    // An error status keeps its answer for callers that read every answer.
    HttpResult r = get({.url = origin.url("/missing-page")});
    EXPECT_EQ(r.text, "<html>gone</html>");
}

// With no network (airplane mode) every request fails at once, asynchronous,
// synchronous and downloads alike, and reaches no server; with the network
// back they go out again; one under way when the network goes fails as well.
TEST_F(HttpClientTest, WithNoNetworkEveryRequestFailsAtOnceUntilItIsBack) {
    origin.serve("/list/", "ok");
    origin.serve("/seg.ts", "segment");
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    // A destructor restores the status because a failing ASSERT returns from the test early and
    // would skip a plain call at the end.
    struct Restore {
        ~Restore() { NetworkMonitor::resetSimulatedStatus(); }
    } restore;

    // The steady clock measures real time; the fixture has put a manual clock in place of the
    // platform's own.
    auto started = std::chrono::steady_clock::now();
    HttpResult r = get({.url = origin.url("/list/")});
    EXPECT_EQ(r.error, HttpErrorKind::ConnectionFailure) << httpErrorKindName(r.error);
    EXPECT_EQ(r.errorMessage, HttpClient::kNotConnectedMessage);
    EXPECT_EQ(r.status, 0);
    HttpResult posted = client.fetch({.url = origin.url("/list/"), .method = "POST", .body = "a=1"});
    EXPECT_EQ(posted.error, HttpErrorKind::ConnectionFailure);
    HttpResult fetched = get(download("/seg.ts", "seg.ts"));
    EXPECT_EQ(fetched.error, HttpErrorKind::ConnectionFailure);
    // The three failures together must take less than a second, which is under the two-second
    // time-out of the download alone, so none of them can have waited for a time-out.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 1.0);
    EXPECT_TRUE(origin.requestsFor("/list/").empty());
    EXPECT_TRUE(origin.requestsFor("/seg.ts").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "seg.ts"));

    NetworkMonitor::setSimulatedStatus(NetworkStatusCellular);
    EXPECT_EQ(get({.url = origin.url("/list/")}).text, "ok");
    EXPECT_TRUE(get(download("/seg.ts", "seg.ts")).ok());
    EXPECT_EQ(readAll(dir.path() / "seg.ts"), "segment");

    // A request under way when the network goes fails too, without waiting
    // for its answer.
    origin.serve("/slow", "late");
    origin.setFault("/slow", {.delaySeconds = 2.5});
    std::optional<HttpResult> late;
    auto handle = client.start({.url = origin.url("/slow"), .timeoutSeconds = 10,
                                .onComplete = [&](const HttpResult& result) { late = result; }});
    // Waits up to 3 s (300 steps of 10 ms) for the server to have the request. Cutting the network
    // sooner might refuse it at the start, which is the case already tested above.
    for (int i = 0; i < 300 && origin.requestsFor("/slow").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(origin.requestsFor("/slow").size(), 1u);
    const auto cut = std::chrono::steady_clock::now();
    NetworkMonitor::setSimulatedStatus(NetworkStatusNone);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return late.has_value(); }, 3));
    // The answer is due 2.5 s after the request reached the server, so ending within 1.5 s of the
    // cut shows that the client gave up on it rather than waiting.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count(), 1.5);
    EXPECT_EQ(late->error, HttpErrorKind::ConnectionFailure)
        << httpErrorKindName(late->error) << " " << late->status;
    EXPECT_EQ(late->errorMessage, HttpClient::kNotConnectedMessage);
}

// Two retries make three attempts of 0.2 s each, hence the lower bound of 0.6 s. Sitting out the
// server's delay on each attempt would take 3 x 0.6 = 1.8 s, which the upper bound of 1.5 s rules
// out.
TEST_F(HttpClientTest, TimeOutIsReportedAfterTheSetRetries) {
    origin.serve("/slow", "late");
    origin.setFault("/slow", {.delaySeconds = 0.6});

    auto started = std::chrono::steady_clock::now();
    HttpResult r = get({.url = origin.url("/slow"), .timeoutSeconds = 0.2, .retriesOnTimeout = 2});
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ(r.error, HttpErrorKind::TimedOut);
    EXPECT_EQ(r.attempts, 3);
    EXPECT_EQ(origin.requestsFor("/slow").size(), 3u);
    EXPECT_GE(elapsed, 0.6);
    EXPECT_LT(elapsed, 1.5);
}

TEST_F(HttpClientTest, SynchronousFetchFollowsTheSameRules) {
    origin.serveJSON("/item", R"({"return":"succ"})", true);
    origin.serve("/slow", "late");
    origin.setFault("/slow", {.delaySeconds = 0.5});

    // On the main thread, with nothing running the main loop.
    HttpResult ok = client.fetch({.url = origin.url("/item")});
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.text, R"({"return":"succ"})");

    HttpResult fromWorker;
    // The main thread is blocked in join() meanwhile, so the fetch, its time-out and its retry
    // must all work without the main loop. One retry gives two attempts.
    std::thread([&] { fromWorker = client.fetch({.url = origin.url("/slow"), .timeoutSeconds = 0.15, .retriesOnTimeout = 1}); })
        .join();
    EXPECT_EQ(fromWorker.error, HttpErrorKind::TimedOut);
    EXPECT_EQ(fromWorker.attempts, 2);

    EXPECT_EQ(client.fetch({.url = "file:///etc/passwd"}).error, HttpErrorKind::UnsupportedAddress);
}

TEST_F(HttpClientTest, PostSendsItsBodyAndHeadersAndOtherMethodsAreRefused) {
    origin.serve("/api/form", "thanks", "text/html");
    // Already percent-encoded by the caller; the server must receive exactly these bytes, not a
    // second encoding of them.
    const std::string body = "content=%E5%A5%BD&contact=a%40b.test";
    HttpResult r = get({.url = origin.url("/api/form?ver=1"), .method = "POST", .body = body,
                        .headers = {{"Content-Type", "application/x-www-form-urlencoded"}}});
    EXPECT_TRUE(r.ok()) << r.errorMessage;
    EXPECT_EQ(r.text, "thanks");
    auto seen = origin.requestsFor("/api/form");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].rawQuery, "ver=1");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");

    // An empty POST is still a POST; a plain request stays a GET.
    EXPECT_TRUE(client.fetch({.url = origin.url("/api/form"), .method = "POST"}).ok());
    EXPECT_TRUE(client.fetch({.url = origin.url("/api/form")}).ok());
    seen = origin.requestsFor("/api/form");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[2].method, "GET");

    // Method names are matched exactly: lower-case "post" is refused, and an empty name is not
    // taken as GET.
    for (const char* method : {"PUT", "DELETE", "post", ""}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(get({.url = origin.url("/api/form"), .method = method}).error, HttpErrorKind::Other);
    }
    // Still the three requests from above, so the refused methods were stopped before anything was
    // sent.
    EXPECT_EQ(origin.requestsFor("/api/form").size(), 3u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // The file exists and holds a known word, so a client that did open it would show that word in
    // its result instead of just failing.
    TempDir secret;
    auto file = secret.write("secret.txt", "private");
    origin.route("/jump", {.status = 302, .headers = {{"Location", "file://" + file.string()}}});

    // Covers a scheme in capitals, other schemes, a path with no scheme, an empty address and one
    // with no host.
    const std::string refused[] = {"file://" + file.string(), "FILE://" + file.string(), "ftp://127.0.0.1/x",
                                   "gopher://127.0.0.1/", "/relative/path", "", "http://"};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        // `starting` is true just while start() runs, and the completion copies it. A true copy
        // would mean the callback ran inside start(), before the caller had its handle; even an
        // immediate refusal has to go through the main loop. get() could not show the difference.
        bool calledInline = false;
        bool starting = true;
        std::optional<HttpResult> result;
        client.start({.url = url, .onComplete = [&](const HttpResult& r) {
                          calledInline = starting;
                          result = r;
                      }});
        starting = false;
        RunLoop::main().runUntil([&] { return result.has_value(); }, 2);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(calledInline);
        EXPECT_EQ(result->error, HttpErrorKind::UnsupportedAddress);
    }
    // Nor by a redirect the server supplies.
    HttpResult r = get({.url = origin.url("/jump")});
    EXPECT_EQ(r.error, HttpErrorKind::UnsupportedAddress);
    EXPECT_EQ(r.text, std::nullopt);
    EXPECT_EQ(r.body.find("private"), std::string::npos);
}

TEST_F(HttpClientTest, CancelledRequestCallsNothingBack) {
    origin.serve("/slow", "late");
    origin.setFault("/slow", {.delaySeconds = 0.3});
    int calls = 0;
    auto handle = client.start({.url = origin.url("/slow"),
                                .onComplete = [&](const HttpResult&) { ++calls; },
                                .onProgress = [&](const HttpProgress&) { ++calls; }});
    handle->cancel();
    // Runs past the server's 0.3 s delay, so an answer that was going to be delivered would have
    // turned up by now.
    RunLoop::main().runFor(0.6);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(handle->isCancelled());
    EXPECT_EQ(client.activeRequestCount(), 0u);

    // Cancelled after the answer arrived but before the main loop delivered it.
    origin.serve("/fast", "now");
    auto late = client.start({.url = origin.url("/fast"), .onComplete = [&](const HttpResult&) { ++calls; }});
    // Waits up to 1 s for the transfer to end but does not run the main loop, so the completion
    // stays queued. The cancel that follows must therefore take effect at delivery, not just on
    // the connection.
    for (int i = 0; i < 200 && client.activeRequestCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    late->cancel();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CutDownloadResumesByRangeToAnIdenticalFile) {
    const std::string content = randomBytes(200000);
    auto source = dir.write("origin/s1.ts", content);
    origin.serveFile("/v/s1.ts", source, "video/mp2t");
    // The fault applies once: the first transfer breaks after 70000 bytes and the second is served
    // normally.
    origin.setFault("/v/s1.ts", {.cutAfterBytes = 70000, .times = 1});
    HttpRequest request = download("/v/s1.ts", "s1.ts");

    HttpResult first = get(request);
    EXPECT_EQ(first.error, HttpErrorKind::ConnectionFailure);
    EXPECT_FALSE(std::filesystem::exists(request.destinationPath));
    // The bytes that arrived are kept in the temporary file, and its size becomes the offset of
    // the next attempt.
    EXPECT_EQ(std::filesystem::file_size(request.temporaryPath), 70000u);

    uint64_t lastProgress = 0;
    request.onProgress = [&](const HttpProgress& p) {
        EXPECT_GE(p.bytesReceived, lastProgress);
        // Progress is given against the whole file of 200000 bytes, not against the 130000 still
        // to come.
        EXPECT_EQ(p.expectedBytes, content.size());
        lastProgress = p.bytesReceived;
    };
    HttpResult second = get(request);
    EXPECT_TRUE(second.ok()) << second.errorMessage;
    EXPECT_EQ(second.status, 206);
    // The result, unlike the expected size in the progress, counts this transfer alone: 200000 -
    // 70000 = 130000 bytes.
    EXPECT_EQ(second.bytesReceived, content.size() - 70000);
    EXPECT_EQ(readAll(request.destinationPath), content);
    EXPECT_FALSE(std::filesystem::exists(request.temporaryPath));
    auto seen = origin.requestsFor("/v/s1.ts");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header("Range"), std::nullopt);
    // Bytes 0 to 69999 are on disk, so the range starts at 70000 and is left open at the end.
    EXPECT_EQ(seen[1].header("Range"), "bytes=70000-");
}

// The process's write system calls so far (sends on sockets are not among them).
uint64_t writeCallsOfProcess() {
    // The file holds lines of a name and a number, read in pairs until the wanted counter turns
    // up. The count covers every thread of the process, so a caller compares two readings; 0 comes
    // back if the counter is not found.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return 0;
}

TEST_F(HttpClientTest, DownloadReachesTheDiskInLargeWrites) {
    const std::string content = randomBytes(16 << 20, 5);
    origin.serveFile("/v/big.ts", dir.write("origin/big.ts", content), "video/mp2t");
    HttpRequest request = download("/v/big.ts", "big.ts");
    // Read after the server's copy of the file has been written, so those writes stay out of the
    // difference.
    const uint64_t before = writeCallsOfProcess();
    HttpResult r = get(request, 30);
    const uint64_t writes = writeCallsOfProcess() - before;
    ASSERT_TRUE(r.ok()) << r.errorMessage;
    EXPECT_EQ(readAll(request.destinationPath), content);
    // 16 MiB in blocks of at least 64 KiB (stdio's default would be 4 KiB).
    EXPECT_LE(writes, 256u);
}

TEST_F(HttpClientTest, DownloadAnswersDecideWhatReachesTheFinalPath) {
    const std::string content = randomBytes(50000, 3);
    auto source = dir.write("origin/seg.ts", content);
    // One server answer together with what must be on disk before and after it. `kind` is checked
    // just for rows that place no file, and a cap of 0 sets no limit.
    struct Case {
        const char* name;
        LoopbackOrigin::Route route;
        std::optional<std::string> partial;  // left by an earlier run
        bool placed;
        std::optional<std::string> partialAfter;
        uint64_t cap = 0;  // maxDownloadBytes
        HttpErrorKind kind = HttpErrorKind::HttpStatus;
    };
    const std::string half = content.substr(0, 20000);
    // The cap is for the whole file, not the part still to come: in "capped-resume" 20000 bytes
    // are held and the other 30000 would fit under 40000, yet the total of 50000 does not.
    // "at-the-cap" shows that a file of exactly the cap passes. Dropping the partial file in
    // "too-long" lets the next attempt start afresh, while a 404 or 204 says nothing against the
    // bytes held and leaves them.
    const Case cases[] = {
        // A server that ignores Range: the 200 body rewrites, never appends.
        {"ignores-range", {.file = source, .honourRange = false}, half, true, std::nullopt},
        // The partial file is already whole: the 416 proves it.
        {"already-whole", {.file = source}, content, true, std::nullopt},
        // A partial file longer than the resource cannot be resumed: dropped.
        {"too-long", {.file = source}, content + "junk", false, std::nullopt},
        // An error page is neither placed nor written into the partial file.
        {"not-found", {.status = 404, .body = "<html>404</html>"}, half, false, half},
        {"not-found-fresh", {.status = 404, .body = "<html>404</html>"}, std::nullopt, false, std::nullopt},
        {"server-error", {.status = 500, .body = "oops"}, std::nullopt, false, std::nullopt},
        // Only a 200 or 206 is a download: a 204 places no empty file and
        // keeps the partial one, another 2xx places nothing either.
        {"no-content", {.status = 204}, half, false, half},
        {"no-content-fresh", {.status = 204}, std::nullopt, false, std::nullopt},
        {"non-authoritative", {.status = 203, .file = source}, std::nullopt, false, std::nullopt},
        // A file beyond the cap is refused, from its announced size, and
        // nothing of it is kept.
        {"capped", {.file = source}, std::nullopt, false, std::nullopt, 40000, HttpErrorKind::TooLarge},
        {"capped-resume", {.file = source}, half, false, std::nullopt, 40000, HttpErrorKind::TooLarge},
        {"at-the-cap", {.file = source}, half, true, std::nullopt, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/v/") + c.name;
        origin.route(path, c.route);
        HttpRequest request = download(path, c.name);
        request.maxDownloadBytes = c.cap;
        // The name must match the temporary path that download() builds, or the client would find
        // nothing to resume.
        if (c.partial) dir.write(std::string(c.name) + ".temp", *c.partial);

        HttpResult r = get(request);
        EXPECT_EQ(r.ok(), c.placed) << r.errorMessage;
        EXPECT_EQ(std::filesystem::exists(request.destinationPath), c.placed);
        if (c.placed) {
            EXPECT_EQ(readAll(request.destinationPath), content);
        } else {
            EXPECT_EQ(r.error, c.kind) << httpErrorKindName(r.error);
        }
        EXPECT_EQ(std::filesystem::exists(request.temporaryPath), c.partialAfter.has_value());
        if (c.partialAfter) {
            EXPECT_EQ(readAll(request.temporaryPath), *c.partialAfter);
        }
    }
}

TEST_F(HttpClientTest, ADownloadWithNoRoomOnItsFileSystemFailsAsDiskFull) {
    // The partial file leads to /dev/full, whose every write finds no room.
    origin.serve("/v/seg.ts", randomBytes(50000), "video/mp2t");
    HttpRequest request = download("/v/seg.ts", "seg.ts");
    // Opening the link succeeds and the writes through it fail for lack of space, so the error
    // comes up in the middle of the transfer without filling a real disk.
    std::filesystem::create_symlink("/dev/full", request.temporaryPath);
    HttpResult r = get(request);
    EXPECT_EQ(r.error, HttpErrorKind::DiskFull) << httpErrorKindName(r.error) << " " << r.errorMessage;
    EXPECT_FALSE(std::filesystem::exists(request.destinationPath));
}

TEST_F(HttpClientTest, NetworkActivityIndicatorFollowsRunningRequestsWhenSwitchedOn) {
    origin.serve("/slow", "late");
    origin.setFault("/slow", {.delaySeconds = 0.3});
    HttpClient::setShouldUpdateNetworkActivityIndicator(true);
    bool done = false;
    client.start({.url = origin.url("/slow"), .onComplete = [&](const HttpResult&) { done = true; }});
    // Visible as soon as start() returns, before the main loop has run.
    EXPECT_TRUE(HttpClient::isNetworkActivityIndicatorVisible());
    // Switching it off hides the indicator though the request is still running, and switching it
    // on again must not lose count of that request: it has to go out when the request ends.
    HttpClient::setShouldUpdateNetworkActivityIndicator(false);
    EXPECT_FALSE(HttpClient::isNetworkActivityIndicatorVisible());
    HttpClient::setShouldUpdateNetworkActivityIndicator(true);
    RunLoop::main().runUntil([&] { return done; }, 3);
    EXPECT_FALSE(HttpClient::isNetworkActivityIndicatorVisible());
    HttpClient::setShouldUpdateNetworkActivityIndicator(false);
}

// Two downloads at once share one process-wide cap.
TEST_F(HttpClientTest, BandwidthCapHoldsWithinTenPercentAcrossTransfers) {
    const uint64_t cap = 200000;
    const size_t each = 300000;  // 2 x 300 kB at 200 kB/s: 3 s
    // Different seeds give the two files different contents of equal length.
    origin.serveFile("/a", dir.write("origin/a", randomBytes(each, 1)));
    origin.serveFile("/b", dir.write("origin/b", randomBytes(each, 2)));
    HttpClient::setMaxBandwidthPerSecond(cap);

    int done = 0;
    auto started = std::chrono::steady_clock::now();
    for (const char* name : {"a", "b"}) {
        HttpRequest r = download(std::string("/") + name, name);
        r.onComplete = [&](const HttpResult& result) {
            EXPECT_TRUE(result.ok()) << result.errorMessage;
            ++done;
        };
        // The returned handle is dropped here, and the transfer must still run to its end: letting
        // go of a handle is not a cancel.
        client.start(std::move(r));
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done == 2; }, 10));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Both files together make 600000 bytes, so the ten per cent allowed means about 2.7 to 3.3 s.
    // With a cap for each transfer they would finish in about 1.5 s, at twice the rate.
    double rate = 2.0 * each / elapsed;
    EXPECT_NEAR(rate, double(cap), 0.1 * cap) << "elapsed " << elapsed << " s";
}

}  // namespace
}  // namespace platform
