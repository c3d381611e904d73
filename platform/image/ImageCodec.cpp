// ImageCodec: PNG through libpng's simplified interface, JPEG through
// libjpeg-turbo, an area-averaging resize, bilinear drawing into a rectangle,
// and the aspect-fill scale and crop.
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include "platform/image/Image.h"

namespace platform {

namespace {

bool isPNG(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool isJPEG(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3); }

bool sizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w * h <= ImageCodec::kMaxPixels;
}

// --- PNG ---------------------------------------------------------------------

// Reads the header into `image` (to be freed with png_image_free); false when
// the bytes are no PNG or the picture is too large.
bool beginPNG(std::string_view bytes, png_image& image) {
    image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    return sizeAllowed(image.width, image.height);
}

std::optional<Bitmap> decodePNG(std::string_view bytes) {
    png_image image;
    if (!beginPNG(bytes, image)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return Bitmap(static_cast<int>(image.width), static_cast<int>(image.height), std::move(rgba));
}

// --- JPEG --------------------------------------------------------------------

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the setjmp of the call in progress. Only C frames lie
// between, and the functions that set the jump keep no C++ objects of their own.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}
void jpegQuietOutput(j_common_ptr) {}

JpegError* quietErrors(JpegError& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    error.manager.output_message = jpegQuietOutput;
    return &error;
}

// A progressive JPEG may carry thousands of tiny scans, each a pass over the
// whole picture; real pictures have about ten.
constexpr int kMaxJpegScans = 500;

void limitScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxJpegScans) jpegFail(cinfo);
}

struct JpegPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes into `out` (width and height only when `headerOnly`); false when the
// bytes do not decode or the picture is too large.
bool readJPEG(std::string_view bytes, bool headerOnly, JpegPixels* out) {
    jpeg_decompress_struct cinfo;
    JpegError error;
    jpeg_progress_mgr progress;
    cinfo.err = &quietErrors(error)->manager;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = limitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out->width = static_cast<int>(cinfo.image_width);
    out->height = static_cast<int>(cinfo.image_height);
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    out->rgba.resize(static_cast<size_t>(out->width) * out->height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->rgba.data() + static_cast<size_t>(cinfo.output_scanline) * out->width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cmyk) {
        // Adobe writes CMYK inverted (255 is no ink), as nearly every CMYK JPEG is.
        for (size_t i = 0; i < out->rgba.size(); i += 4) {
            uint8_t* p = &out->rgba[i];
            const unsigned k = p[3];
            p[0] = static_cast<uint8_t>(p[0] * k / 255);
            p[1] = static_cast<uint8_t>(p[1] * k / 255);
            p[2] = static_cast<uint8_t>(p[2] * k / 255);
            p[3] = 255;
        }
    }
    return true;
}

// Writes RGBA pixels as a JPEG of quality 1..100 into `out`.
bool writeJPEG(const Bitmap& bitmap, int quality, std::string* out) {
    jpeg_compress_struct cinfo;
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = &quietErrors(error)->manager;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(bitmap.width());
    cinfo.image_height = static_cast<JDIMENSION>(bitmap.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPROW>(bitmap.rgba().data() + static_cast<size_t>(cinfo.next_scanline) * bitmap.width() * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out->assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

// --- Resampling ----------------------------------------------------------------

// The source pixels one output pixel along an axis is made of, with weights
// summing to 1: the covered span when shrinking, the two nearest when enlarging.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> axisTaps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& t = taps[static_cast<size_t>(i)];
        if (scale >= 1.0) {
            const double a = i * scale, b = (i + 1) * scale;
            t.first = static_cast<int>(a);
            const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
            for (int s = t.first; s <= last; ++s)
                t.weights.push_back(static_cast<float>((std::min<double>(b, s + 1) - std::max<double>(a, s)) / scale));
        } else {
            const double u = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
            t.first = static_cast<int>(u);
            const float f = static_cast<float>(u - t.first);
            t.weights = {1.0f - f};
            if (t.first + 1 < from) t.weights.push_back(f);
        }
    }
    return taps;
}

// One pass along rows (horizontal) or columns of premultiplied float RGBA.
std::vector<float> resamplePass(const std::vector<float>& in, int w, int h, int outLength, bool horizontal) {
    const int length = horizontal ? w : h, lines = horizontal ? h : w;
    const auto taps = axisTaps(length, outLength);
    const size_t ow = horizontal ? static_cast<size_t>(outLength) : static_cast<size_t>(w);
    std::vector<float> out(ow * static_cast<size_t>(horizontal ? h : outLength) * 4, 0.0f);
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < outLength; ++i) {
            const Tap& t = taps[static_cast<size_t>(i)];
            const size_t o = horizontal ? (static_cast<size_t>(line) * ow + i) * 4 : (static_cast<size_t>(i) * ow + line) * 4;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const int s = t.first + static_cast<int>(k);
                const size_t p = horizontal ? (static_cast<size_t>(line) * w + s) * 4 : (static_cast<size_t>(s) * w + line) * 4;
                for (int c = 0; c < 4; ++c) out[o + c] += in[p + c] * t.weights[k];
            }
        }
    }
    return out;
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
    if (isPNG(bytes)) {
        png_image image;
        const bool ok = beginPNG(bytes, image);
        png_image_free(&image);
        if (!ok) return std::nullopt;
        return Dimensions{static_cast<int>(image.width), static_cast<int>(image.height)};
    }
    JpegPixels header;
    if (isJPEG(bytes) && readJPEG(bytes, true, &header)) return Dimensions{header.width, header.height};
    return std::nullopt;
}

std::optional<Bitmap> ImageCodec::decode(std::string_view bytes) {
    if (isPNG(bytes)) return decodePNG(bytes);
    JpegPixels pixels;
    if (!isJPEG(bytes) || !readJPEG(bytes, false, &pixels)) return std::nullopt;
    Bitmap bitmap(pixels.width, pixels.height, std::move(pixels.rgba));
    if (bitmap.isEmpty()) return std::nullopt;
    return bitmap;
}

std::optional<std::string> ImageCodec::encodePNG(const Bitmap& bitmap) {
    if (!encodable(bitmap)) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGBA;
    // Faster compression: screenshots and thumbnails are written often and
    // the files stay close in size.
    image.flags |= PNG_IMAGE_FLAG_FAST;
    // One pass into a buffer of the largest size the picture can take (asking
    // for the size first would compress it twice).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba().data(), 0, nullptr))
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::string> ImageCodec::encodeJPEG(const Bitmap& bitmap, double quality) {
    if (!encodable(bitmap) || std::isnan(quality)) return std::nullopt;
    // libjpeg's scale: 1 (worst) to 100 (best).
    const int q = std::max(1, static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0)));
    std::string out;
    if (!writeJPEG(bitmap, q, &out)) return std::nullopt;
    return out;
}

std::optional<Bitmap> ImageCodec::resize(const Bitmap& source, int width, int height) {
    if (source.isEmpty() || !sizeAllowed(width, height)) return std::nullopt;
    const int sw = source.width(), sh = source.height();
    // Premultiplied, so that transparent pixels lend no colour to their neighbours.
    std::vector<float> pixels(source.rgba().size());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const float a = source.rgba()[i + 3];
        for (int c = 0; c < 3; ++c) pixels[i + c] = source.rgba()[i + c] * a / 255.0f;
        pixels[i + 3] = a;
    }
    // The order whose intermediate picture is smaller.
    const bool rowsFirst = static_cast<long long>(width) * sh <= static_cast<long long>(sw) * height;
    if (rowsFirst) {
        pixels = resamplePass(pixels, sw, sh, width, true);
        pixels = resamplePass(pixels, width, sh, height, false);
    } else {
        pixels = resamplePass(pixels, sw, sh, height, false);
        pixels = resamplePass(pixels, sw, height, width, true);
    }
    Bitmap out(width, height);
    uint8_t* d = out.rgba().data();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const float a = pixels[i + 3];
        d[i + 3] = static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
        for (int c = 0; c < 3; ++c)
            d[i + c] = a <= 0 ? 0 : static_cast<uint8_t>(std::clamp(std::lround(pixels[i + c] * 255.0f / a), 0L, 255L));
    }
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
