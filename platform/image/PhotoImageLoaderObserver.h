// What a page showing a photo hears from the photo image loader: the picture of
// an address arrived, or its load failed. Both run on the main thread and carry
// the address, so an observer can ignore answers for addresses it moved on from.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;

class PhotoImageLoaderObserver {
public:
    virtual ~PhotoImageLoaderObserver() = default;
    virtual void photoImageLoaderDidLoad(const std::string& url, std::shared_ptr<Image> image) = 0;
    virtual void photoImageLoaderDidFail(const std::string& url) = 0;
};

}  // namespace platform
