// ORVPhoto: what the photo pages and the photo viewer ask of a photo: its
// address and caption, an image already at hand, its size, and whether its
// load failed.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Geometry.h"

namespace platform {
class Image;
}

class ORVPhoto {
public:
    virtual ~ORVPhoto() = default;
    virtual const std::string& URL() const = 0;
    virtual const std::string& caption() const = 0;
    virtual platform::Size size() const = 0;
    virtual void setSize(platform::Size size) = 0;
    virtual std::shared_ptr<platform::Image> image() const = 0;
    virtual void setImage(std::shared_ptr<platform::Image> image) = 0;
    virtual bool didFail() const = 0;
    virtual void setFailed(bool failed) = 0;
};
