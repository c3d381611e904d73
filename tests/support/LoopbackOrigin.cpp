// LoopbackOrigin: the scripted test origin on cpp-httplib.
#include "tests/support/LoopbackOrigin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/foundation/Text.h"
#include "platform/net/ByteRange.h"

namespace platform::test {

namespace {

// Answers HTTP requests from scripted tables on the server's threads while tests change those
// tables and read the log from their own. handle() logs a request and copies its route and fault
// under the mutex, then works on the copies, so delays and slow bodies do not block scripting
// calls. Faults that replace the answer come first, then the route's body is prepared, a byte
// range picks a window of it, and a content provider sends that window. The constructor returns
// once the server runs or has failed to bind, and stop() ends the accept loop and joins its
// thread.
std::string gzipped(const std::string& data) {
    z_stream z{};
    // Window bits of 15 are the largest window; adding 16 makes zlib write a gzip header and
    // trailer instead of its own.
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that one deflate() call with Z_FINISH can take all the input;
    // the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Holds the whole file in memory, so handle() uses it only for gzip routes. A file that cannot be
// opened reads as empty.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Closes the connection a request came on, before any answer: the socket is
// the one whose two ends carry the request's ports.
void dropConnection(int localPort, int remotePort) {
    // Skips the standard streams. Numbers that are closed or not IPv4 sockets fail the checks
    // below and are passed over.
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0 || local.sin_family != AF_INET) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        // The client under test may live in this same process, and its end of the connection has
        // the two ports the other way round, so both must match in this order.
        if (ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == remotePort) {
            // Only shuts the connection down: the descriptor still belongs to the server, and
            // closing it here would free its number for reuse before the server closes it.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

std::optional<std::string> LoopbackOrigin::Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (Text::equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

std::optional<std::string> LoopbackOrigin::Request::queryValue(std::string_view key) const {
    // If a key is repeated, which of its values is found is not specified; read `query` itself for
    // all of them.
    auto it = query.find(std::string(key));
    if (it == query.end()) return std::nullopt;
    return it->second;
}

LoopbackOrigin::LoopbackOrigin() : server_(std::make_unique<httplib::Server>()) {
    // High enough that a test's connection is not ended by its number of requests, which would
    // change remotePort.
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(1);  // bounds how long stop() waits for idle connections
    server_->set_tcp_nodelay(true);
    // The pattern matches every path, so requests nobody scripted are also logged and get a 404
    // from handle().
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    int port = server_->bind_to_any_port("127.0.0.1");
    // Leaves port_ at 0 and starts no thread; stop() still works, as it joins only a joinable
    // thread.
    if (port <= 0) {
        ADD_FAILURE() << "the loopback origin cannot listen";
        return;
    }
    port_ = port;
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackOrigin::~LoopbackOrigin() { stop(); }

// May be called more than once: after the first join the thread is no longer joinable, so the
// destructor's call does no harm.
void LoopbackOrigin::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackOrigin::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string LoopbackOrigin::url(std::string_view pathAndQuery) const { return baseURL() + std::string(pathAndQuery); }

void LoopbackOrigin::route(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    // Replaces the path's earlier route as a whole; nothing of the old one, such as its extra
    // headers, carries over.
    routes_[path] = std::move(route);
}

void LoopbackOrigin::serve(const std::string& path, std::string body, std::string contentType, int status) {
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.status = status;
    route(path, std::move(r));
}

void LoopbackOrigin::serveJSON(const std::string& path, std::string json, bool gzip) {
    Route r;
    r.body = std::move(json);
    r.contentType = "application/json; charset=utf-8";
    r.gzip = gzip;
    route(path, std::move(r));
}

void LoopbackOrigin::serveFile(const std::string& path, const std::filesystem::path& file, std::string contentType) {
    Route r;
    r.file = file;
    r.contentType = std::move(contentType);
    route(path, std::move(r));
}

void LoopbackOrigin::setFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_[path] = fault;
}

void LoopbackOrigin::clearFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    faults_.erase(path);
}

std::vector<LoopbackOrigin::Request> LoopbackOrigin::requests() const {
    // The log is returned as a copy, so a test can walk through it while server threads add to it.
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<LoopbackOrigin::Request> LoopbackOrigin::requestsFor(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& r : log_)
        if (r.path == path) out.push_back(r);
    return out;
}

void LoopbackOrigin::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// The order of the checks decides how faults combine: a delay comes before anything else, a
// dropped connection wins over a status, and both win over the route. A fault therefore also works
// on a path without a route; with a delay alone that path gives a late 404.
void LoopbackOrigin::handle(const httplib::Request& req, httplib::Response& res) {
    // Ranges are answered here; cpp-httplib must not cut the body again.
    const_cast<httplib::Request&>(req).ranges.clear();

    Request logged;
    logged.method = req.method;
    logged.path = req.path;
    size_t q = req.target.find('?');
    if (q != std::string::npos) logged.rawQuery = req.target.substr(q + 1);
    for (const auto& [k, v] : req.params) logged.query.emplace(k, v);
    for (const auto& [k, v] : req.headers) logged.headers.emplace_back(k, v);
    logged.remotePort = req.remote_port;
    logged.body = req.body;

    std::optional<Route> route;
    std::optional<Fault> fault;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(logged));
        if (auto it = routes_.find(req.path); it != routes_.end()) route = it->second;
        if (auto it = faults_.find(req.path); it != faults_.end()) {
            // Copied before counting down, since erase() ends the entry. With times = 2 the first
            // request leaves 1 and the second removes the fault yet still gets it; 0 or a negative
            // count stays until cleared.
            fault = it->second;
            if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
        }
    }

    if (fault && fault->delaySeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(fault->delaySeconds));
    if (fault && fault->dropConnection) {
        dropConnection(req.local_port, req.remote_port);
        return;
    }
    if (fault && fault->status != 0) {
        res.status = fault->status;
        return;
    }
    if (!route) {
        res.status = 404;
        return;
    }

    // The body: text, a compressed copy, or a file read as it is sent (so that
    // large files cost no memory here).
    std::shared_ptr<const std::string> text;
    // Shared because the content provider runs after handle() has returned; the file is closed
    // when the last holder lets go.
    std::shared_ptr<int> fd;
    uint64_t total = 0;
    if (!route->file.empty() && !route->gzip) {
        int f = ::open(route->file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (f < 0 || ::fstat(f, &st) != 0) {
            if (f >= 0) ::close(f);
            res.status = 404;
            return;
        }
        fd = std::shared_ptr<int>(new int(f), [](int* p) {
            ::close(*p);
            delete p;
        });
        total = static_cast<uint64_t>(st.st_size);
    } else {
        std::string body = route->file.empty() ? route->body : readFile(route->file);
        if (route->gzip) body = gzipped(body);
        total = body.size();
        text = std::make_shared<const std::string>(std::move(body));
    }
    if (route->gzip) res.set_header("Content-Encoding", "gzip");
    for (const auto& [k, v] : route->headers) res.set_header(k, v);
    res.status = route->status;

    uint64_t first = 0, size = total;
    if (route->status == 200 && route->honourRange && req.has_header("Range")) {
        // `total` is the size after compression, so a range on a gzip route counts compressed
        // bytes. For "bytes=10-19" of 100, `first` becomes 10 and `size` 10.
        ByteRange range = ByteRange::fromHeader(req.get_header_value("Range"), total);
        if (range.kind() == ByteRange::Kind::Unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", range.contentRange(total));
            return;
        }
        if (range.kind() == ByteRange::Kind::Partial) {
            res.status = 206;
            res.set_header("Content-Range", range.contentRange(total));
            first = range.first();
            size = range.size();
        }
    }
    if (size == 0) return;

    // Counted from the start of the range, not of the file. A cut at or past the end is no cut:
    // 1000 of 1000 bytes go out whole, and the stall is dropped too.
    const bool cut = fault && fault->cutAfterBytes && *fault->cutAfterBytes < size;
    const uint64_t limit = cut ? *fault->cutAfterBytes : size;
    const size_t rate = fault ? fault->bytesPerSecond : 0;
    const double stall = cut ? fault->stallSeconds : 0;
    // The full size is announced even when the body will be cut, so the client can tell that bytes
    // are missing.
    res.set_content_provider(
        static_cast<size_t>(size), route->contentType,
        [text, fd, first, limit, cut, rate, stall](size_t offset, size_t length, httplib::DataSink& sink) {
            // Offsets count from the start of the window; `first` is added only when the bytes are
            // fetched.
            const uint64_t end = std::min<uint64_t>(offset + length, limit);
            // A limited rate is sent in about 50 pieces a second: 100000 bytes/s gives 2000 at a
            // time. Rates below 50 still send one byte, or the loop would not move on.
            const size_t chunk = rate > 0 ? std::max<size_t>(1, rate / 50) : 256 * 1024;
            std::string buffer;
            auto started = std::chrono::steady_clock::now();
            uint64_t sent = 0;
            while (offset < end) {
                size_t n = static_cast<size_t>(std::min<uint64_t>(chunk, end - offset));
                const char* data;
                if (text) {
                    data = text->data() + first + offset;
                } else {
                    buffer.resize(n);
                    ssize_t got = ::pread(*fd, buffer.data(), n, static_cast<off_t>(first + offset));
                    // An error, or a file that has become shorter since fstat(), ends the
                    // connection; a short read is fine, as the loop asks for the rest.
                    if (got <= 0) return false;
                    n = static_cast<size_t>(got);
                    data = buffer.data();
                }
                if (!sink.write(data, n)) return false;
                offset += n;
                sent += n;
                // Waits for a time measured from the start, not for a fixed pause per piece, so
                // time spent writing does not slow the rate: 4000 bytes at 100000 bytes/s are due
                // at 40 ms.
                if (rate > 0)
                    std::this_thread::sleep_until(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                std::chrono::duration<double>(double(sent) / double(rate))));
            }
            if (stall > 0) std::this_thread::sleep_for(std::chrono::duration<double>(stall));
            // Returning false closes the connection mid-body.
            return !cut;
        });
}

}  // namespace platform::test
