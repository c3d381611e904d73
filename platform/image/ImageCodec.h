// Turning bytes into pixels and back, and the drawing the photo and thumbnail
// code needs: PNG and JPEG decoding (other formats are refused), PNG and JPEG
// encoding (JPEG at a quality from 0 to 1), resampling, drawing a bitmap into a
// rectangle of a canvas, and "scale and crop": an aspect fill of the target,
// centred, the overhang cut off. Pure functions, safe from any thread; failures
// come back as empty results.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Geometry.h"
#include "platform/image/Bitmap.h"

namespace platform {

class Image;

class ImageCodec {
public:
    struct Dimensions {
        int width = 0;
        int height = 0;
    };

    // Largest picture decoded or drawn, in pixels (both sides together), so that
    // a hostile header cannot make us allocate gigabytes.
    static constexpr long long kMaxPixels = 64LL * 1024 * 1024;

    // The pixel size from a PNG or JPEG header; nothing for other bytes.
    static std::optional<Dimensions> probe(std::string_view bytes);
    // PNG or JPEG bytes to RGBA pixels; nothing when they do not decode.
    static std::optional<Bitmap> decode(std::string_view bytes);

    static std::optional<std::string> encodePNG(const Bitmap& bitmap);
    // quality 0..1 (clamped; 1 is the best); nothing for NaN or an empty bitmap.
    // JPEG has no alpha: the colour channels are written as they are.
    static std::optional<std::string> encodeJPEG(const Bitmap& bitmap, double quality);

    // The whole bitmap resampled to width x height; nothing for an empty source
    // or a size that is not positive.
    static std::optional<Bitmap> resize(const Bitmap& source, int width, int height);

    // Draws the source stretched into `rect` (in canvas pixels, may stand partly
    // outside) of a transparent canvas. Pixels whose centre lies inside the rect
    // are sampled bilinearly (edges clamped); the others stay transparent. An
    // empty bitmap when the canvas is not positive or larger than kMaxPixels.
    static Bitmap drawInRect(const Bitmap& source, int canvasWidth, int canvasHeight, Rect rect);

    // Where an image of `image` size is drawn to fill `target` keeping its aspect:
    // the same size gives (0, 0, tw, th); otherwise scaled by the larger of tw/iw
    // and th/ih and centred on the cut axis. An empty or non-finite size on either
    // side gives an empty rectangle (nothing is drawn).
    static Rect aspectFillRect(Size image, Size target);

    // A new image of `target` points at `scale` (pixels = target x scale rounded
    // up) holding the image aspect-filled and centred. nullptr when the target or
    // the scale is not positive and finite or the canvas would be too large.
    static std::shared_ptr<Image> scaleAndCrop(const Image& image, Size target, double scale = 1.0);
};

}  // namespace platform
