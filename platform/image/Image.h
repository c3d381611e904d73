// An immutable picture with a scale: its size in points is its size in pixels
// divided by the scale. Images come from the bundle's "images" folder by name
// (cached by name, decoded on first use), from PNG or JPEG bytes, or from a
// bitmap. A stretchable variant keeps the same pixels and adds the caps that
// say which middle column and row stretch when the picture is drawn larger.
// Images are shared freely between threads: nothing in them changes after
// creation except the lazy decode, which is guarded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Geometry.h"
#include "platform/image/Bitmap.h"

namespace platform {

class Image {
public:
    // From Paths::resources()/images/: NAME as given, then NAME.png, then
    // NAME@2x.png at scale 2 (a trailing ".png" in NAME is dropped for the last
    // two). nullptr when none is there or the file is no picture. The same name
    // under the same resource folder answers the same image.
    static std::shared_ptr<Image> named(std::string_view name);
    // PNG or JPEG bytes, decoded now; nullptr when they do not decode or the
    // scale is not a positive number.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1.0);
    // nullptr for an empty bitmap or a scale that is not a positive number.
    static std::shared_ptr<Image> fromBitmap(Bitmap bitmap, double scale = 1.0);

    // The resource name it was asked for; "" when not from a resource.
    const std::string& name() const { return name_; }
    // Points: pixels / scale.
    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The same picture with the given caps (negative caps count as 0).
    std::shared_ptr<Image> stretchable(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }

    // The pixels. A resource that fails to decode on first use reads as a
    // transparent bitmap of its declared size.
    const Bitmap& bitmap() const;

    // Forgets the images cached by name (between tests).
    static void clearNamedCache();

private:
    struct Pixels;  // the shared, lazily decoded pixels
    Image() = default;

    std::shared_ptr<Pixels> pixels_;
    std::string name_;
    double scale_ = 1.0;
    int leftCap_ = 0;
    int topCap_ = 0;
};

}  // namespace platform
