// The web-image loader: fetches pictures by address through the HTTP client and
// keeps them in a memory cache and in a disk cache (a DiskCache folder under
// Caches, file names hashed), both keyed by the address's full text. A load is
// answered from memory, else from disk, else from the network; loads of one
// address share one request. Every load belongs to a receiver (any object held
// by a shared_ptr, or none): callbacks are skipped once the receiver is gone,
// and cancelAll(receiver) drops all its pending loads. UI-free; the image views
// sit on top of it in the UI layer.
// Threads: main thread only. Cache hits are answered inside load(); network
// answers arrive on the main loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DiskCache;
class HttpClient;
class HttpRequestHandle;
struct HttpResult;
class Image;

class WebImageManager : public std::enable_shared_from_this<WebImageManager> {
public:
    using Success = std::function<void(std::shared_ptr<Image>)>;
    using Failure = std::function<void(const std::string& error)>;
    // Names one load for cancel(); 0 names a load that already finished.
    using Ticket = uint64_t;

    // How long a fetched picture stays on disk.
    static constexpr double kDiskLifetime = 7 * 86400.0;

    // A manager whose disk cache lives in `diskFolder`, fetching through `client`
    // (which must outlive it).
    static std::shared_ptr<WebImageManager> create(std::filesystem::path diskFolder, HttpClient& client);
    // The app's manager: disk cache in Paths::caches()/"WebImageCache", the
    // shared HTTP client. A new one is answered when the home folder changed.
    static std::shared_ptr<WebImageManager> shared();
    ~WebImageManager();
    WebImageManager(const WebImageManager&) = delete;
    WebImageManager& operator=(const WebImageManager&) = delete;

    // Loads the picture of `url` for `receiver`. Exactly one of the callbacks
    // runs (either may be empty) unless the load is cancelled or the receiver
    // dies first. A cached picture is answered before load() returns, with 0.
    Ticket load(const std::string& url, std::weak_ptr<const void> receiver, Success success, Failure failure = {});
    // Drops one pending load; its request stops when no other load shares it.
    void cancel(Ticket ticket);
    // Drops every pending load of the receiver.
    void cancelAll(const std::weak_ptr<const void>& receiver);

    // The picture when memory or disk holds it (a disk hit is kept in memory).
    std::shared_ptr<Image> cachedImage(const std::string& url);
    // True when memory or disk holds the picture of `url`.
    bool isCached(const std::string& url) const;
    // Empties the memory cache; the disk cache stays.
    void clearMemoryCache();

    // Loads waiting for an answer (for tests and diagnostics).
    size_t pendingLoadCount() const;

private:
    WebImageManager(std::filesystem::path diskFolder, HttpClient& client);

    struct Waiter {
        Ticket ticket = 0;
        std::weak_ptr<const void> receiver;
        bool owned = false;  // false: no receiver was given
        Success success;
        Failure failure;
    };
    struct Fetch {
        std::shared_ptr<HttpRequestHandle> handle;
        std::vector<Waiter> waiters;
    };

    void finished(const std::string& url, const HttpResult& result);
    void dropWaiters(const std::function<bool(const Waiter&)>& which);

    std::shared_ptr<DiskCache> disk_;
    HttpClient& client_;
    std::map<std::string, std::shared_ptr<Image>> memory_;
    std::map<std::string, Fetch> fetches_;
    Ticket nextTicket_ = 1;
};

}  // namespace platform
