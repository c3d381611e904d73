// MyPhotoSource: a fixed list of photos and its count, taken at creation.
#pragma once

#include <memory>
#include <vector>

#include "detail/ORVPhotoSource.h"

class MyPhotoSource : public ORVPhotoSource {
public:
    explicit MyPhotoSource(std::vector<std::shared_ptr<ORVPhoto>> photos);
    static std::shared_ptr<MyPhotoSource> initWithPhotos(std::vector<std::shared_ptr<ORVPhoto>> photos);

    // An index outside the photos answers nothing.
    std::shared_ptr<ORVPhoto> photoAtIndex(int index) const override;
    const std::vector<std::shared_ptr<ORVPhoto>>& photos() const override { return photos_; }
    int numberOfPhotos() const override { return numberOfPhotos_; }

private:
    std::vector<std::shared_ptr<ORVPhoto>> photos_;
    int numberOfPhotos_;
};

// The same source under a second name.
class ORVQuickPhotoSource : public MyPhotoSource {
public:
    using MyPhotoSource::MyPhotoSource;
};
