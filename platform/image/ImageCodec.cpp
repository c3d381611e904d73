// ImageCodec: PNG/JPEG through stb (the implementations come from Debian's
// libstb), bilinear drawing into a rectangle, and the aspect-fill scale and crop.
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "platform/image/Image.h"

namespace platform {

namespace {

bool isPNG(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool isJPEG(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3); }

bool sizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w * h <= ImageCodec::kMaxPixels;
}

void appendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Where canvas pixel `i` samples along one axis: the two source pixels and the
// weight of the second; a = -1 when the pixel's centre is outside [min, max).
struct AxisSample {
    int a, b;
    double f;
};
AxisSample sampleAxis(int i, double min, double max, double k, int n) {
    const double c = i + 0.5;
    if (c < min || c >= max) return {-1, -1, 0};
    const double u = std::clamp((c - min) * k - 0.5, 0.0, n - 1.0);
    const int a = static_cast<int>(u);
    return {a, std::min(a + 1, n - 1), u - a};
}

bool encodable(const Bitmap& b) {
    return !b.isEmpty() && b.width() <= INT_MAX / 4;
}

}  // namespace

std::optional<ImageCodec::Dimensions> ImageCodec::probe(std::string_view bytes) {
    if (!(isPNG(bytes) || isJPEG(bytes)) || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w,
                               &h, &comp))
        return std::nullopt;
    if (!sizeAllowed(w, h)) return std::nullopt;
    return Dimensions{w, h};
}

std::optional<Bitmap> ImageCodec::decode(std::string_view bytes) {
    if (!probe(bytes)) return std::nullopt;
    int w = 0, h = 0, comp = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data) return std::nullopt;
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    Bitmap bitmap(w, h, std::move(rgba));
    if (bitmap.isEmpty()) return std::nullopt;
    return bitmap;
}

std::optional<std::string> ImageCodec::encodePNG(const Bitmap& bitmap) {
    if (!encodable(bitmap)) return std::nullopt;
    std::string out;
    if (!stbi_write_png_to_func(appendTo, &out, bitmap.width(), bitmap.height(), 4, bitmap.rgba().data(),
                                bitmap.width() * 4))
        return std::nullopt;
    return out;
}

std::optional<std::string> ImageCodec::encodeJPEG(const Bitmap& bitmap, double quality) {
    if (!encodable(bitmap) || std::isnan(quality)) return std::nullopt;
    // stb's scale: 1 (worst) to 100 (best).
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    q = std::max(q, 1);
    std::string out;
    if (!stbi_write_jpg_to_func(appendTo, &out, bitmap.width(), bitmap.height(), 4, bitmap.rgba().data(), q))
        return std::nullopt;
    return out;
}

std::optional<Bitmap> ImageCodec::resize(const Bitmap& source, int width, int height) {
    if (source.isEmpty() || !sizeAllowed(width, height)) return std::nullopt;
    Bitmap out(width, height);
    if (!stbir_resize_uint8_generic(source.rgba().data(), source.width(), source.height(), source.width() * 4,
                                    out.rgba().data(), width, height, width * 4, 4, 3, 0, STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr))
        return std::nullopt;
    return out;
}

Bitmap ImageCodec::drawInRect(const Bitmap& source, int canvasWidth, int canvasHeight, Rect rect) {
    if (!sizeAllowed(canvasWidth, canvasHeight)) return {};
    Bitmap canvas(canvasWidth, canvasHeight);
    if ( source.isEmpty() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) ||
        !std::isfinite(rect.width()) || !std::isfinite(rect.height()) || rect.isEmpty())
        return canvas;

    // Bilinear sampling aliases when shrinking a lot: shrink with a proper filter
    // first, to about the drawn size, then sample that.
    const Bitmap* src = &source;
    std::optional<Bitmap> shrunk;
    if (rect.width() * 2 < source.width() || rect.height() * 2 < source.height()) {
        int w = std::clamp(static_cast<int>(std::ceil(std::min(rect.width(), 1e6))), 1, source.width());
        int h = std::clamp(static_cast<int>(std::ceil(std::min(rect.height(), 1e6))), 1, source.height());
        shrunk = resize(source, w, h);
        if (shrunk) src = &*shrunk;
    }
    const int sw = src->width(), sh = src->height();
    const uint8_t* sp = src->rgba().data();
    const double kx = sw / rect.width(), ky = sh / rect.height();

    const int x0 = std::max(0, static_cast<int>(std::floor(std::max(rect.minX(), -1.0))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::max(rect.minY(), -1.0))));
    const int x1 = static_cast<int>(std::min<double>(canvasWidth, std::ceil(std::max(rect.maxX(), 0.0))));
    const int y1 = static_cast<int>(std::min<double>(canvasHeight, std::ceil(std::max(rect.maxY(), 0.0))));
    uint8_t* dp = canvas.rgba().data();

    for (int y = y0; y < y1; ++y) {
        auto [ya, yb, fy] = sampleAxis(y, rect.minY(), rect.maxY(), ky, sh);
        if (ya < 0) continue;
        for (int x = x0; x < x1; ++x) {
            auto [xa, xb, fx] = sampleAxis(x, rect.minX(), rect.maxX(), kx, sw);
            if (xa < 0) continue;
            const uint8_t* p[4] = {sp + (static_cast<size_t>(ya) * sw + xa) * 4, sp + (static_cast<size_t>(ya) * sw + xb) * 4,
                                   sp + (static_cast<size_t>(yb) * sw + xa) * 4, sp + (static_cast<size_t>(yb) * sw + xb) * 4};
            const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            // Interpolate premultiplied colour so transparent neighbours add no fringe.
            double a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                const double pa = p[i][3] * w[i];
                a += pa;
                r += p[i][0] * pa;
                g += p[i][1] * pa;
                b += p[i][2] * pa;
            }
            uint8_t* d = dp + (static_cast<size_t>(y) * canvasWidth + x) * 4;
            if (a <= 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            d[0] = static_cast<uint8_t>(std::clamp(std::lround(r / a), 0L, 255L));
            d[1] = static_cast<uint8_t>(std::clamp(std::lround(g / a), 0L, 255L));
            d[2] = static_cast<uint8_t>(std::clamp(std::lround(b / a), 0L, 255L));
            d[3] = static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
        }
    }
    return canvas;
}

Rect ImageCodec::aspectFillRect(Size image, Size target) {
    const double iw = image.width, ih = image.height, tw = target.width, th = target.height;
    if (!(std::isfinite(iw) && std::isfinite(ih) && std::isfinite(tw) && std::isfinite(th)) || iw <= 0 || ih <= 0 ||
        tw <= 0 || th <= 0)
        return {};
    if (image == target) return {0, 0, tw, th};
    const double wf = tw / iw, hf = th / ih;
    const double s = std::max(wf, hf);
    const double dw = iw * s, dh = ih * s;
    if (wf > hf) return {0, (th - dh) * 0.5, dw, dh};
    if (wf < hf) return {(tw - dw) * 0.5, 0, dw, dh};
    return {0, 0, dw, dh};
}

std::shared_ptr<Image> ImageCodec::scaleAndCrop(const Image& image, Size target, double scale) {
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(target.width) || !std::isfinite(target.height) ||
        target.width <= 0 || target.height <= 0)
        return nullptr;
    const double pw = std::ceil(target.width * scale), ph = std::ceil(target.height * scale);
    if (!(pw * ph <= static_cast<double>(kMaxPixels))) return nullptr;
    const int cw = static_cast<int>(pw), ch = static_cast<int>(ph);
    // Fill the canvas as made (a partial pixel counted whole), so that no
    // edge column or row is left empty.
    Rect r = aspectFillRect(image.size(), Size{pw / scale, ph / scale});
    Rect pixels(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    return Image::fromBitmap(drawInRect(image.bitmap(), cw, ch, pixels), scale);
}

}  // namespace platform
