// Image: resource lookup by name, decoding from bytes, stretchable caps, and the
// lazily decoded pixels shared between an image and its stretchable variants.
#include "platform/image/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/image/ImageCodec.h"

namespace platform {

// Keeps the size of a picture apart from its pixels, so that an image can be created before it is
// decoded. named() only probes the file's header and leaves the encoded bytes for bitmap() to
// decode on first use; fromData and fromBitmap start with finished pixels and no encoded bytes.
// Stretchable copies point to the same Pixels, so one decode serves them all. Named images stay in
// a process-wide map, guarded by namedMutex, until clearNamedCache.
struct Image::Pixels {
    int width = 0;
    int height = 0;
    // Threads that arrive during the decode wait on this flag, and afterwards read the bitmap
    // without a lock.
    mutable std::once_flag decodeOnce;
    mutable std::string encoded;  // dropped once decoded
    mutable Bitmap bitmap;
};

namespace {

// The scale divides in size(), so zero, NaN and infinity must not get into an image.
bool validScale(double scale) { return std::isfinite(scale) && scale > 0; }

std::mutex namedMutex;
// Hold namedMutex for as long as the returned map or an iterator into it is in use.
std::map<std::string, std::shared_ptr<Image>>& namedCache() {
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}

}  // namespace

Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }
int Image::pixelWidth() const { return pixels_ ? pixels_->width : 0; }
int Image::pixelHeight() const { return pixels_ ? pixels_->height : 0; }

const Bitmap& Image::bitmap() const {
    const Pixels& p = *pixels_;
    std::call_once(p.decodeOnce, [&p, this] {
        // An image from fromBitmap already has its pixels, and they must be left alone.
        if (p.encoded.empty()) return;
        auto decoded = ImageCodec::decode(p.encoded);
        // The decoded size must equal the probed one, because size() may already have reported
        // that to callers.
        if (decoded && decoded->width() == p.width && decoded->height() == p.height) {
            p.bitmap = std::move(*decoded);
        } else {
            Log::logger()->warn("image \"{}\" does not decode", name_);
            p.bitmap = Bitmap(p.width, p.height);
        }
        // Swapping with a temporary gives the memory back, which clear() would not promise.
        std::string().swap(p.encoded);
    });
    return p.bitmap;
}

std::shared_ptr<Image> Image::fromBitmap(Bitmap bitmap, double scale) {
    if (bitmap.isEmpty() || !validScale(scale)) return nullptr;
    auto pixels = std::make_shared<Pixels>();
    pixels->width = bitmap.width();
    pixels->height = bitmap.height();
    pixels->bitmap = std::move(bitmap);
    std::shared_ptr<Image> image(new Image());
    image->pixels_ = std::move(pixels);
    image->scale_ = scale;
    return image;
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale) {
    if (!validScale(scale)) return nullptr;
    auto bitmap = ImageCodec::decode(bytes);
    if (!bitmap) return nullptr;
    return fromBitmap(std::move(*bitmap), scale);
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    if (name.empty()) return nullptr;
    const std::filesystem::path folder = Paths::resources() / "images";
    // The name goes in as given, so "icon" and "icon.png" are separate entries even when they lead
    // to the same file.
    const std::string cacheKey = (folder / "").string() + std::string(name);
    {
        std::lock_guard lock(namedMutex);
        auto it = namedCache().find(cacheKey);
        if (it != namedCache().end()) return it->second;
    }

    std::string base(name);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    const std::pair<std::string, double> candidates[] = {
        {std::string(name), 1.0}, {base + ".png", 1.0}, {base + "@2x.png", 2.0}};

    std::shared_ptr<Image> found;
    for (const auto& [file, scale] : candidates) {
        // A name with a separator or ".." finds nothing outside images/.
        auto path = Files::safeJoin(folder, file);
        if (!path) return nullptr;
        auto bytes = Files::read(*path);
        if (!bytes) continue;
        auto dims = ImageCodec::probe(*bytes);
        if (!dims) continue;
        auto pixels = std::make_shared<Pixels>();
        pixels->width = dims->width;
        pixels->height = dims->height;
        pixels->encoded = std::move(*bytes);
        found.reset(new Image());
        found->pixels_ = std::move(pixels);
        found->name_ = std::string(name);
        found->scale_ = scale;
        break;
    }
    // A miss is not remembered: the next call looks for the files again.
    if (!found) return nullptr;
    // The lock was free while the file was read, so another thread may have added the name
    // meanwhile. emplace then keeps the first image and this one is dropped, and both callers
    // share the same one.
    std::lock_guard lock(namedMutex);
    auto [it, inserted] = namedCache().emplace(cacheKey, found);
    return it->second;
}

void Image::clearNamedCache() {
    std::lock_guard lock(namedMutex);
    namedCache().clear();
}

// Caps have no upper limit here; ImageCanvas fits them to the picture when drawing.
std::shared_ptr<Image> Image::stretchable(int leftCapWidth, int topCapHeight) const {
    std::shared_ptr<Image> copy(new Image(*this));
    copy->leftCap_ = std::max(leftCapWidth, 0);
    copy->topCap_ = std::max(topCapHeight, 0);
    return copy;
}

}  // namespace platform
