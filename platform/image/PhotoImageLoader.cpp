// PhotoImageLoader: per-(address, observer) loads over the web-image manager.
#include "platform/image/PhotoImageLoader.h"

#include <mutex>

#include "platform/image/Image.h"
#include "platform/image/PhotoImageLoaderObserver.h"

namespace platform {

PhotoImageLoader::PhotoImageLoader(std::shared_ptr<WebImageManager> manager) : manager_(std::move(manager)) {}

PhotoImageLoader::~PhotoImageLoader() {
    for (const auto& [key, ticket] : loads_) manager_->cancel(ticket);
}

std::shared_ptr<PhotoImageLoader> PhotoImageLoader::shared() {
    static std::mutex mutex;
    static std::shared_ptr<PhotoImageLoader> instance;
    auto manager = WebImageManager::shared();
    std::lock_guard lock(mutex);
    if (!instance || instance->manager_ != manager) instance = std::make_shared<PhotoImageLoader>(manager);
    return instance;
}

std::shared_ptr<Image> PhotoImageLoader::imageForURL(const std::string& url,
                                                     const std::weak_ptr<PhotoImageLoaderObserver>& observer) {
    if (auto image = manager_->cachedImage(url)) return image;
    Key key{url, observer};
    if (loads_.count(key)) return nullptr;

    // The destructor cancels every load, so `this` is alive when this runs.
    auto forget = [this, key] { loads_.erase(key); };
    // The observer is checked here rather than handed to the manager as the
    // receiver, so that the bookkeeping is cleared even when it is gone.
    auto ticket = manager_->load(
        url, {},
        [observer, url, forget](std::shared_ptr<Image> image) {
            forget();
            if (auto o = observer.lock()) o->photoImageLoaderDidLoad(url, std::move(image));
        },
        [observer, url, forget](const std::string&) {
            forget();
            if (auto o = observer.lock()) o->photoImageLoaderDidFail(url);
        });
    if (ticket != 0) loads_[key] = ticket;
    return nullptr;
}

void PhotoImageLoader::cancelLoad(const std::string& url, const std::weak_ptr<PhotoImageLoaderObserver>& observer) {
    auto it = loads_.find(Key{url, observer});
    if (it == loads_.end()) return;
    manager_->cancel(it->second);
    loads_.erase(it);
}

}  // namespace platform
