// The photo list.
#include "detail/MyPhotoSource.h"

// Members are set in the order the header declares them, so photos_ is already filled when its
// size is taken; swapping the two declarations would break the count.
MyPhotoSource::MyPhotoSource(std::vector<std::shared_ptr<ORVPhoto>> photos)
    : photos_(std::move(photos)), numberOfPhotos_(static_cast<int>(photos_.size())) {}

std::shared_ptr<MyPhotoSource> MyPhotoSource::initWithPhotos(std::vector<std::shared_ptr<ORVPhoto>> photos) {
    return std::make_shared<MyPhotoSource>(std::move(photos));
}

std::shared_ptr<ORVPhoto> MyPhotoSource::photoAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(photos_.size())) return nullptr;
    return photos_[index];
}
