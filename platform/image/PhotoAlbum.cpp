// PhotoAlbum: the worker that writes a picture into the album folder and posts
// the outcome back to the main loop.
#include "platform/image/PhotoAlbum.h"

#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"

namespace platform {

namespace {

// Picking a free name and writing it happen under one lock, so two saves at
// once never take the same name.
std::mutex albumMutex;

PhotoAlbum::Result write(const std::shared_ptr<const Image>& image) {
    PhotoAlbum::Result result;
    if (!image) {
        result.error = "no image";
        return result;
    }
    auto png = ImageCodec::encodePNG(image->bitmap());
    if (!png) {
        result.error = "the image could not be encoded";
        return result;
    }
    std::lock_guard lock(albumMutex);
    const auto folder = PhotoAlbum::folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        result.error = "the album folder cannot be created: " + folder.string();
        return result;
    }
    for (int n = 1; n < 1000000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", n);
        const auto path = folder / name;
        if (Files::exists(path)) continue;
        if (!Files::writeAtomic(path, *png)) {
            result.error = "the picture could not be written: " + path.string();
            return result;
        }
        result.ok = true;
        result.file = path;
        return result;
    }
    result.error = "the album is full";
    return result;
}

}  // namespace

std::filesystem::path PhotoAlbum::folder() { return Paths::home() / "PhotoAlbum"; }

void PhotoAlbum::save(std::shared_ptr<const Image> image, Completion completion) {
    auto task = [image = std::move(image), completion]() {
        Result result = write(image);
        RunLoop::main().post([completion, result = std::move(result)] {
            if (completion) completion(result);
        });
    };
    if (!Workers::start(task)) {
        RunLoop::main().post([completion] {
            if (completion) completion(Result{false, {}, "no worker could be started"});
        });
    }
}

}  // namespace platform
