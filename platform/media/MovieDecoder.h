// Demuxes and decodes the video of one movie address with FFmpeg: HLS
// playlists (with or without byte ranges) and plain files, over http and https
// only (the playlist's segments too), on connections of its own. Used by one
// thread at a time (the player's loading thread, or a benchmark); blocking
// network reads give up as soon as the interrupt flag given at opening is set.
//
//   std::string error;
//   auto decoder = MovieDecoder::open(url, &stop, error);
//   MovieFrame frame(nullptr, 0);
//   while (decoder && decoder->next(frame) == MovieDecoder::Status::Frame) show(frame);
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MovieFrame.h"

namespace platform {

class MovieDecoder {
public:
    enum class Status { Frame, EndOfStream, Failed };

    // Opens the address and its first video stream. Nothing (and the reason in
    // `error`) for an address that is not http or https, one that cannot be
    // read, or one without video. `interrupt` may be null.
    static std::unique_ptr<MovieDecoder> open(const std::string& url, const std::atomic<bool>* interrupt,
                                              std::string& error);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // The stream's length in seconds, when the container tells it.
    std::optional<double> duration() const;
    int width() const;
    int height() const;
    // The host the movie is read from (the address's host part).
    const std::string& serverAddress() const { return server_; }

    // Moves to `seconds`: later calls of next() give the frames from that time
    // on (the frames between the key frame before it and it are decoded and
    // dropped). False when the stream cannot seek.
    bool seek(double seconds);
    // Decodes the next picture into `frame`.
    Status next(MovieFrame& frame);
    // Why the last next() or seek() failed.
    const std::string& lastError() const { return error_; }

    struct State;

private:
    explicit MovieDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    std::string server_;
    std::string error_;
};

}  // namespace platform
