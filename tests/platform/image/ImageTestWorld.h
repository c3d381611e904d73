// The small world the image tests build: a fresh home and resource folder in a
// temporary folder, the manual clock, an empty main loop, workers on their
// own threads, and helpers that make pixel fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "tests/support/TempDir.h"

namespace platform::test {

class ImageTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        clock = ManualClock::installNew(1700000000.0);
        Workers::setInline(false);
        root = temp.path();
        Paths::setHome(root / "home");
        Paths::setResources(root / "resources");
        std::filesystem::create_directories(root / "resources" / "images");
        Image::clearNamedCache();
    }
    void TearDown() override {
        Workers::drain(10.0);
        RunLoop::main().reset();
        Clock::install(nullptr);
        Image::clearNamedCache();
    }

    // A bitmap whose columns have the given colours, `height` rows tall.
    static Bitmap columns(std::initializer_list<Bitmap::Pixel> colours, int height) {
        Bitmap b(static_cast<int>(colours.size()), height);
        int x = 0;
        for (auto c : colours) b.fill(x++, 0, 1, height, c);
        return b;
    }
    // The same with rows of the given colours, `width` columns wide.
    static Bitmap rows(std::initializer_list<Bitmap::Pixel> colours, int width) {
        Bitmap b(width, static_cast<int>(colours.size()));
        int y = 0;
        for (auto c : colours) b.fill(0, y++, width, 1, c);
        return b;
    }
    void writeResource(const std::string& file, const Bitmap& b) {
        auto png = ImageCodec::encodePNG(b);
        ASSERT_TRUE(png);
        ASSERT_TRUE(Files::writeAtomic(root / "resources" / "images" / file, *png));
    }

    static constexpr Bitmap::Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kWhite{255, 255, 255, 255};

    TempDir temp;
    std::shared_ptr<ManualClock> clock;
    std::filesystem::path root;
};

}  // namespace platform::test
