// One decoded picture of a movie and the playback time it belongs to (seconds
// from the start of the stream). The picture stays in the decoder's own pixel
// format until someone asks for it as a bitmap, so frames that are skipped
// cost no conversion. Move-only; a frame may be handed between threads, but one
// frame is used by one thread at a time.
#pragma once

#include <memory>

#include "platform/image/Bitmap.h"

struct AVFrame;

namespace platform {

class MovieFrame {
public:
    // Takes a reference to the decoded picture (none: an empty frame).
    MovieFrame(const AVFrame* frame, double time);
    ~MovieFrame();
    MovieFrame(MovieFrame&& other) noexcept;
    MovieFrame& operator=(MovieFrame&& other) noexcept;
    MovieFrame(const MovieFrame&) = delete;
    MovieFrame& operator=(const MovieFrame&) = delete;

    double time() const { return time_; }
    int width() const;
    int height() const;
    // The picture as RGBA (opaque); an empty bitmap when it cannot be converted.
    Bitmap bitmap() const;

private:
    AVFrame* frame_ = nullptr;
    double time_ = 0;
};

}  // namespace platform
