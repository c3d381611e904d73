// Demuxes and decodes one movie address with FFmpeg: HLS playlists (with or
// without byte ranges) and plain files, over http and https only (the
// playlist's segments too), on connections of its own. It reads the first
// video stream and the first audio stream as packets, and decodes the video
// with libavcodec's frame threads; the audio is decoded by the
// MovieAudioDecoder it makes. read() and decodeVideo() are the two halves
// and may run on two threads at once (the player's demuxing and decoding
// threads); every other call comes from one thread at a time. Blocking
// network reads give up as soon as the interrupt flag given at opening is set.
//
//   std::string error;
//   auto decoder = MovieDecoder::open(url, &stop, error);
//   MovieFrame frame(nullptr, 0);
//   while (decoder && decoder->next(frame) == MovieDecoder::Status::Frame) show(frame);
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MovieFrame.h"
#include "platform/media/MoviePacket.h"

namespace platform {

class MovieAudioDecoder;

class MovieDecoder {
public:
    enum class Status { Frame, EndOfStream, Failed };

    // Opens the address, its first video stream and its first audio stream
    // (when it has one). Nothing (and the reason in `error`) for an address
    // that is not http or https, one that cannot be read, or one without
    // video. `interrupt` may be null. `threads` is the video decoder's thread
    // count (0: as many as libavcodec chooses for the machine).
    static std::unique_ptr<MovieDecoder> open(const std::string& url, const std::atomic<bool>* interrupt,
                                              std::string& error, int threads = 0);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // The stream's length in seconds, when the container tells it.
    std::optional<double> duration() const;
    int width() const;
    int height() const;
    // The host the movie is read from (the address's host part).
    const std::string& serverAddress() const { return server_; }
    bool hasAudio() const;
    // How far the video packets read must reach beyond a picture before the
    // decoder hands it out (its frame threads and reordering).
    double pictureDelaySeconds() const;
    // A decoder for the audio stream, on the same time line as the pictures;
    // nothing without audio or when it cannot be opened.
    std::unique_ptr<MovieAudioDecoder> makeAudioDecoder(std::string& error) const;

    // Moves to `seconds`: later packets come from the key frame before it,
    // and decodeVideo() drops the pictures before it. False when the stream
    // cannot seek. Before reading starts.
    bool seek(double seconds);

    // The next packet of the video or the audio stream. EndOfStream at the
    // end; Failed when the stream cannot be read on (or a part of it could
    // not be fetched), with the reason in readError().
    Status read(MoviePacket& packet);
    const std::string& readError() const { return readError_; }
    // Decodes a video packet (nullptr: the end, which drains the decoder) and
    // appends the pictures it completes. EndOfStream once drained; Failed
    // with the reason in decodeError().
    Status decodeVideo(const MoviePacket* packet, std::vector<MovieFrame>& frames);
    const std::string& decodeError() const { return decodeError_; }

    // Reads and decodes until the next picture (audio packets are skipped).
    Status next(MovieFrame& frame);
    // Why the last next() or seek() failed.
    const std::string& lastError() const { return readError_.empty() ? decodeError_ : readError_; }

    struct State;

private:
    explicit MovieDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    std::string server_;
    std::string readError_;
    std::string decodeError_;
    std::deque<MovieFrame> pending_;  // next(): pictures decoded but not yet handed out
    std::optional<Status> nextEnd_;   // next(): how the stream ended, once it did
};

}  // namespace platform
