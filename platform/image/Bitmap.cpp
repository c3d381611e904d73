// Bitmap: pixel access of an RGBA8 picture in memory.
#include "platform/image/Bitmap.h"

#include <algorithm>

namespace platform {

// The constructors make the buffer exactly width * height * 4 bytes, or leave the bitmap empty, so
// pixel and setPixel need only a bounds check before they index it; fill clips its rectangle and
// then goes through setPixel.
Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // A request for 5 x 0 becomes 0 x 0, so every empty bitmap built here compares equal to a
    // default one.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

Bitmap::Bitmap(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0) return;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
}

Bitmap::Pixel Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = rgba_.data() + offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* d = rgba_.data() + offset(x, y);
    d[0] = p.r;
    d[1] = p.g;
    d[2] = p.b;
    d[3] = p.a;
}

void Bitmap::fill(int x, int y, int w, int h, Pixel p) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The sum is taken in 64 bits so that x + w cannot overflow. With x = -3 and w = 5 the columns
    // filled are 0 and 1.
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, width_));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, height_));
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) setPixel(xx, yy, p);
}

}  // namespace platform
