// The offscreen canvas: plain images scale to their rectangle, what falls
// outside the canvas is cut off, translucent pixels lie over what is there,
// and the result keeps the canvas's scale.
#include <gtest/gtest.h>

#include "platform/image/Image.h"
#include "platform/image/ImageCanvas.h"

using namespace platform;

TEST(ImageCanvasTest, ScalesClipsAndLaysImagesOver) {
    const Bitmap::Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{};
    Bitmap two(2, 1);
    two.setPixel(0, 0, red);
    two.setPixel(1, 0, blue);
    auto image = Image::fromBitmap(two);

    // 4 x 2 points at scale 2: 8 x 4 pixels; the image fills the left half.
    ImageCanvas canvas(Size{4, 2}, 2);
    canvas.drawImageInRect(*image, Rect(0, 0, 2, 2));
    EXPECT_EQ(canvas.bitmap().width(), 8);
    EXPECT_EQ(canvas.bitmap().pixel(1, 3), red);
    EXPECT_EQ(canvas.bitmap().pixel(2, 0), blue);
    EXPECT_EQ(canvas.bitmap().pixel(3, 3), blue);
    EXPECT_EQ(canvas.bitmap().pixel(4, 0), clear);

    // Reaching past the right edge: only what lies inside is drawn.
    canvas.drawImageInRect(*image, Rect(3, 0, 2, 1));
    EXPECT_EQ(canvas.bitmap().pixel(7, 0), red);
    EXPECT_EQ(canvas.bitmap().pixel(7, 2), clear);

    // Half-transparent white over red gives pink, fully opaque.
    Bitmap veil(1, 1);
    veil.setPixel(0, 0, {255, 255, 255, 128});
    canvas.drawImageInRect(*Image::fromBitmap(veil), Rect(0, 0, 0.5, 0.5));
    Bitmap::Pixel p = canvas.bitmap().pixel(0, 0);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.a, 255);

    auto result = canvas.image();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->scale(), 2);
    EXPECT_EQ(result->size(), (Size{4, 2}));
}
