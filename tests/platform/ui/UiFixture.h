// The small world every UI test builds: a fresh main loop and manual clock, a
// fresh application, and a temporary resource folder where a test drops the
// images and layout files it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "tests/support/TempDir.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"

namespace platform::test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        clock = ManualClock::installNew();
        Application::shared().reset();
        NotificationCenter::defaultCenter().reset();
        root = tempDir.path();
        std::filesystem::create_directories(root / "images");
        std::filesystem::create_directories(root / "layouts");
        Paths::setResources(root);
        Image::clearNamedCache();
    }

    void TearDown() override {
        if (auto first = Responder::currentFirstResponder()) first->resignFirstResponder();
        Application::shared().reset();
        RunLoop::main().reset();
        Clock::install(nullptr);
        Image::clearNamedCache();
    }

    // A plain PNG of w x h pixels under images/NAME.
    void writeImage(const std::string& name, int w, int h) {
        Bitmap bitmap(w, h);
        bitmap.fill(0, 0, w, h, {200, 100, 50, 255});
        auto png = ImageCodec::encodePNG(bitmap);
        ASSERT_TRUE(png);
        ASSERT_TRUE(Files::writeAtomic(root / "images" / name, *png));
    }

    void writeLayout(const std::string& name, const std::string& json) {
        ASSERT_TRUE(Files::writeAtomic(root / "layouts" / (name + ".json"), json));
    }

    std::shared_ptr<ManualClock> clock;
    platform::test::TempDir tempDir;
    std::filesystem::path root;
};

}  // namespace platform::test
