// DemoPictures: draws the catalogue's pictures into bitmaps and keeps their PNG bytes.
#include "tools/demo/DemoPictures.h"

#include <array>
#include <charconv>

#include "platform/image/Bitmap.h"
#include "platform/image/ImageCodec.h"

namespace demo {

namespace {

using platform::Bitmap;
using Pixel = Bitmap::Pixel;

// Selects the branch of draw(). The switch there has no default, so a value without a case leaves
// the picture one flat base colour.
enum class Pattern { Stripes, Bands, Frame, Checker, Rings, Disc };

// The name is what stands before the last underscore of a file name, so it ties a requested
// picture to its size and pattern.
struct Kind {
    std::string_view name;
    int width;
    int height;
    Pattern pattern;
};

constexpr std::array<Kind, 6> kKinds = {{
    {"banner", 320, 180, Pattern::Stripes},  // focus items
    {"tile", 148, 100, Pattern::Bands},      // channel tiles
    {"poster", 100, 140, Pattern::Frame},    // detail and search posters
    {"still", 200, 120, Pattern::Checker},   // stills as the strip and the wall show them (cut to fit)
    {"photo", 480, 320, Pattern::Rings},     // stills as the photo viewer shows them
    {"avatar", 40, 40, Pattern::Disc},       // comment writers
}};

constexpr std::array<Pixel, DemoPictures::kVariants> kPalette = {{
    {200, 60, 50, 255},  {230, 140, 40, 255}, {220, 200, 60, 255}, {90, 170, 70, 255},
    {40, 150, 140, 255}, {50, 120, 200, 255}, {90, 80, 190, 255},  {160, 70, 170, 255},
    {210, 90, 140, 255}, {120, 100, 80, 255}, {70, 90, 110, 255},  {150, 150, 150, 255},
}};

// Integer weighted average that drops the fraction and yields an opaque pixel. With 200, 255 and
// 45 percent: (200 * 55 + 255 * 45) / 100 = 224. percentOfB must lie in 0 to 100 for the result to
// fit a byte.
Pixel mix(Pixel a, Pixel b, int percentOfB) {
    auto channel = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>((x * (100 - percentOfB) + y * percentOfB) / 100);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// Fills the whole bitmap with the base colour, then paints the pattern over it; later fills cover
// earlier ones, so their order shapes the picture.
Bitmap draw(const Kind& kind, unsigned variant) {
    const Pixel base = kPalette[variant % kPalette.size()];
    const Pixel light = mix(base, {255, 255, 255, 255}, 45);
    const Pixel dark = mix(base, {0, 0, 0, 255}, 40);
    const int w = kind.width, h = kind.height;
    Bitmap bitmap(w, h);
    bitmap.fill(0, 0, w, h, base);
    switch (kind.pattern) {
        case Pattern::Stripes:
            // Equal x + y lie on one diagonal: sums 0 to 23 are light, 24 to 47 keep the base
            // colour, and so on.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((x + y) / 24 % 2 == 0) bitmap.setPixel(x, y, light);
            bitmap.fill(0, h - 36, w, 36, dark);
            break;
        case Pattern::Bands:
            for (int y = 0; y < h; y += 20) bitmap.fill(0, y, w, 10, light);
            bitmap.fill(w / 4, h / 4, w / 2, h / 2, dark);
            break;
        case Pattern::Frame:
            // Painted from back to front: the base fill leaves a dark border of 6 pixels, and the
            // light block goes on last.
            bitmap.fill(0, 0, w, h, dark);
            bitmap.fill(6, 6, w - 12, h - 12, base);
            bitmap.fill(w / 4, h / 3, w / 2, h / 3, light);
            break;
        case Pattern::Checker:
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((x / 17 + y / 17) % 2 == 0) bitmap.setPixel(x, y, light);
            break;
        case Pattern::Rings:
            // Each pass covers the middle of the one before. At 480 x 320 the insets run from 0 to
            // 140, so the last rectangle is 200 x 40; the condition keeps the height above zero.
            for (int inset = 0, i = 0; inset * 2 < h; inset += 20, ++i)
                bitmap.fill(inset, inset, w - 2 * inset, h - 2 * inset, i % 2 == 0 ? base : light);
            break;
        case Pattern::Disc: {
            const int r = w / 2 - 3;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Comparing squared distances avoids a square root; a width of 40 gives a
                    // radius of 17.
                    const int dx = x - w / 2, dy = y - h / 2;
                    if (dx * dx + dy * dy <= r * r) bitmap.setPixel(x, y, light);
                }
            bitmap.fill(w / 2 - 6, h / 2 - 8, 12, 12, dark);
            break;
        }
    }
    return bitmap;
}

const Kind* findKind(std::string_view name) {
    for (const Kind& kind : kKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

}  // namespace

// The remainder lets a caller pass any number: "poster" with 15 gives "poster_3.png".
std::string DemoPictures::name(std::string_view kind, unsigned variant) {
    return std::string(kind) + "_" + std::to_string(variant % kVariants) + ".png";
}

// Checks the name completely before touching the cache, so only names that name() itself can
// produce become keys.
std::optional<std::string> DemoPictures::png(std::string_view fileName) {
    constexpr std::string_view kExtension = ".png";
    if (fileName.size() <= kExtension.size() || !fileName.ends_with(kExtension)) return std::nullopt;
    std::string_view stem = fileName.substr(0, fileName.size() - kExtension.size());
    size_t bar = stem.rfind('_');
    if (bar == std::string_view::npos) return std::nullopt;
    const Kind* kind = findKind(stem.substr(0, bar));
    std::string_view digits = stem.substr(bar + 1);
    unsigned variant = 0;
    // Parsing stops at the first character that is no digit, which is why the end position is
    // compared below.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), variant);
    // The null check on kind must come before kind->name. Rebuilding the name refuses other
    // spellings of a number: "poster_03.png" parses as 3 but is not "poster_3.png".
    if (!kind || digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        variant >= static_cast<unsigned>(kVariants) || name(kind->name, variant) != fileName)
        return std::nullopt;

    // Held while drawing and encoding too, so simultaneous first requests draw a picture once;
    // requests for other pictures wait meanwhile.
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(fileName); it != cache_.end()) return it->second;
    auto bytes = platform::ImageCodec::encodePNG(draw(*kind, variant));
    // A failed encoding is not cached, so the next request tries again.
    if (!bytes) return std::nullopt;
    cache_.emplace(std::string(fileName), *bytes);
    return bytes;
}

}  // namespace demo
