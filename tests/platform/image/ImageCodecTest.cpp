// Decoding and encoding, the aspect-fill rectangle and scale-and-crop on small
// pixel fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/image/ImageCodec.h"
#include "tests/platform/image/ImageTestWorld.h"

using namespace platform;
using platform::test::ImageTestWorld;

namespace {

class ImageCodecTest : public ImageTestWorld {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(ImageCodecTest, AspectFillRectFillsTheTargetAndCentresTheCut) {
    struct Case {
        Size image, target;
        Rect expected;
    } cases[] = {
        {{2, 2}, {2, 2}, {0, 0, 2, 2}},                   // same size
        {{4, 2}, {2, 2}, {-1, 0, 4, 2}},                  // wider: sides cut
        {{2, 4}, {2, 2}, {0, -1, 2, 4}},                  // taller: top and bottom cut
        {{4, 4}, {2, 2}, {0, 0, 2, 2}},                   // equal factors
        {{300, 200}, {148.75, 102}, {-2.125, 0, 153, 102}},
        {{100, 400}, {148.75, 102}, {0, -246.5, 148.75, 595}},
        {{0, 10}, {2, 2}, {}},                            // an empty image draws nothing
        {{10, kNaN}, {2, 2}, {}},
        {{10, 10}, {0, 2}, {}},
    };
    for (const auto& c : cases) {
        Rect r = ImageCodec::aspectFillRect(c.image, c.target);
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x()) << c.image.width << "x" << c.image.height;
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y()) << c.image.width << "x" << c.image.height;
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width()) << c.image.width << "x" << c.image.height;
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height()) << c.image.width << "x" << c.image.height;
    }
}

TEST_F(ImageCodecTest, ScaleAndCropKeepsTheMiddleAndDropsTheCutEdges) {
    // Four coloured columns into a square: the outer columns are cut away.
    auto wide = Image::fromBitmap(columns({kRed, kGreen, kBlue, kWhite}, 2));
    auto out = ImageCodec::scaleAndCrop(*wide, {2, 2});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->scale(), 1.0);
    ASSERT_EQ(out->pixelWidth(), 2);
    ASSERT_EQ(out->pixelHeight(), 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(out->bitmap().pixel(0, y), kGreen);
        EXPECT_EQ(out->bitmap().pixel(1, y), kBlue);
    }

    // Four rows into a square: the top and bottom rows go.
    auto tall = Image::fromBitmap(rows({kRed, kGreen, kBlue, kWhite}, 2));
    out = ImageCodec::scaleAndCrop(*tall, {2, 2});
    ASSERT_TRUE(out);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(out->bitmap().pixel(x, 0), kGreen);
        EXPECT_EQ(out->bitmap().pixel(x, 1), kBlue);
    }
}

TEST_F(ImageCodecTest, ScaleAndCropWorksInPointsAtTheImageAndTargetScales) {
    // 4 x 2 points at scale 2; into 2 x 2 points at scale 2 the pixels map one to one.
    auto wide = Image::fromBitmap(columns({kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}, 4), 2.0);
    auto out = ImageCodec::scaleAndCrop(*wide, {2, 2}, 2.0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->scale(), 2.0);
    EXPECT_EQ(out->size(), (Size{2, 2}));
    ASSERT_EQ(out->pixelWidth(), 4);
    ASSERT_EQ(out->pixelHeight(), 4);
    const Bitmap::Pixel expected[] = {kGreen, kGreen, kBlue, kBlue};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out->bitmap().pixel(x, y), expected[x]) << x << "," << y;

    // The same picture at scale 1 into a 2 x 2 target at scale 1 is twice as
    // large in points, so a quarter of it is cut from each side.
    auto flat = Image::fromBitmap(wide->bitmap());
    out = ImageCodec::scaleAndCrop(*flat, {2, 2});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 2);
}

TEST_F(ImageCodecTest, ScaleAndCropOfAPhotoFillsAFractionalTargetCompletely) {
    Bitmap photo(300, 200);
    photo.fill(0, 0, 300, 200, kRed);
    auto out = ImageCodec::scaleAndCrop(*Image::fromBitmap(photo), {148.75, 102});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 149);  // a partial pixel counts as one
    EXPECT_EQ(out->pixelHeight(), 102);
    EXPECT_EQ(out->bitmap().pixel(0, 0), kRed);
    EXPECT_EQ(out->bitmap().pixel(148, 101), kRed);
    // A tall one at scale 2, where the target's width is 297.5 pixels: the
    // last column is filled too.
    Bitmap tall(100, 400);
    tall.fill(0, 0, 100, 400, kRed);
    out = ImageCodec::scaleAndCrop(*Image::fromBitmap(tall), {148.75, 102}, 2.0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 298);
    EXPECT_EQ(out->bitmap().pixel(297, 0), kRed);
    EXPECT_EQ(out->bitmap().pixel(297, 203), kRed);
}

TEST_F(ImageCodecTest, ScaleAndCropRefusesTargetsThatAreNotDrawable) {
    auto image = Image::fromBitmap(columns({kRed, kGreen}, 2));
    for (Size target : {Size{0, 2}, Size{2, -1}, Size{kNaN, 2}, Size{2, kInf}, Size{1e6, 1e6}})
        EXPECT_FALSE(ImageCodec::scaleAndCrop(*image, target)) << target.width << "x" << target.height;
    EXPECT_FALSE(ImageCodec::scaleAndCrop(*image, {2, 2}, 0.0));
    EXPECT_FALSE(ImageCodec::scaleAndCrop(*image, {2, 2}, kNaN));
}

TEST_F(ImageCodecTest, PngRoundTripIsExactAndJpegIsCloseAtFullQuality) {
    Bitmap b = columns({kRed, kGreen, kBlue, {10, 20, 30, 128}}, 3);
    auto png = ImageCodec::encodePNG(b);
    ASSERT_TRUE(png);
    auto back = ImageCodec::decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, b);

    Bitmap flat(16, 16);
    flat.fill(0, 0, 16, 16, {200, 100, 50, 255});
    auto best = ImageCodec::encodeJPEG(flat, 1.0);
    auto worst = ImageCodec::encodeJPEG(flat, 0.0);
    ASSERT_TRUE(best && worst);
    auto jpeg = ImageCodec::decode(*best);
    ASSERT_TRUE(jpeg);
    ASSERT_EQ(jpeg->width(), 16);
    auto p = jpeg->pixel(8, 8);
    EXPECT_LE(std::abs(p.r - 200) + std::abs(p.g - 100) + std::abs(p.b - 50), 6);
    EXPECT_EQ(p.a, 255);
    EXPECT_FALSE(ImageCodec::encodeJPEG(flat, kNaN));
    EXPECT_FALSE(ImageCodec::encodeJPEG(Bitmap(), 1.0));
}

TEST_F(ImageCodecTest, DecodeRefusesWhatIsNotAWholePngOrJpeg) {
    auto png = *ImageCodec::encodePNG(columns({kRed, kGreen}, 2));
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    const std::string bmp = "BM" + std::string(60, '\0');
    for (const std::string& bytes : {std::string(), std::string("hello"), gif, bmp, png.substr(0, png.size() / 2),
                                     png.substr(0, 30)}) {
        EXPECT_FALSE(ImageCodec::decode(bytes)) << bytes.size();
        EXPECT_FALSE(Image::fromData(bytes));
    }
}

TEST_F(ImageCodecTest, ShrinkingAveragesThePixelsEachTargetPixelCovers) {
    // 16 alternating black and white columns into 1 pixel: grey, not a sample.
    std::vector<Bitmap::Pixel> stripes;
    for (int i = 0; i < 16; ++i) stripes.push_back(i % 2 ? Bitmap::Pixel{255, 255, 255, 255} : Bitmap::Pixel{0, 0, 0, 255});
    Bitmap b(16, 16);
    for (int x = 0; x < 16; ++x) b.fill(x, 0, 1, 16, stripes[static_cast<size_t>(x)]);
    auto grey = ImageCodec::drawInRect(b, 1, 1, {0, 0, 1, 1}).pixel(0, 0);
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(grey.a, 255);
    // Left half red, right half transparent, into 2 x 1: the halves stay apart,
    // and a transparent neighbour lends no colour to a mixed pixel.
    Bitmap half(16, 16);
    half.fill(0, 0, 8, 16, kRed);
    auto two = ImageCodec::drawInRect(half, 2, 1, {0, 0, 2, 1});
    EXPECT_EQ(two.pixel(0, 0), kRed);
    EXPECT_EQ(two.pixel(1, 0).a, 0);
    auto mixed = ImageCodec::drawInRect(half, 1, 1, {0, 0, 1, 1}).pixel(0, 0);
    EXPECT_EQ(mixed.r, 255);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.a, 128, 1);
}

TEST_F(ImageCodecTest, BrokenJpegHeadersAreRefusedWithoutReadingPastThem) {
    // A Huffman table whose counts exceed its bytes (once read past its table),
    // a header cut short, and a frame of zero width.
    const std::string cases[] = {
        std::string("\xff\xd8\xff\xc4\xa2\x01\x00\xd9\xd9", 9),
        std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10),
        std::string("\xff\xd8\xff\xc0\x00\x0b\x08\x00\x01\x00\x00\x01\x01\x11\x00\xff\xd9", 17),
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(ImageCodec::probe(bytes)) << bytes.size();
        EXPECT_FALSE(ImageCodec::decode(bytes)) << bytes.size();
    }
}

TEST_F(ImageCodecTest, DecodeRefusesAHeaderThatClaimsAHugePicture) {
    // A valid PNG whose header is patched to 100000 x 100000 pixels.
    std::string png = *ImageCodec::encodePNG(columns({kRed}, 1));
    const unsigned char big[4] = {0x00, 0x01, 0x86, 0xA0};
    png.replace(16, 4, reinterpret_cast<const char*>(big), 4);
    png.replace(20, 4, reinterpret_cast<const char*>(big), 4);
    EXPECT_FALSE(ImageCodec::probe(png));
    EXPECT_FALSE(ImageCodec::decode(png));
}
