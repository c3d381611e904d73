// MyPhoto: a photo record: an address, a caption and an image at hand (each
// may be empty), a size, and the failed flag the page sets when its load
// fails. The stills wall makes one per large still picture.
#pragma once

#include <memory>
#include <string>

#include "detail/ORVPhoto.h"

class MyPhoto : public ORVPhoto {
public:
    MyPhoto(std::string URL, std::string caption, std::shared_ptr<platform::Image> image);
    static std::shared_ptr<MyPhoto> initWithImageURLNameImage(std::string URL, std::string name,
                                                              std::shared_ptr<platform::Image> image);
    static std::shared_ptr<MyPhoto> initWithImageURLName(std::string URL, std::string name);
    static std::shared_ptr<MyPhoto> initWithImageURL(std::string URL);
    static std::shared_ptr<MyPhoto> initWithImage(std::shared_ptr<platform::Image> image);

    const std::string& URL() const override { return URL_; }
    const std::string& caption() const override { return caption_; }
    platform::Size size() const override { return size_; }
    void setSize(platform::Size size) override { size_ = size; }
    std::shared_ptr<platform::Image> image() const override { return image_; }
    void setImage(std::shared_ptr<platform::Image> image) override { image_ = std::move(image); }
    bool didFail() const override { return failed_; }
    void setFailed(bool failed) override { failed_ = failed; }

private:
    std::string URL_;
    std::string caption_;
    platform::Size size_;
    std::shared_ptr<platform::Image> image_;
    bool failed_ = false;
};

// The same record under a second name, for sources that want their own kind.
class ORVQuickPhoto : public MyPhoto {
public:
    using MyPhoto::MyPhoto;
};
