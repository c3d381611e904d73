// A scripted HTTP origin for tests, on 127.0.0.1 and an ephemeral port. Each
// path gets a scripted answer (text, JSON, gzip, or a file), faults can be
// injected per path, and every request received is logged. Byte ranges
// ("Range: bytes=a-b" / "a-" / "-n") are honoured for every answer with status
// 200 unless the route says otherwise; file routes are read from disk as they
// are sent. GET and POST are answered alike. Every request is logged, faulted ones too. Connections are kept
// alive (Request::remotePort tells them apart). Thread-safe: tests script and
// read it while its threads answer the client under test.
//
//   LoopbackOrigin origin;                       // listening once constructed
//   origin.serveJSON("/list/", R"({"return":"succ","data":[]})", /*gzip=*/true);
//   origin.serveFile("/v/s1.ts", segmentPath);
//   origin.setFault("/v/s2.ts", {.cutAfterBytes = 1000, .times = 1});
//   client.start({.url = origin.url("/list/?page=2"), ...});
//   ASSERT_EQ(origin.requestsFor("/list/").size(), 1u);
//   EXPECT_EQ(origin.requestsFor("/list/")[0].queryValue("page"), "2");
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace platform::test {

class LoopbackOrigin {
public:
    // A scripted answer for one path (the query is not part of the match).
    struct Route {
        int status = 200;
        std::string body{};                  // used when `file` is empty
        std::filesystem::path file{};        // the answer's body is read from here
        std::string contentType = "text/plain";
        bool gzip = false;                 // send the body gzip-compressed
        bool honourRange = true;           // false: always the whole body with 200
        std::vector<std::pair<std::string, std::string>> headers{};
    };

    // A fault applied to the next `times` requests of a path (-1: all of them).
    struct Fault {
        int status = 0;                  // answer with this status (and an empty body) instead
        double delaySeconds = 0;         // wait before answering
        std::optional<size_t> cutAfterBytes{};  // send this many body bytes, then close
        double stallSeconds = 0;         // with cutAfterBytes: send nothing more for this long before closing
        bool dropConnection = false;     // close the connection without any answer
        size_t bytesPerSecond = 0;       // send the body at this rate
        int times = -1;
    };

    // One request as received.
    struct Request {
        std::string method{};
        std::string path{};
        std::string rawQuery{};                          // "a=1&b=x%20y", without "?"
        std::multimap<std::string, std::string> query{}; // decoded values
        std::vector<std::pair<std::string, std::string>> headers{};
        int remotePort = 0;                            // tells connections apart
        std::string body{};                            // a POST's body as sent

        std::optional<std::string> header(std::string_view name) const;  // without case
        std::optional<std::string> queryValue(std::string_view key) const;
    };

    // Starts listening; ADD_FAILURE()s (and port() is 0) when it cannot.
    LoopbackOrigin();
    ~LoopbackOrigin();
    LoopbackOrigin(const LoopbackOrigin&) = delete;
    LoopbackOrigin& operator=(const LoopbackOrigin&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseURL() const;
    // baseURL() + pathAndQuery ("/a/b?x=1").
    std::string url(std::string_view pathAndQuery) const;

    void route(const std::string& path, Route route);
    void serve(const std::string& path, std::string body, std::string contentType = "text/plain",
               int status = 200);
    void serveJSON(const std::string& path, std::string json, bool gzip = false);
    void serveFile(const std::string& path, const std::filesystem::path& file,
                   std::string contentType = "application/octet-stream");

    void setFault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);

    // The request log, in order of arrival.
    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(std::string_view path) const;
    void clearLog();

    // Stops answering (the destructor does it too).
    void stop();

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, Fault> faults_;
    std::vector<Request> log_;
};

}  // namespace platform::test
