// Images by resource name (1x and 2x files), from bytes and bitmaps, and their
// stretchable variants.
#include <gtest/gtest.h>

#include "platform/foundation/Paths.h"
#include "platform/image/Image.h"
#include "tests/platform/image/ImageTestWorld.h"

using namespace platform;
using platform::test::ImageTestWorld;

namespace {
// Covers how an image comes to be, from a named resource file or from a bitmap in memory, and what
// it then answers about its size, scale and pixels. The tests write PNG files through
// writeResource or build bitmaps with columns, then question Image directly. The fixture empties
// the named-image cache before and after a test, so a name loaded in one test does not answer in
// the next.
class ImageTest : public ImageTestWorld {};
}  // namespace

TEST_F(ImageTest, NamedFindsTheFileTheDoubleScaleFileOrNothing) {
    writeResource("plain.png", columns({kRed, kGreen, kBlue, kWhite}, 2));
    writeResource("retina@2x.png", columns({kRed, kGreen, kBlue, kWhite}, 6));
    writeResource("both.png", columns({kRed, kGreen}, 2));
    writeResource("both@2x.png", columns({kRed, kGreen, kBlue, kWhite}, 4));

    struct Case {
        const char* name;
        double scale;
        // In points. Both `both` files measure 2 x 2 points (2 pixels at scale 1, 4 at scale 2),
        // so the scale of 1 is what shows that the plain file was taken.
        Size size;
    } found[] = {
        {"plain", 1, {4, 2}},  {"plain.png", 1, {4, 2}}, {"retina", 2, {2, 3}},
        {"retina.png", 2, {2, 3}}, {"both", 1, {2, 2}},
    };
    for (const auto& c : found) {
        auto image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->name(), c.name);
        EXPECT_EQ(image->scale(), c.scale) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
    }
    // Seen from the images folder, the third name leads back to the existing plain.png; it is
    // refused as a name, not for want of a file.
    for (const char* missing : {"", "absent", "../images/plain.png", "sub/plain"})
        EXPECT_FALSE(Image::named(missing)) << missing;
}

TEST_F(ImageTest, NamedDecodesOnFirstUseAndAnswersTheSameImageAgain) {
    writeResource("dot.png", columns({kBlue}, 1));
    auto first = Image::named("dot");
    ASSERT_TRUE(first);
    // The file can go: the image already knows its size and its bytes.
    std::filesystem::remove(root / "resources" / "images" / "dot.png");
    EXPECT_EQ(Image::named("dot"), first);
    EXPECT_EQ(first->bitmap().pixel(0, 0), kBlue);
}

TEST_F(ImageTest, AFileThatIsNoPictureIsNotAnImage) {
    ASSERT_TRUE(Files::writeAtomic(root / "resources" / "images" / "junk.png", "not a png"));
    EXPECT_FALSE(Image::named("junk"));
}

TEST_F(ImageTest, ScaleTurnsPixelsIntoPointsAndStretchableKeepsThePixels) {
    auto image = Image::fromBitmap(columns({kRed, kGreen, kBlue, kWhite}, 2), 2.0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{2, 1}));
    EXPECT_EQ(image->pixelWidth(), 4);
    EXPECT_EQ(image->name(), "");

    auto stretched = image->stretchable(0, 20);
    EXPECT_EQ(stretched->leftCapWidth(), 0);
    EXPECT_EQ(stretched->topCapHeight(), 20);
    EXPECT_EQ(stretched->size(), image->size());
    // The addresses are compared: the variant shares the bitmap.
    EXPECT_EQ(&stretched->bitmap(), &image->bitmap());
    EXPECT_EQ(image->topCapHeight(), 0);

    EXPECT_FALSE(Image::fromBitmap(Bitmap()));
    EXPECT_FALSE(Image::fromBitmap(columns({kRed}, 1), 0.0));
    // 2 x 2 pixels of four bytes need 16 bytes, not 3.
    EXPECT_FALSE(Image::fromBitmap(Bitmap(2, 2, std::vector<uint8_t>(3))));
}
