// The device's photo album: a folder "PhotoAlbum" in the home folder where saved
// pictures land as PNG files IMG_0001.png, IMG_0002.png, ... (the first unused
// number). Saving encodes and writes on a worker (through Workers) and reports
// on the main loop. A failure (no picture, folder not writable) is reported,
// never thrown. Safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;

class PhotoAlbum {
public:
    struct Result {
        bool ok = false;
        std::filesystem::path file;  // the saved picture, when ok
        std::string error;           // what went wrong, when not
    };
    using Completion = std::function<void(const Result&)>;

    // Paths::home()/"PhotoAlbum".
    static std::filesystem::path folder();

    // Writes the image into the album; `completion` runs on RunLoop::main()
    // afterwards (also on failure). The image is kept alive until then.
    static void save(std::shared_ptr<const Image> image, Completion completion);
};

}  // namespace platform
