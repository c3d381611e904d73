// DemoService: the cpp-httplib server, its routes and its request log.
#include "tools/demo/DemoService.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <httplib.h>

#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "platform/net/ByteRange.h"
#include "tools/demo/DemoCatalogue.h"
#include "tools/demo/DemoPictures.h"

namespace demo {

namespace {

using platform::Value;

// The loopback address: only programs on this machine can connect. baseUrl() builds its address
// from the same constant.
constexpr const char* kAddress = "127.0.0.1";
constexpr const char* kJSON = "application/json; charset=utf-8";
// The last path elements accepted under /ecom_mobile/; the route answers 404 for others. Its
// pattern admits lower-case letters only, so a name with other characters would also need a wider
// pattern.
constexpr std::array<std::string_view, 14> kBeacons = {
    "bootstrap", "exit",     "playfailed", "fbuffer",     "dbuffer",     "stuck",    "playtm",
    "download",  "evideo",   "ubhomebtn",  "ublocalplay", "ubfilterstr", "ubsearch", "ubmediacategory"};

// emplace leaves a key that is already there alone, so "page=2&page=3" yields page 2.
DemoCatalogue::Query queryOf(const httplib::Request& req) {
    DemoCatalogue::Query query;
    for (const auto& [key, value] : req.params) query.emplace(key, value);  // the first value wins
    return query;
}

// For log lines only: keys and values are joined as already decoded and are not encoded again.
std::string queryText(const httplib::Request& req) {
    std::string text;
    for (const auto& [key, value] : req.params) text += (text.empty() ? "" : "&") + key + "=" + value;
    return text;
}

void answerJSON(httplib::Response& res, const Value& body, int status = 200) {
    res.status = status;
    res.set_content(platform::value::toJSON(body), kJSON);
}

// Keeps the failure in JSON with "return" set to "fail", so a client that reads the body finds the
// same field as in a successful answer.
void notFound(httplib::Response& res, std::string_view what = "no such address") {
    answerJSON(res, Value::object({{"return", "fail"}, {"error", std::string(what)}}), 404);
}

// Turns the catalogue's "nothing" into a 404; handlers can pass an optional result straight
// through.
void answer(httplib::Response& res, const std::optional<Value>& body) {
    if (body)
        answerJSON(res, *body);
    else
        notFound(res, "not in the catalogue");
}

// A whole body, or the single byte range the request asks for (206), or 416.
void answerBytes(const httplib::Request& req, httplib::Response& res, std::string bytes, const char* type) {
    // Taken before the bytes are moved into the response, since both the range and the 416 header
    // need the full length.
    const auto length = static_cast<uint64_t>(bytes.size());
    platform::ByteRange range = platform::ByteRange::fromHeader(req.get_header_value("Range"), length);
    // cpp-httplib cuts the body by req.ranges itself; hand it the range as we read it.
    auto& ranges = const_cast<httplib::Request&>(req).ranges;
    // Clears what the library parsed from the header itself. Without this it would still cut the
    // body when our own reading asks for the whole of it.
    ranges.clear();
    res.set_header("Accept-Ranges", "bytes");
    if (range.kind() == platform::ByteRange::Kind::Unsatisfiable) {
        res.status = 416;
        res.set_header("Content-Range", range.contentRange(length));
        return;
    }
    // First and last are both inclusive. No status is set here: the library answers 206 when
    // ranges holds an entry and 200 when it is empty.
    if (range.kind() == platform::ByteRange::Kind::Partial)
        ranges.emplace_back(static_cast<ssize_t>(range.first()), static_cast<ssize_t>(range.last()));
    res.set_content(std::move(bytes), type);
}

// Title and text go into the markup unescaped, so pass fixed texts as the callers here do, not
// request data.
void answerPage(httplib::Response& res, const std::string& title, const std::string& text) {
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" +
                        text + "</p></body></html>",
                    "text/html; charset=utf-8");
}

}  // namespace

// Returns the first entry with the key; nothing means the key was absent, while an empty string
// means it came without a value.
std::optional<std::string> DemoService::LoggedRequest::queryValue(std::string_view key) const {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

DemoService::DemoService() = default;

// Stopping joins the listener thread; destroying a std::thread that is still joinable would end
// the program.
DemoService::~DemoService() { stop(); }

// Port 0 stands for "not listening" and gives an empty address. start() sets the port before it
// calls this for the catalogue.
std::string DemoService::baseUrl() const {
    return port_ == 0 ? std::string() : std::string("http://") + kAddress + ":" + std::to_string(port_);
}

// server_ is set only once the port is bound and the routes exist, so the pointer doubles as the
// running flag.
bool DemoService::isRunning() const { return server_ != nullptr; }

// Binds, builds the catalogue and pictures, registers the routes and only then starts the listener
// thread. A call on a running service returns true and leaves its port as it is, even if another
// was asked for. Port 0 takes any free port.
bool DemoService::start(int port) {
    if (server_) return true;
    // Kept in a local until binding succeeds, so a failed start leaves the members untouched and
    // start() can be called again, as startForConsole() does.
    auto server = std::make_unique<httplib::Server>();
    // An idle kept-alive connection holds up stop() this long.
    server->set_keep_alive_timeout(1);
    // Sends small answers at once instead of letting the system hold them back to fill a packet.
    server->set_tcp_nodelay(true);
    // Each kept-alive connection holds a worker while it idles; the client's
    // launch opens a burst of parallel requests (the catalogue cache refresh),
    // so a pool the size of cpp-httplib's default made later requests queue.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Address reuse only: cpp-httplib's default also sets SO_REUSEPORT, which
    // would let a second server share a port that is taken.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One call returns the port or a negative number, the other a bool; both are brought to one
    // form, where a value of zero or less means failure.
    int bound = port == 0 ? server->bind_to_any_port(kAddress) : (server->bind_to_port(kAddress, port) ? port : -1);
    if (bound <= 0) {
        platform::Log::logger()->info("demo service: cannot listen on {}:{}", kAddress, port);
        return false;
    }
    // Must be set before the catalogue is built: baseUrl() reads it, and the catalogue starts its
    // addresses with that text.
    port_ = bound;
    catalogue_ = std::make_unique<DemoCatalogue>(baseUrl());
    pictures_ = std::make_unique<DemoPictures>();
    // The handlers capture references to the catalogue and the pictures, so both must exist by
    // now.
    route(*server);
    server_ = std::move(server);
    // The thread works on a plain pointer, which stays valid because stop() joins the thread
    // before it releases server_.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::Log::logger()->info("demo service: listening on {}", baseUrl());
    return true;
}

void DemoService::stop() {
    if (!server_) return;
    // The order matters: stop() makes the accept loop return, the join waits for that, and only
    // then may the server, catalogue and pictures go, since handlers refer to them. A handler that
    // sleeps for a slow segment delays the join. The request log survives and can still be read
    // afterwards.
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    catalogue_.reset();
    pictures_.reset();
    port_ = 0;
}

// Returns a copy made under the lock, because worker threads may add and drop entries at the same
// moment.
std::vector<DemoService::LoggedRequest> DemoService::requestLog() const {
    std::lock_guard lock(logMutex_);
    return {log_.begin(), log_.end()};
}

void DemoService::record(const httplib::Request& req) {
    // Built before the lock is taken to keep the locked part short; the body is cut to
    // kLogBodyLimit bytes.
    LoggedRequest entry{req.method, req.path, {req.params.begin(), req.params.end()}, req.body.substr(0, kLogBodyLimit)};
    std::lock_guard lock(logMutex_);
    loggedBodyBytes_ += entry.body.size();
    log_.push_back(std::move(entry));
    // Drops the oldest entries until both the count and the body total are within their limits.
    // loggedBodyBytes_ must equal the sum of the stored bodies, so the size is subtracted before
    // the entry is popped.
    while (log_.size() > kLogLimit || loggedBodyBytes_ > kLogBodyBytes) {
        loggedBodyBytes_ -= log_.front().body.size();
        log_.pop_front();
    }
}

// The library tries patterns in the order of registration and matches them against the whole path.
// The catch-all patterns therefore have to stay last; a route added after them would not be
// reached.
void DemoService::route(httplib::Server& server) {
    using httplib::Request;
    using httplib::Response;
    const DemoCatalogue& catalogue = *catalogue_;
    DemoPictures& pictures = *pictures_;
    // Every handler logs its request first.
    auto get = [this, &server](const char* pattern, std::function<void(const Request&, Response&)> handler) {
        // The handler is copied into the stored function because it has to outlive this call.
        // Recording first means a request already shows in the log while its answer is being
        // delayed.
        server.Get(pattern, [this, handler](const Request& req, Response& res) {
            record(req);
            handler(req, res);
        });
    };

    get("/", [&catalogue](const Request& req, Response& res) {
        if (req.get_param_value("src") == "focus")
            answerJSON(res, catalogue.focus());
        else
            notFound(res);
    });
    get("/media/", [&catalogue](const Request& req, Response& res) {
        answer(res, catalogue.mediaDetail(req.get_param_value("mid")));
    });
    get("/(list|video)/", [&catalogue](const Request& req, Response& res) { answer(res, catalogue.channelPage(queryOf(req))); });
    get("/list/tags", [&catalogue](const Request& req, Response& res) {
        // The two menu addresses differ only in the parameter that carries the channel type:
        // "type" here, "videotype" for /video/tags.
        answer(res, catalogue.channelMenu(req.get_param_value("type")));
    });
    get("/video/tags", [&catalogue](const Request& req, Response& res) {
        answer(res, catalogue.channelMenu(req.get_param_value("videotype")));
    });
    get("/search/", [&catalogue](const Request& req, Response& res) { answerJSON(res, catalogue.searchResults(queryOf(req))); });
    get("/search/tip", [&catalogue](const Request& req, Response& res) {
        // Keeps an absent key apart from an empty one, as get_param_value() alone returns an empty
        // string for both.
        answerJSON(res, catalogue.searchTips(req.has_param("key") ? std::optional(req.get_param_value("key")) : std::nullopt));
    });
    get("/rank", [&catalogue](const Request& req, Response& res) { answer(res, catalogue.rankList(queryOf(req))); });
    get("/picture/", [&catalogue](const Request& req, Response& res) { answer(res, catalogue.stills(queryOf(req))); });
    get("/vote/", [&catalogue](const Request& req, Response& res) { answer(res, catalogue.comments(queryOf(req))); });
    get("/feedback_reputation", [&catalogue](const Request&, Response& res) { answerJSON(res, catalogue.feedbackAddress()); });
    get("/plk/", [&catalogue](const Request& req, Response& res) {
        answer(res, catalogue.playUrls(req.get_param_value("hashid")));
    });
    get("/durl/", [&catalogue](const Request& req, Response& res) {
        answer(res, catalogue.downloadItem(req.get_param_value("hashid")));
    });
    get(R"(/hls/([0-9a-f]{32})/([A-Za-z0-9_.]+))", [&catalogue](const Request& req, Response& res) {
        const std::string hash = req.matches[1], name = req.matches[2];
        // Playlists are answered without any delay or fault; only segments go through the switch
        // below. An unknown playlist falls through to the 404 at the end.
        if (name.ends_with(".m3u8")) {
            if (auto text = catalogue.playlist(hash, name)) return answerBytes(req, res, *text, "application/vnd.apple.mpegurl");
        } else if (auto file = catalogue.segmentFile(hash, name)) {
            // Looked at only after the file is found, so an unknown segment name gets its 404 at
            // once instead of waiting.
            switch (catalogue.segmentFault(hash, name)) {
                case DemoCatalogue::SegmentFault::Missing: return notFound(res, "segment gone");
                case DemoCatalogue::SegmentFault::Slow:
                    // Sleeps on a worker of the pool, so each waiting segment occupies one of the
                    // 32 threads for the whole delay.
                    std::this_thread::sleep_for(std::chrono::duration<double>(DemoCatalogue::kSlowSegmentDelaySeconds));
                    break;
                case DemoCatalogue::SegmentFault::Paced:
                    std::this_thread::sleep_for(std::chrono::duration<double>(DemoCatalogue::kPacedSegmentDelaySeconds));
                    break;
                case DemoCatalogue::SegmentFault::None: break;
            }
            // A file that cannot be opened leaves the stream failed but not at its end, so the
            // check below skips the answer and the request ends in the 404.
            std::ifstream in(*file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.good() || in.eof()) return answerBytes(req, res, std::move(bytes), "video/mp2t");
        }
        notFound(res, "no such item");
    });
    get(R"(/pic/([A-Za-z0-9_.]+))", [&pictures](const Request& req, Response& res) {
        if (auto png = pictures.png(req.matches[1].str()))
            answerBytes(req, res, std::move(*png), "image/png");
        else
            notFound(res, "no such picture");
    });
    get("/update/check_ios.php", [&catalogue](const Request& req, Response& res) {
        answerJSON(res, catalogue.versionCheck(req.get_param_value("v")));
    });
    get("/ecom_mobile/([a-z]+)", [](const Request& req, Response& res) {
        const std::string name = req.matches[1];
        // The pattern lets through any lower-case word, so the name itself is checked here before
        // it is logged as a beacon.
        if (std::find(kBeacons.begin(), kBeacons.end(), name) == kBeacons.end()) return notFound(res, "no such beacon");
        platform::Log::logger()->info("demo service: beacon {} {}", name, queryText(req));
        res.set_content("ok", "text/plain");
    });
    get("/api/(regist|reset_badge)\\.php", [](const Request& req, Response& res) {
        platform::Log::logger()->info("demo service: push {} {}", req.matches[1].str(), queryText(req));
        answerJSON(res, Value::object({{"return", "succ"}}));
    });
    // The feedback page's form arrives with its own method and body.
    auto feedback = [this](const Request& req, Response& res) {
        // This handler is registered directly for GET and POST, without the get helper, and so has
        // to record the request itself.
        record(req);
        platform::Log::logger()->info("demo service: feedback {} {} {}", req.method, queryText(req), req.body);
        answerPage(res, "问题反馈", "感谢您的反馈，我们会尽快处理。");
    };
    server.Get("/api/tirn_feedback", feedback);
    server.Post("/api/tirn_feedback", feedback);
    get("/stat.ashx", [](const Request&, Response& res) { answerPage(res, "Zorvan助手", "Zorvan手机助手：发现最热门、最好玩的应用。"); });
    // Whatever is left is no address of the catalogue API.
    get(".*", [](const Request&, Response& res) { notFound(res); });
    // The get helper registers GET only; POST requests to other addresses need their own catch-all
    // to be logged and answered in JSON.
    server.Post(".*", [this](const Request& req, Response& res) {
        record(req);
        notFound(res);
    });
}

// Returns nothing when a catalogue server is already configured or no port could be had; settings
// are unchanged in both cases. Otherwise the caller owns the service and must keep it as long as
// the settings point to it.
std::unique_ptr<DemoService> DemoService::startForConsole(platform::Settings& settings, const std::filesystem::path& home,
                                                          int defaultPort) {
    if (!settings.catalogueServer.empty()) return nullptr;
    const std::filesystem::path portFile = home / kPortFileName;
    std::optional<int> kept;
    if (auto text = platform::Files::read(portFile)) {
        int port = 0;
        const char* begin = text->data();
        const char* end = begin + text->size();
        while (end > begin && (end[-1] == '\n' || end[-1] == ' ')) --end;
        // Accepts only a whole number from 1 to 65535. "8080\n" is trimmed above and gives 8080;
        // "80a" stops before the end and counts as no kept port, so defaultPort is tried.
        auto [last, ec] = std::from_chars(begin, end, port);
        if (ec == std::errc() && last == end && port > 0 && port <= 65535) kept = port;
    }
    const int wanted = kept.value_or(defaultPort);
    auto service = std::make_unique<DemoService>();
    const bool own = service->start(wanted);
    // Tries again without naming a port when the wanted one cannot be bound; own stays false and
    // selects the message at the end.
    if (!own && !service->start()) {
        std::fprintf(stderr, "kelvaro: the demo catalogue service could not start\n");
        return nullptr;
    }
    // A new home keeps the port it got; a home's own port stays its port when
    // something else holds it for a while.
    if (!kept && !platform::Files::writeAtomic(portFile, std::to_string(service->port()) + "\n"))
        platform::Log::logger()->warn("demo service: cannot keep the port in {}", portFile.string());
    const std::string base = service->baseUrl();
    // Fills only the addresses that are still empty, so a server configured by hand keeps its own.
    // catalogueServer is always among those filled, given the check at the top.
    for (std::string* address : {&settings.catalogueServer, &settings.updateServer, &settings.statServer,
                                 &settings.pushServer, &settings.feedbackServer, &settings.partnerServer})
        if (address->empty()) *address = base;
    if (own)
        std::fprintf(stderr, "kelvaro: the demo catalogue service is on %s\n", base.c_str());
    else if (kept)
        std::fprintf(stderr, "kelvaro: this home's port %d is taken; the demo catalogue service is on %s for this run\n",
                     wanted, base.c_str());
    else
        std::fprintf(stderr, "kelvaro: port %d is taken; the demo catalogue service is on %s\n", wanted, base.c_str());
    return service;
}

}  // namespace demo
