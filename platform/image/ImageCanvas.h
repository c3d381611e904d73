// ImageCanvas: an offscreen picture to draw images into, as the phone's image
// context does: a transparent canvas of a size in points at a scale, images
// drawn into rectangles (which may reach past the canvas; what falls outside
// is cut off), and the result as an Image of that scale. A stretchable image
// keeps its caps at their size and stretches the column (and row) after them;
// other images are scaled to the rectangle. Pixels are picked by nearest
// neighbour and laid over what is there by their alpha. A plain value; any
// thread.
#pragma once

#include <memory>

#include "platform/foundation/Geometry.h"
#include "platform/image/Bitmap.h"

namespace platform {

class Image;

class ImageCanvas {
public:
    // A scale that is not a positive number counts as 1.
    ImageCanvas(Size size, double scale);

    void drawImageInRect(const Image& image, const Rect& rect);
    // nullptr for a canvas without pixels.
    std::shared_ptr<Image> image() const;
    const Bitmap& bitmap() const { return bitmap_; }

private:
    Bitmap bitmap_;
    double scale_ = 1;
};

}  // namespace platform
