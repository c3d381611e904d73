// ImageCanvas: drawing images, stretched by their caps, into an offscreen bitmap.
#include "platform/image/ImageCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/image/Image.h"

namespace platform {

namespace {

// The source pixel (along one axis) for target pixel t of a span of
// `target` pixels showing `source` pixels. cap: the image's cap in points
// (0: plain scaling); ratio: source pixels per target pixel at the caps.
int sourcePixel(int t, int target, int source, double capPixels, double ratio) {
    // A picture one pixel long has no room for a cap beside the stretching pixel.
    if (capPixels <= 0 || source < 2) {
        // Samples at the target pixel's centre: 2 source pixels over 4 target pixels give 0, 0, 1,
        // 1.
        int s = static_cast<int>((t + 0.5) * source / target);
        return std::clamp(s, 0, source - 1);
    }
    // With 10 source pixels, a cap of 4, ratio 1 and a target of 20, targets 0 to 3 show pixels 0
    // to 3, targets 4 to 14 repeat pixel 4, and 15 to 19 show 5 to 9.
    const int stretched = std::min(static_cast<int>(capPixels), source - 1);  // the column that stretches
    const double leadT = stretched / ratio;
    const double trailT = (source - stretched - 1) / ratio;
    // Tested first, so the leading cap wins where a short target makes the two ends overlap.
    if (t < leadT) return std::clamp(static_cast<int>(t * ratio), 0, source - 1);
    if (t >= target - trailT) return std::clamp(source - 1 - static_cast<int>((target - 1 - t) * ratio), 0, source - 1);
    return stretched;
}

// Blends one channel that is not premultiplied: 200 at alpha 0.5 over an opaque 100 gives 150. The
// division by outA undoes the weighting by alpha.
uint8_t over(uint8_t src, uint8_t dst, double a, double outA, double dstA) {
    if (outA <= 0) return 0;
    return static_cast<uint8_t>(std::lround((src * a + dst * dstA * (1 - a)) / outA));
}

}  // namespace

ImageCanvas::ImageCanvas(Size size, double scale) : scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
    // Rounds up, so 10.5 points at scale 1 get 11 pixels.
    bitmap_ = Bitmap(static_cast<int>(std::ceil(size.width * scale_)), static_cast<int>(std::ceil(size.height * scale_)));
}

void ImageCanvas::drawImageInRect(const Image& image, const Rect& rect) {
    const Bitmap& source = image.bitmap();
    if (source.isEmpty() || bitmap_.isEmpty()) return;
    const int x0 = static_cast<int>(std::lround(rect.origin.x * scale_));
    const int y0 = static_cast<int>(std::lround(rect.origin.y * scale_));
    const int w = static_cast<int>(std::lround(rect.size.width * scale_));
    const int h = static_cast<int>(std::lround(rect.size.height * scale_));
    if (w <= 0 || h <= 0) return;
    // An image of scale 2 on a canvas of scale 1 gives 2: a cap of 4 points is 8 source pixels and
    // covers 4 canvas pixels.
    const double ratio = image.scale() / scale_;
    const double leftCap = image.leftCapWidth() * image.scale();
    const double topCap = image.topCapHeight() * image.scale();
    // With y0 = -3 the loop starts at row 3 of the rectangle. h stays the full height, so clipping
    // does not shift the mapping.
    for (int ty = std::max(0, -y0); ty < h && y0 + ty < bitmap_.height(); ++ty) {
        const int sy = sourcePixel(ty, h, source.height(), topCap, ratio);
        for (int tx = std::max(0, -x0); tx < w && x0 + tx < bitmap_.width(); ++tx) {
            const int sx = sourcePixel(tx, w, source.width(), leftCap, ratio);
            Bitmap::Pixel s = source.pixel(sx, sy);
            if (s.a == 0) continue;
            Bitmap::Pixel d = bitmap_.pixel(x0 + tx, y0 + ty);
            const double a = s.a / 255.0, dstA = d.a / 255.0, outA = a + dstA * (1 - a);
            bitmap_.setPixel(x0 + tx, y0 + ty,
                             {over(s.r, d.r, a, outA, dstA), over(s.g, d.g, a, outA, dstA), over(s.b, d.b, a, outA, dstA),
                              static_cast<uint8_t>(std::lround(outA * 255))});
        }
    }
}

// The bitmap is copied, so later drawing does not change an image already handed out.
std::shared_ptr<Image> ImageCanvas::image() const { return Image::fromBitmap(bitmap_, scale_); }

}  // namespace platform
