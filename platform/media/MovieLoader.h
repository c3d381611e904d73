// The player's loading threads for one movie address, opened with
// MovieDecoder: the demuxing thread reads the stream ahead of the playback
// position as compressed packets (a few seconds, and never more than
// kMaxPacketBytes), the video thread decodes them into the few pictures the
// display needs next (kMaxPictures), and, once the player attaches its sound
// output, the audio thread decodes and converts the sound into it. The
// player, on the main thread, tells it where playback stands and takes the
// pictures as their time comes. Every change (opened, new packets or
// pictures, end, failure) calls `changed` on a loading thread; the player
// turns that into a check on the main loop. Members are thread-safe; the
// destructor interrupts network reads and joins the threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/media/MovieFrame.h"
#include "platform/media/MoviePacket.h"

namespace platform {

class AudioOutput;
class MovieAudioDecoder;
class MovieDecoder;

class MovieLoader {
public:
    // Opening; open (reading and decoding); every picture decoded (Ended), or
    // the stream broke off and the pictures before the break are decoded
    // (Failed; also when it never opened).
    enum class Phase { Opening, Open, Ended, Failed };

    // Starts loading `url` from `startTime` seconds on.
    MovieLoader(std::string url, double startTime, std::function<void()> changed,
                double aheadSeconds = kDefaultAheadSeconds);
    ~MovieLoader();
    MovieLoader(const MovieLoader&) = delete;
    MovieLoader& operator=(const MovieLoader&) = delete;

    static constexpr double kDefaultAheadSeconds = 3.0;
    // Decoded pictures held ahead of the one shown.
    static constexpr size_t kMaxPictures = 3;
    // Compressed packets held ahead, whatever their times.
    static constexpr size_t kMaxPacketBytes = 24u << 20;

    Phase phase() const;
    // Why it failed ("" otherwise).
    std::string error() const;
    // Known once open (when the container tells it).
    std::optional<double> duration() const;
    std::string serverAddress() const;
    // Known once open.
    bool hasAudio() const;
    // How far the stream is read: the time of the latest packet of the
    // stream read least far, less the decoder's delay for the video (the
    // start time before the first; the end once the stream was read to its
    // end), or the latest decoded picture when that is further.
    double bufferedUntil() const;

    // Sound from now on goes to `output`, which the player has reset to this
    // loader's start time (once, after opening, for a stream with audio).
    void attachAudio(std::shared_ptr<AudioOutput> output);

    // The stream was read to its end (no packets are to come).
    bool isReadToTheEnd() const;
    // The time of the latest decoded picture (-1 before the first).
    double decodedUntil() const;
    // The pictures from `seconds` on fill the picture buffer (or the rest of
    // the stream is decoded): enough to play on.
    bool picturesReady(double seconds) const;

    // Where playback stands; packets are read up to this plus the look-ahead.
    void setPlayhead(double seconds);
    // The time of the earliest decoded picture held.
    std::optional<double> firstBufferedTime() const;
    // Takes the pictures whose time has come (time <= seconds) and answers the
    // latest of them; nothing when none has come.
    std::optional<MovieFrame> takeFrameAt(double seconds);
    // Blocks until a picture at or after `seconds` is decoded (or the pictures
    // are over), or `realSeconds` passed. True when the time is covered.
    bool waitUntilBuffered(double seconds, double realSeconds);

private:
    void demux(std::string url, double startTime);
    void decodeVideo();
    void decodeAudio();
    double readUntilLocked() const;
    bool picturesCover(double seconds) const;

    std::function<void()> changed_;
    const double ahead_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    Phase phase_ = Phase::Opening;
    std::string error_;
    std::optional<double> duration_;
    std::string server_;
    bool hasAudio_ = false;
    double playhead_ = 0;
    // Reading: the packets waiting for their decoders, and how far each stream is read.
    std::unique_ptr<MovieDecoder> decoder_;
    std::deque<MoviePacket> videoPackets_;
    std::deque<MoviePacket> audioPackets_;
    size_t packetBytes_ = 0;
    double videoReadUntil_ = 0;
    double audioReadUntil_ = 0;
    double pictureDelay_ = 0;      // see MovieDecoder::pictureDelaySeconds
    bool readEnded_ = false;       // the last packet was read (or the stream broke off)
    std::string readError_;        // why it broke off
    // Decoding.
    std::deque<MovieFrame> pictures_;
    double decodedUntil_ = -1;     // the time of the latest picture
    bool picturesOver_ = false;
    std::unique_ptr<MovieAudioDecoder> audioDecoder_;
    bool audioAttached_ = false;
    std::shared_ptr<AudioOutput> audio_;
    std::thread demuxThread_;
    std::thread videoThread_;
    std::thread audioThread_;
};

}  // namespace platform
