// ORVPhotoSource: the list of photos the photo viewer pages through.
#pragma once

#include <memory>
#include <vector>

class ORVPhoto;

class ORVPhotoSource {
public:
    virtual ~ORVPhotoSource() = default;
    // The index must lie within the photos.
    virtual std::shared_ptr<ORVPhoto> photoAtIndex(int index) const = 0;
    virtual const std::vector<std::shared_ptr<ORVPhoto>>& photos() const = 0;
    virtual int numberOfPhotos() const = 0;
};
