// The photo image loader: large photos by address for the photo pages. Ask for
// the image of an address with an observer: when the loader holds the picture
// it is answered at once and nobody is called back; otherwise nothing is
// answered, a load starts (or joins the one already running for the address)
// and the observer is called back with the address when it ends. Observers are
// held weakly; one observer's load of one address can be cancelled. Fetching
// and caching go through a WebImageManager. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/image/WebImageManager.h"

namespace platform {

class Image;
class PhotoImageLoaderObserver;

class PhotoImageLoader {
public:
    explicit PhotoImageLoader(std::shared_ptr<WebImageManager> manager);
    // Cancels the loads still running.
    ~PhotoImageLoader();
    PhotoImageLoader(const PhotoImageLoader&) = delete;
    PhotoImageLoader& operator=(const PhotoImageLoader&) = delete;

    // The app's loader, over WebImageManager::shared() (renewed when that is).
    static std::shared_ptr<PhotoImageLoader> shared();

    // The held picture, or nullptr after starting a load for the observer. Asking
    // again for the same address and observer while it loads starts nothing new.
    std::shared_ptr<Image> imageForURL(const std::string& url, const std::weak_ptr<PhotoImageLoaderObserver>& observer);
    // Stops the observer's load of the address; the observer hears nothing of it.
    void cancelLoad(const std::string& url, const std::weak_ptr<PhotoImageLoaderObserver>& observer);

    // Loads still running (for tests).
    size_t pendingLoadCount() const { return loads_.size(); }

private:
    using Key = std::pair<std::string, std::weak_ptr<PhotoImageLoaderObserver>>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const {
            if (a.first != b.first) return a.first < b.first;
            return a.second.owner_before(b.second);
        }
    };

    std::shared_ptr<WebImageManager> manager_;
    std::map<Key, WebImageManager::Ticket, KeyLess> loads_;
};

}  // namespace platform
