// Saving pictures to the photo album: files in the home's album folder and the
// completion on the main loop, for success and failure.
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/image/PhotoAlbum.h"
#include "tests/platform/image/ImageTestWorld.h"

using namespace platform;
using platform::test::ImageTestWorld;

namespace {

class PhotoAlbumTest : public ImageTestWorld {
protected:
    // Saves and runs the main loop until the completion arrived.
    PhotoAlbum::Result save(std::shared_ptr<const Image> image) {
        std::optional<PhotoAlbum::Result> result;
        bool onMain = false;
        PhotoAlbum::save(std::move(image), [&](const PhotoAlbum::Result& r) {
            result = r;
            onMain = RunLoop::isMainThread();
        });
        EXPECT_FALSE(result) << "the completion must not run inside save()";
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 10.0));
        EXPECT_TRUE(onMain);
        return result.value_or(PhotoAlbum::Result{});
    }
};

}  // namespace

TEST_F(PhotoAlbumTest, SavedPicturesLandInTheAlbumUnderNewNames) {
    Bitmap picture = columns({kRed, kGreen, kBlue}, 2);
    auto first = save(Image::fromBitmap(picture));
    auto second = save(Image::fromBitmap(picture, 2.0));
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(first.file, Paths::home() / "PhotoAlbum" / "IMG_0001.png");
    EXPECT_EQ(second.file, Paths::home() / "PhotoAlbum" / "IMG_0002.png");
    auto bytes = Files::read(first.file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ImageCodec::decode(*bytes), picture);
}

TEST_F(PhotoAlbumTest, AFailureIsReportedOnTheMainLoop) {
    // A file where the album folder should be.
    std::filesystem::create_directories(Paths::home());
    ASSERT_TRUE(Files::writeAtomic(PhotoAlbum::folder(), "in the way"));
    auto blocked = save(Image::fromBitmap(columns({kRed}, 1)));
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.empty());

    auto nothing = save(nullptr);
    EXPECT_FALSE(nothing.ok);
}
