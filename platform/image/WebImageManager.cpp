// WebImageManager: the memory/disk/network lookup order, the one shared request
// per address, and the hand-out of an answer to the loads still waiting for it.
#include "platform/image/WebImageManager.h"

#include <mutex>
#include <utility>

#include "platform/device/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/image/DiskCache.h"
#include "platform/image/Image.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace {

// Compares control blocks, not liveness. A default-made weak_ptr is equivalent to the empty one in
// both directions, while an expired one still has its control block and counts as having an owner.
// That tells "no receiver was given" from "the receiver died", which expired() cannot.
bool hasOwner(const std::weak_ptr<const void>& w) {
    std::weak_ptr<const void> none;
    return w.owner_before(none) || none.owner_before(w);
}

// Owner order stays valid after the object is gone, so a dead receiver's loads can still be
// matched.
bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

WebImageManager::WebImageManager(std::filesystem::path diskFolder, HttpClient& client)
    : disk_(std::make_shared<DiskCache>(std::move(diskFolder))), client_(client) {}

WebImageManager::~WebImageManager() {
    for (auto& [url, fetch] : fetches_)
        if (fetch.handle) fetch.handle->cancel();
}

std::shared_ptr<WebImageManager> WebImageManager::create(std::filesystem::path diskFolder, HttpClient& client) {
    return std::shared_ptr<WebImageManager>(new WebImageManager(std::move(diskFolder), client));
}

std::shared_ptr<WebImageManager> WebImageManager::shared() {
    static std::mutex mutex;
    static std::shared_ptr<WebImageManager> instance;
    const auto folder = Paths::caches() / "WebImageCache";
    std::lock_guard lock(mutex);
    if (!instance || instance->disk_->folder() != folder) instance = create(folder, HttpClient::shared());
    return instance;
}

std::shared_ptr<Image> WebImageManager::cachedImage(const std::string& url) {
    if (auto it = memory_.find(url); it != memory_.end()) return it->second;
    auto bytes = disk_->data(url);
    if (!bytes) return nullptr;
    auto image = Image::fromData(*bytes);
    if (!image) {
        // Bytes that no longer decode are not worth keeping.
        disk_->remove(url);
        return nullptr;
    }
    memory_[url] = image;
    return image;
}

// Nothing is decoded here, so a disk entry that cachedImage() would reject and remove still counts
// as cached.
bool WebImageManager::isCached(const std::string& url) const {
    return memory_.count(url) > 0 || disk_->has(url);
}

void WebImageManager::clearMemoryCache() { memory_.clear(); }

size_t WebImageManager::pendingLoadCount() const {
    size_t n = 0;
    for (const auto& [url, fetch] : fetches_) n += fetch.waiters.size();
    return n;
}

WebImageManager::Ticket WebImageManager::load(const std::string& url, std::weak_ptr<const void> receiver,
                                              Success success, Failure failure) {
    if (auto image = cachedImage(url)) {
        if (success) success(std::move(image));
        return 0;
    }
    // Whether a receiver was given is recorded now, because a failed lock() later looks the same
    // for none and for a dead one.
    Waiter waiter{nextTicket_++, receiver, hasOwner(receiver), std::move(success), std::move(failure)};
    const Ticket ticket = waiter.ticket;
    // An address already being fetched keeps its entry, and this load only joins its waiters.
    auto [it, isNew] = fetches_.try_emplace(url);
    it->second.waiters.push_back(std::move(waiter));
    if (isNew) {
        // Held weakly, so a running request does not keep the manager alive.
        std::weak_ptr<WebImageManager> self = weak_from_this();
        HttpRequest request;
        request.url = url;
        request.onComplete = [self, url](const HttpResult& result) {
            if (auto manager = self.lock()) manager->finished(url, result);
        };
        // The completion must not run inside start(): finished() erases the entry that `it` points
        // to.
        it->second.handle = client_.start(std::move(request));
    }
    return ticket;
}

void WebImageManager::finished(const std::string& url, const HttpResult& result) {
    auto it = fetches_.find(url);
    if (it == fetches_.end()) return;
    // The waiters are moved out and the entry erased before any callback runs, so a callback can
    // call load() or cancel() and change fetches_ without disturbing the loop below. Asking for a
    // failed address again there starts a fresh request.
    std::vector<Waiter> waiters = std::move(it->second.waiters);
    fetches_.erase(it);

    std::shared_ptr<Image> image;
    std::string error;
    if (!result.ok()) {
        // Status 404 with the message "Not Found" adds " 404: Not Found" to the kind's name;
        // status 0 and an empty message add nothing.
        error = std::string(httpErrorKindName(result.error)) +
                (result.status ? " " + std::to_string(result.status) : std::string()) +
                (result.errorMessage.empty() ? std::string() : ": " + result.errorMessage);
    } else if (!(image = Image::fromData(result.body))) {
        error = "not a picture";
    } else {
        memory_[url] = image;
        if (!disk_->setData(url, result.body, kDiskLifetime))
            Log::logger()->warn("web image {} could not be kept on disk", url);
    }
    if (!error.empty()) Log::logger()->info("web image {} failed: {}", url, error);

    for (auto& w : waiters) {
        // The lock keeps the receiver alive through its callback. A waiter without a receiver also
        // locks to null, hence the test of `owned`.
        std::shared_ptr<const void> alive = w.receiver.lock();
        if (w.owned && !alive) continue;
        if (image) {
            if (w.success) w.success(image);
        } else if (w.failure) {
            w.failure(error);
        }
    }
}

// With tickets 3 and 4 waiting on one address, dropping 3 leaves the request running; dropping 4
// then empties the list, cancels the request and erases the entry.
void WebImageManager::dropWaiters(const std::function<bool(const Waiter&)>& which) {
    for (auto it = fetches_.begin(); it != fetches_.end();) {
        auto& waiters = it->second.waiters;
        std::erase_if(waiters, which);
        if (waiters.empty()) {
            if (it->second.handle) it->second.handle->cancel();
            it = fetches_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebImageManager::cancel(Ticket ticket) {
    if (ticket == 0) return;
    dropWaiters([ticket](const Waiter& w) { return w.ticket == ticket; });
}

void WebImageManager::cancelAll(const std::weak_ptr<const void>& receiver) {
    if (!hasOwner(receiver)) return;
    dropWaiters([&receiver](const Waiter& w) { return w.owned && sameOwner(w.receiver, receiver); });
}

}  // namespace platform
