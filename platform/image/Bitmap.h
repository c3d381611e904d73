// A decoded picture in memory: width x height pixels of 8-bit RGBA, row after row
// with no padding, not premultiplied. A plain value; copying copies the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Bitmap {
public:
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };

    Bitmap() = default;
    // A fully transparent bitmap; a negative side counts as 0.
    Bitmap(int width, int height);
    // Takes the pixels when there are exactly width * height * 4 of them, else
    // the bitmap is empty.
    Bitmap(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    const std::vector<uint8_t>& rgba() const { return rgba_; }
    std::vector<uint8_t>& rgba() { return rgba_; }

    // The pixel at (x, y); a transparent pixel outside the bitmap.
    Pixel pixel(int x, int y) const;
    // Sets the pixel at (x, y); nothing outside the bitmap.
    void setPixel(int x, int y, Pixel p);
    // Fills the rectangle [x, x + w) x [y, y + h), clipped to the bitmap.
    void fill(int x, int y, int w, int h, Pixel p);

    bool operator==(const Bitmap&) const = default;

private:
    size_t offset(int x, int y) const { return (static_cast<size_t>(y) * width_ + x) * 4; }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace platform
