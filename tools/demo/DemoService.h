// The demo catalogue service: an HTTP server on 127.0.0.1 that answers the
// client's whole catalogue API from the sample catalogue (DemoCatalogue):
// focus, channel pages, filter menus, rank lists, search and tips, media
// details, stills, comments, play-link and download-item resolution, HLS
// playlists and their transport-stream segments, drawn pictures, the version
// check and the feedback address; it accepts statistics beacons, push
// registrations, badge resets and feedback submissions and logs them. An
// address it does not know answers 404 with {"return": "fail"}.
//
//   DemoService demo;
//   if (demo.start()) settings.catalogueServer = demo.baseUrl();
//
// Requests are answered on the server's own threads; every member may be
// called from any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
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

namespace platform {
class Settings;
}

namespace demo {

class DemoCatalogue;
class DemoPictures;

class DemoService {
public:
    // One request as the service received it.
    struct LoggedRequest {
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
        std::string body;

        // The first value of a query key.
        std::optional<std::string> queryValue(std::string_view key) const;
    };

    // The request log keeps the latest this many requests, each body cut to
    // its first kLogBodyLimit bytes, and drops the oldest while the bodies it
    // keeps come to more than kLogBodyBytes.
    static constexpr size_t kLogLimit = 1000;
    static constexpr size_t kLogBodyLimit = 64 * 1024;
    static constexpr size_t kLogBodyBytes = 1024 * 1024;

    DemoService();
    // Stops the service.
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free port) and starts answering;
    // false when the port cannot be bound. True at once when running.
    bool start(int port = 0);
    // Stops answering and joins the server's threads. Safe to call twice.
    void stop();
    bool isRunning() const;
    // The bound port; 0 before start.
    int port() const { return port_; }
    // "http://127.0.0.1:PORT"; empty before start.
    std::string baseUrl() const;

    // The requests received, oldest first (the latest kLogLimit).
    std::vector<LoggedRequest> requestLog() const;

    // The port a home folder's service listens on until the home has its own,
    // and the file in the home folder that keeps that port.
    static constexpr int kConsolePort = 12380;
    static constexpr const char* kPortFileName = "demo-service-port";

    // For the device console: when `settings` names no catalogue server,
    // starts a service for the home folder, points every server address that
    // is not configured (catalogue, update, statistics, push, feedback,
    // partner) at it and says where in one line on stderr. The service keeps
    // one address per home, so that what an earlier run stored (detail
    // records, the play history) still answers: it listens on the port kept
    // in the home's kPortFileName, and a home without one gets `defaultPort`
    // and keeps the port it got. A port that is taken is said in that line
    // and a free one serves this run (a new home keeps the free one). Nothing
    // (settings untouched) when a catalogue server is configured or the
    // service cannot start.
    static std::unique_ptr<DemoService> startForConsole(platform::Settings& settings, const std::filesystem::path& home,
                                                        int defaultPort = kConsolePort);

private:
    void route(httplib::Server& server);
    void record(const httplib::Request& req);

    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<DemoCatalogue> catalogue_;
    std::unique_ptr<DemoPictures> pictures_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex logMutex_;
    std::deque<LoggedRequest> log_;
    size_t loggedBodyBytes_ = 0;
};

}  // namespace demo
