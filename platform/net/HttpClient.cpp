// HttpClient: the transfer engine (one thread driving a libcurl multi handle),
// downloads into partial files with resume, inflation, charset decoding, the
// shared bandwidth cap, and delivery of the outcome to the main loop.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/device/DeviceInfo.h"
#include "platform/device/Settings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/BandwidthLimiter.h"
#include "platform/net/ByteRange.h"
#include "platform/net/CharsetDecoder.h"
#include "platform/net/GzipInflater.h"
#include "platform/net/NetworkMonitor.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the transfer thread stays awake for the next request after the
// last running one has ended.
const int kHandOffSpinMicroseconds = 300;

std::mutex gUserAgentMutex;
std::string gUserAgent;  // empty: made from the device and the settings
std::atomic<bool> gIndicatorSwitch{false};
std::atomic<int> gRunningRequests{0};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Only http and https addresses with a host may be fetched.
bool checkFetchableAddress(const std::string& url, std::string& why) {
    CURLU* u = curl_url();
    if (!u) {
        why = "out of memory";
        return false;
    }
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address: " + url;
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https") why = "only http and https addresses are fetched: " + url;
        else if (!host || !*host) why = "the address has no host: " + url;
        else ok = true;
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}

// The address check, then the method: GET, or POST with its body.
std::optional<HttpResult> refusalOf(const HttpRequest& request) {
    HttpResult result;
    if (!checkFetchableAddress(request.url, result.errorMessage)) {
        result.error = HttpErrorKind::UnsupportedAddress;
        return result;
    }
    if (request.method != "GET" && request.method != "POST") {
        result.error = HttpErrorKind::Other;
        result.errorMessage = "cannot send a " + request.method + " request";
        return result;
    }
    // A phone with no network (airplane mode) fails every request at once.
    if (NetworkMonitor::simulatedStatus() == NetworkStatusNone) {
        result.error = HttpErrorKind::ConnectionFailure;
        result.errorMessage = HttpClient::kNotConnectedMessage;
        return result;
    }
    return std::nullopt;
}

HttpErrorKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_CONNECT_ERROR:
            return HttpErrorKind::ConnectionFailure;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::TimedOut;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpErrorKind::UnsupportedAddress;
        default:
            return HttpErrorKind::Other;
    }
}

struct SyncWaiter {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    HttpResult result;
};

// The latest progress of an asynchronous request; at most one report waits on
// the main loop at a time.
struct ProgressState {
    std::atomic<bool> pending{false};
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};
};

}  // namespace

const char* httpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return "None";
        case HttpErrorKind::ConnectionFailure: return "ConnectionFailure";
        case HttpErrorKind::TimedOut: return "TimedOut";
        case HttpErrorKind::Cancelled: return "Cancelled";
        case HttpErrorKind::HttpStatus: return "HttpStatus";
        case HttpErrorKind::UnsupportedAddress: return "UnsupportedAddress";
        case HttpErrorKind::TooLarge: return "TooLarge";
        case HttpErrorKind::DiskFull: return "DiskFull";
        case HttpErrorKind::Other: return "Other";
    }
    return "Other";
}

std::optional<std::string> HttpResult::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (Text::equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

void HttpRequestHandle::cancel() {
    if (finished_.load()) return;
    if (cancelled_.exchange(true)) return;
    if (onCancel_) onCancel_();
}

void HttpRequestHandle::deliver(const HttpResult& result) {
    if (isCancelled() || isFinished()) return;
    finished_ = true;
    auto onComplete = std::move(request_.onComplete);
    request_.onComplete = nullptr;
    request_.onProgress = nullptr;
    if (onComplete) onComplete(result);
}

void HttpRequestHandle::deliverProgress(const HttpProgress& progress) {
    if (isCancelled() || isFinished() || !request_.onProgress) return;
    request_.onProgress(progress);
}

// One request on the transfer thread, across its attempts.
struct Transfer {
    std::shared_ptr<HttpRequestHandle> handle;  // start()
    std::shared_ptr<SyncWaiter> waiter;         // fetch()
    HttpRequest syncRequest;                    // fetch()'s request
    const HttpRequest* request = nullptr;
    std::shared_ptr<ProgressState> progress = std::make_shared<ProgressState>();
    bool wantsProgress = false;
    // Taken on the thread that started the request: the transfer thread may
    // outlive main and must not read the settings while exit destroys them.
    std::string userAgent;

    double timeout = 10;
    int attempt = 0;
    HttpResult result;
    uint64_t received = 0;  // all attempts

    // The current attempt.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    SteadyClock::time_point lastActivity;
    bool bodyStarted = false;
    bool discardBody = false;
    uint64_t partialSize = 0;  // bytes of the partial file asked to be continued
    uint64_t fileSize = 0;     // bytes the partial file holds during the attempt
    FILE* file = nullptr;
    // The partial file's stdio buffer: stdio takes the size only with a buffer
    // of the caller's, so it is given one (kept across attempts).
    std::unique_ptr<char[]> fileBuffer;
    SteadyClock::time_point flushedAt;  // when the buffer last went to the file
    std::unique_ptr<GzipInflater> inflater;
    std::optional<HttpErrorKind> failure;  // set by a callback that aborted the attempt
    std::string failureMessage;
    // The bandwidth cap: bytes booked and not yet taken, and the pause.
    uint64_t credit = 0;
    bool paused = false;
    SteadyClock::time_point resumeAt;

    bool isDownload() const { return !request->destinationPath.empty(); }
    std::string temporaryPath() const {
        return request->temporaryPath.empty() ? request->destinationPath + ".temp" : request->temporaryPath;
    }
    void fail(HttpErrorKind kind, std::string message) {
        failure = kind;
        failureMessage = std::move(message);
    }
    // A write into the partial file failed (errno tells why).
    void failWrite() {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        fail(full ? HttpErrorKind::DiskFull : HttpErrorKind::Other,
             (full ? "no room left for " : "cannot write ") + temporaryPath());
    }
    void closeFile() {
        if (file) {
            if (std::fclose(file) != 0 && !failure) failWrite();
            file = nullptr;
        }
    }
};

class HttpClient::Engine {
public:
    Engine();
    ~Engine();

    void submit(std::unique_ptr<Transfer> transfer);
    void wake();

    std::atomic<double> defaultTimeout{10.0};
    std::atomic<size_t> active{0};

    // What the caller's threads share with the transfer thread.
    struct Shared {
        std::mutex mutex;
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::atomic<bool> hasIncoming{false};  // incoming is not empty
        bool stopping = false;
        CURLM* multi = nullptr;
        ~Shared() {
            if (multi) curl_multi_cleanup(multi);
        }
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();

private:
    void run();
    void startAttempt(Transfer& t);
    void stopAttempt(Transfer& t);
    // Ends the current attempt; true when the request is over (result filled).
    bool endAttempt(Transfer& t, CURLcode code);
    void complete(Transfer& t);
    void deliver(std::unique_ptr<Transfer> t);

    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static size_t onWrite(char* data, size_t size, size_t count, void* user);
    static bool beginBody(Transfer& t);
    static void reportProgress(Transfer& t);

    std::vector<std::unique_ptr<Transfer>> transfers_;  // transfer thread only
    std::thread thread_;
};

HttpClient::Engine::Engine() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared_->multi = curl_multi_init();
    curl_multi_setopt(shared_->multi, CURLMOPT_MAXCONNECTS, 16L);
    thread_ = std::thread([this] { run(); });
}

HttpClient::Engine::~Engine() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    wake();
    thread_.join();
    // Whatever is left is dropped: async requests call nothing back, waiting
    // synchronous callers learn that the client went away.
    std::vector<std::unique_ptr<Transfer>> left = std::move(shared_->incoming);
    for (auto& t : transfers_) left.push_back(std::move(t));
    for (auto& t : left) {
        if (t->easy) stopAttempt(*t);
        t->closeFile();
        if (t->handle) t->handle->cancelled_ = true;
        t->result.error = HttpErrorKind::Cancelled;
        t->result.errorMessage = "the HTTP client stopped";
        deliver(std::move(t));
    }
}

void HttpClient::Engine::wake() { curl_multi_wakeup(shared_->multi); }

void HttpClient::Engine::submit(std::unique_ptr<Transfer> transfer) {
    ++active;
    ++gRunningRequests;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->incoming.push_back(std::move(transfer));
        shared_->hasIncoming.store(true, std::memory_order_release);
    }
    wake();
}

void HttpClient::Engine::run() {
    CURLM* multi = shared_->multi;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->stopping) return;
            fresh.swap(shared_->incoming);
            shared_->hasIncoming.store(false, std::memory_order_relaxed);
        }
        for (auto& t : fresh) {
            startAttempt(*t);
            transfers_.push_back(std::move(t));
        }

        // Cancelled requests leave silently; their partial files stay.
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            Transfer& t = **it;
            if (t.handle && t.handle->isCancelled()) {
                stopAttempt(t);
                t.closeFile();
                --active;
                --gRunningRequests;
                it = transfers_.erase(it);
            } else {
                ++it;
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);

        std::vector<std::pair<Transfer*, CURLcode>> done;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (t) done.emplace_back(t, msg->data.result);
        }

        // Inactivity time-outs, and transfers paused by the bandwidth cap.
        // With the network gone, what still runs fails as in airplane mode.
        auto now = SteadyClock::now();
        bool capped = BandwidthLimiter::shared().limit() > 0;
        bool offline = NetworkMonitor::simulatedStatus() == NetworkStatusNone;
        bool unpaused = false;
        for (auto& tp : transfers_) {
            Transfer& t = *tp;
            if (!t.easy) continue;
            if (std::any_of(done.begin(), done.end(), [&](auto& d) { return d.first == &t; })) continue;
            if (offline) {
                t.failure = HttpErrorKind::ConnectionFailure;
                t.failureMessage = HttpClient::kNotConnectedMessage;
                done.emplace_back(&t, CURLE_COULDNT_CONNECT);
            } else if (t.paused) {
                if (!capped || now >= t.resumeAt) {
                    t.paused = false;
                    t.lastActivity = now;
                    unpaused = true;
                    curl_easy_pause(t.easy, CURLPAUSE_CONT);
                }
            } else if (std::chrono::duration<double>(now - t.lastActivity).count() > t.timeout) {
                done.emplace_back(&t, CURLE_OPERATION_TIMEDOUT);
            }
        }

        for (auto& [finished, code] : done) {
            Transfer* t = finished;  // a plain variable, so the lambda below may capture it
            // An empty body: learn the answer's status while the handle lives.
            if (code == CURLE_OK && !t->bodyStarted && !t->failure) beginBody(*t);
            stopAttempt(*t);
            if (!endAttempt(*t, code)) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(), [t = t](auto& p) { return p.get() == t; });
            std::unique_ptr<Transfer> owned = std::move(*it);
            transfers_.erase(it);
            deliver(std::move(owned));
        }

        // Sleep until curl has work, a caller wakes us, a pause ends or a
        // time-out falls due.
        now = SteadyClock::now();
        double wait = 1.0;
        for (auto& t : transfers_) {
            if (t->paused) wait = std::min({wait, 0.1, std::chrono::duration<double>(t->resumeAt - now).count()});
            else wait = std::min(wait, t->timeout - std::chrono::duration<double>(now - t->lastActivity).count());
        }
        if (unpaused || !done.empty()) wait = 0;
        if (!done.empty() && transfers_.empty()) {
            // A queue sends its next request as soon as the last answer's
            // callback has run: stay awake for it a moment instead of going
            // to sleep just before it comes.
            const auto until = SteadyClock::now() + std::chrono::microseconds(kHandOffSpinMicroseconds);
            while (!shared_->hasIncoming.load(std::memory_order_acquire) && SteadyClock::now() < until)
                std::this_thread::yield();
        }
        int waitMs = static_cast<int>(std::clamp(wait, 0.0, 1.0) * 1000.0) + (wait > 0 ? 1 : 0);
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
}

void HttpClient::Engine::startAttempt(Transfer& t) {
    const HttpRequest& req = *t.request;
    ++t.attempt;
    t.result.attempts = t.attempt;
    t.result.status = 0;
    t.result.headers.clear();
    t.result.body.clear();
    t.bodyStarted = false;
    t.discardBody = false;
    t.inflater.reset();
    t.failure.reset();
    t.failureMessage.clear();
    t.paused = false;
    t.credit = 0;
    t.partialSize = 0;
    t.fileSize = 0;
    t.lastActivity = SteadyClock::now();

    t.easy = curl_easy_init();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Engine::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, t.userAgent.c_str());
    if (req.method == "POST") {
        // Copied by curl. A redirect of the answer is followed with a GET, as
        // browsers do.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.data());
    }
    // Large reads when nothing is capped (fewer wake-ups per megabyte); curl's
    // default under a cap, so that a capped transfer moves in small steps.
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, BandwidthLimiter::shared().limit() > 0 ? 16384L : 256L * 1024L);

    std::vector<std::string> lines;
    for (const auto& [name, value] : req.headers) lines.push_back(name + ": " + value);
    if (t.isDownload()) {
        std::error_code ec;
        auto size = std::filesystem::file_size(t.temporaryPath(), ec);
        if (req.allowResume && !ec && size > 0) {
            t.partialSize = size;
            lines.push_back("Range: bytes=" + std::to_string(size) + "-");
        }
    } else {
        lines.push_back("Accept-Encoding: gzip");
    }
    for (const auto& line : lines) t.headerList = curl_slist_append(t.headerList, line.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_multi_add_handle(shared_->multi, e);
}

void HttpClient::Engine::stopAttempt(Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(shared_->multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headerList) {
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
}

size_t HttpClient::Engine::onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    t.lastActivity = SteadyClock::now();
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        // A new answer (after a redirect or an interim 1xx): only the last counts.
        t.result.headers.clear();
        return n;
    }
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        t.result.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                      std::string(trimmed(line.substr(colon + 1))));
    return n;
}

// The first body byte of an answer (or its end, for an empty body): decides
// where the body goes.
bool HttpClient::Engine::beginBody(Transfer& t) {
    t.bodyStarted = true;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    t.result.status = static_cast<int>(code);
    // A download is a whole resource (200) or the rest of one (206).
    const bool success = t.isDownload() ? code == 200 || code == 206 : code >= 200 && code < 300;
    auto length = t.result.header("Content-Length");
    uint64_t contentLength = 0;
    if (length) {
        std::string_view digits = trimmed(*length);
        std::from_chars(digits.data(), digits.data() + digits.size(), contentLength);
    }

    if (!t.isDownload()) {
        auto encoding = t.result.header("Content-Encoding");
        if (encoding && (Text::equalsIgnoringCase(trimmed(*encoding), "gzip") || Text::equalsIgnoringCase(trimmed(*encoding), "x-gzip") ||
                         Text::equalsIgnoringCase(trimmed(*encoding), "deflate")))
            t.inflater = std::make_unique<GzipInflater>();
        t.progress->expected = contentLength;
        return true;
    }
    if (!success) {
        // An error page never reaches the partial file.
        t.discardBody = true;
        return true;
    }
    const char* mode = "wb";
    uint64_t expected = contentLength;
    if (code == 206) {
        ByteRange::ContentRange range = ByteRange::parseContentRange(t.result.header("Content-Range").value_or(""));
        if (!range.start || *range.start != t.partialSize) {
            t.fail(HttpErrorKind::Other, "the range answer does not continue the partial file");
            return false;
        }
        if (t.partialSize > 0) mode = "ab";
        expected = range.total.value_or(t.partialSize + contentLength);
    }
    t.progress->expected = expected;
    const uint64_t cap = t.request->maxDownloadBytes;
    if (cap > 0 && expected > cap) {
        t.fail(HttpErrorKind::TooLarge, "the file is larger than " + std::to_string(cap) + " bytes");
        return false;
    }
    t.fileSize = code == 206 ? t.partialSize : 0;
    t.file = std::fopen(t.temporaryPath().c_str(), mode);
    if (!t.file) {
        t.fail(HttpErrorKind::Other, "cannot open " + t.temporaryPath());
        return false;
    }
    // Large writes: the body reaches the disk in blocks of the buffer's size.
    constexpr size_t kFileBufferSize = 256 * 1024;
    if (!t.fileBuffer) t.fileBuffer = std::make_unique_for_overwrite<char[]>(kFileBufferSize);
    std::setvbuf(t.file, t.fileBuffer.get(), _IOFBF, kFileBufferSize);
    t.flushedAt = SteadyClock::now();
    return true;
}

size_t HttpClient::Engine::onWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    auto now = SteadyClock::now();

    // The bandwidth cap: book the bytes first, take them when they are earned.
    BandwidthLimiter& limiter = BandwidthLimiter::shared();
    if (limiter.limit() > 0) {
        if (t.credit < n) {
            auto at = limiter.book(n - t.credit, now);
            t.credit = n;
            if (at > now) {
                t.paused = true;
                t.resumeAt = at;
                return CURL_WRITEFUNC_PAUSE;
            }
        }
        t.credit -= n;
    } else {
        t.credit = 0;
    }
    t.lastActivity = now;

    if (!t.bodyStarted && !beginBody(t)) return 0;
    t.received += n;
    if (t.handle) t.handle->bytesReceived_.store(t.received, std::memory_order_relaxed);

    if (t.isDownload()) {
        if (t.discardBody) {
            // an error page: nothing is written
        } else if (const uint64_t cap = t.request->maxDownloadBytes; cap > 0 && t.fileSize + n > cap) {
            t.fail(HttpErrorKind::TooLarge, "the file is larger than " + std::to_string(cap) + " bytes");
            return 0;
        } else if (std::fwrite(data, 1, n, t.file) != n) {
            t.failWrite();
            return 0;
        } else {
            t.fileSize += n;
        }
        // Bytes that trickle in still reach the partial file within a second,
        // so that a process killed meanwhile resumes from them.
        if (!t.discardBody && now - t.flushedAt >= std::chrono::seconds(1)) {
            if (std::fflush(t.file) != 0) {
                t.failWrite();
                return 0;
            }
            t.flushedAt = now;
        }
    } else if (t.inflater) {
        auto status = t.inflater->feed(std::string_view(data, n), t.result.body, t.request->maxBodyBytes);
        if (status == GzipInflater::Status::Corrupt) {
            t.fail(HttpErrorKind::Other, "the gzip body is corrupt");
            return 0;
        }
        if (status == GzipInflater::Status::TooLarge) {
            t.fail(HttpErrorKind::TooLarge, "the answer is larger than " + std::to_string(t.request->maxBodyBytes) + " bytes");
            return 0;
        }
    } else {
        if (t.result.body.size() + n > t.request->maxBodyBytes) {
            t.fail(HttpErrorKind::TooLarge, "the answer is larger than " + std::to_string(t.request->maxBodyBytes) + " bytes");
            return 0;
        }
        t.result.body.append(data, n);
    }
    reportProgress(t);
    return n;
}

void HttpClient::Engine::reportProgress(Transfer& t) {
    if (!t.wantsProgress) return;
    t.progress->received = t.received;
    if (t.progress->pending.exchange(true)) return;
    RunLoop::main().post([handle = t.handle, progress = t.progress] {
        progress->pending = false;
        handle->deliverProgress(HttpProgress{progress->received.load(), progress->expected.load()});
    });
}

bool HttpClient::Engine::endAttempt(Transfer& t, CURLcode code) {
    t.closeFile();
    if (t.failure) {
        t.result.error = *t.failure;
        t.result.errorMessage = t.failureMessage;
        if (t.failure == HttpErrorKind::TooLarge && t.isDownload()) {
            // Nothing worth resuming.
            std::error_code ec;
            std::filesystem::remove(t.temporaryPath(), ec);
        }
        return true;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        if (t.attempt <= t.request->retriesOnTimeout) {
            startAttempt(t);
            return false;
        }
        t.result.error = HttpErrorKind::TimedOut;
        t.result.errorMessage = "no answer within " + std::to_string(t.timeout) + " s, " +
                                std::to_string(t.attempt) + " attempts";
        return true;
    }
    if (code != CURLE_OK) {
        t.result.error = kindOf(code);
        t.result.errorMessage = curl_easy_strerror(code);
        return true;
    }
    complete(t);
    return true;
}

// A transfer that curl finished without error: place the file or decode the body.
void HttpClient::Engine::complete(Transfer& t) {
    const int status = t.result.status;
    const bool success = t.isDownload() ? status == 200 || status == 206 : status >= 200 && status < 300;
    auto failWith = [&](HttpErrorKind kind, std::string message) {
        t.result.error = kind;
        t.result.errorMessage = std::move(message);
    };

    if (t.isDownload()) {
        std::error_code ec;
        const std::string temp = t.temporaryPath();
        if (success) {
            std::filesystem::rename(temp, t.request->destinationPath, ec);
            if (ec) failWith(HttpErrorKind::Other, "cannot move " + temp + " into place: " + ec.message());
            return;
        }
        if (status == 416 && t.partialSize > 0) {
            // The partial file may already be whole (the last run ended before
            // its rename): the answer's total tells.
            ByteRange::ContentRange range = ByteRange::parseContentRange(t.result.header("Content-Range").value_or(""));
            if (range.total && *range.total == t.partialSize) {
                std::filesystem::rename(temp, t.request->destinationPath, ec);
                if (ec) failWith(HttpErrorKind::Other, "cannot move " + temp + " into place: " + ec.message());
                return;
            }
            // A partial file that does not fit the resource cannot be resumed.
            std::filesystem::remove(temp, ec);
        }
        failWith(HttpErrorKind::HttpStatus, "HTTP status " + std::to_string(status));
        return;
    }

    if (t.inflater && !t.inflater->finished()) {
        failWith(HttpErrorKind::Other, "the gzip body is cut short");
        return;
    }
    t.result.text = CharsetDecoder::decode(t.result.body,
                                           CharsetDecoder::charsetOf(t.result.header("Content-Type").value_or("")));
    if (!success) failWith(HttpErrorKind::HttpStatus, "HTTP status " + std::to_string(status));
}

void HttpClient::Engine::deliver(std::unique_ptr<Transfer> t) {
    --active;
    --gRunningRequests;
    t->result.bytesReceived = t->received;
    if (t->waiter) {
        std::lock_guard lock(t->waiter->mutex);
        t->waiter->result = std::move(t->result);
        t->waiter->finished = true;
        t->waiter->done.notify_all();
        return;
    }
    RunLoop::main().post([handle = t->handle, result = std::move(t->result)] { handle->deliver(result); });
}

// ---- HttpClient ----

HttpClient::HttpClient() : engine_(std::make_unique<Engine>()) {}
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared() {
    // Never destroyed: requests may still be running while the process exits.
    static HttpClient* client = new HttpClient();
    return *client;
}

std::shared_ptr<HttpRequestHandle> HttpClient::start(HttpRequest request) {
    std::shared_ptr<HttpRequestHandle> handle(new HttpRequestHandle(std::move(request)));
    if (auto refusal = refusalOf(handle->request_)) {
        RunLoop::main().post([handle, result = *refusal] { handle->deliver(result); });
        return handle;
    }
    auto t = std::make_unique<Transfer>();
    t->handle = handle;
    t->request = &handle->request_;
    t->wantsProgress = static_cast<bool>(handle->request_.onProgress);
    t->userAgent = userAgent();
    t->timeout = handle->request_.timeoutSeconds > 0 ? handle->request_.timeoutSeconds : engine_->defaultTimeout.load();
    std::weak_ptr<Engine::Shared> shared = engine_->shared_;
    handle->onCancel_ = [shared] {
        if (auto s = shared.lock()) curl_multi_wakeup(s->multi);
    };
    engine_->submit(std::move(t));
    return handle;
}

HttpResult HttpClient::fetch(HttpRequest request) {
    if (auto refusal = refusalOf(request)) return *refusal;
    auto t = std::make_unique<Transfer>();
    auto waiter = std::make_shared<SyncWaiter>();
    t->waiter = waiter;
    t->syncRequest = std::move(request);
    t->syncRequest.onComplete = nullptr;
    t->syncRequest.onProgress = nullptr;
    t->request = &t->syncRequest;
    t->userAgent = userAgent();
    t->timeout = t->syncRequest.timeoutSeconds > 0 ? t->syncRequest.timeoutSeconds : engine_->defaultTimeout.load();
    engine_->submit(std::move(t));
    std::unique_lock lock(waiter->mutex);
    waiter->done.wait(lock, [&] { return waiter->finished; });
    return std::move(waiter->result);
}

void HttpClient::setDefaultTimeout(double seconds) {
    if (seconds > 0) engine_->defaultTimeout = seconds;
}

double HttpClient::defaultTimeout() const { return engine_->defaultTimeout.load(); }

size_t HttpClient::activeRequestCount() const { return engine_->active.load(); }

void HttpClient::setMaxBandwidthPerSecond(uint64_t bytesPerSecond) {
    BandwidthLimiter::shared().setLimit(bytesPerSecond);
}

uint64_t HttpClient::maxBandwidthPerSecond() { return BandwidthLimiter::shared().limit(); }

std::string HttpClient::makeUserAgent(const std::string& appName, const std::string& version,
                                      const std::string& model, const std::string& systemName,
                                      const std::string& systemVersion, const std::string& locale) {
    return appName + " " + version + " (" + model + "; " + systemName + " " + systemVersion + "; " + locale + ")";
}

void HttpClient::setUserAgent(std::string userAgent) {
    std::lock_guard lock(gUserAgentMutex);
    gUserAgent = std::move(userAgent);
}

std::string HttpClient::userAgent() {
    {
        std::lock_guard lock(gUserAgentMutex);
        if (!gUserAgent.empty()) return gUserAgent;
    }
    const DeviceInfo device = DeviceInfo::current();
    const Settings settings = Settings::current();
    return makeUserAgent(settings.appName, settings.appVersion, device.model(), device.systemName(),
                         device.systemVersion(), device.locale());
}

void HttpClient::setShouldUpdateNetworkActivityIndicator(bool on) { gIndicatorSwitch = on; }
bool HttpClient::shouldUpdateNetworkActivityIndicator() { return gIndicatorSwitch.load(); }
bool HttpClient::isNetworkActivityIndicatorVisible() {
    return gIndicatorSwitch.load() && gRunningRequests.load() > 0;
}

bool HttpClient::isFetchableAddress(const std::string& url) {
    std::string why;
    return checkFetchableAddress(url, why);
}

}  // namespace platform
