// The player's loading thread: opens one movie address with MovieDecoder and
// decodes its pictures ahead of the playback position into a bounded buffer
// (a few seconds), waiting while the buffer is full. The player, on the main
// thread, tells it where playback stands and takes the pictures as their time
// comes. Every change (opened, new pictures, end, failure) calls `changed` on
// the loading thread; the player turns that into a check on the main loop.
// Members are thread-safe; the destructor interrupts network reads and joins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/media/MovieFrame.h"

namespace platform {

class MovieLoader {
public:
    enum class Phase { Opening, Open, Ended, Failed };

    // Starts loading `url` from `startTime` seconds on.
    MovieLoader(std::string url, double startTime, std::function<void()> changed,
                double aheadSeconds = kDefaultAheadSeconds);
    ~MovieLoader();
    MovieLoader(const MovieLoader&) = delete;
    MovieLoader& operator=(const MovieLoader&) = delete;

    static constexpr double kDefaultAheadSeconds = 3.0;
    // The buffer never holds more pictures than this, whatever their times.
    static constexpr size_t kMaxFrames = 90;

    Phase phase() const;
    // Why it failed ("" otherwise).
    std::string error() const;
    // Known once open (when the container tells it).
    std::optional<double> duration() const;
    std::string serverAddress() const;
    // The time of the latest decoded picture (the start time before the first).
    double bufferedUntil() const;

    // Where playback stands; the buffer fills up to this plus the look-ahead.
    void setPlayhead(double seconds);
    // The time of the earliest picture in the buffer.
    std::optional<double> firstBufferedTime() const;
    // Takes the pictures whose time has come (time <= seconds) and answers the
    // latest of them; nothing when none has come.
    std::optional<MovieFrame> takeFrameAt(double seconds);
    // Blocks until a picture at or after `seconds` is decoded, the stream
    // ended or failed, or `realSeconds` passed. True when the time is covered.
    bool waitUntilBuffered(double seconds, double realSeconds);

private:
    void run(std::string url, double startTime);

    std::function<void()> changed_;
    const double ahead_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    Phase phase_ = Phase::Opening;
    std::string error_;
    std::optional<double> duration_;
    std::string server_;
    double bufferedUntil_ = 0;
    double playhead_ = 0;
    std::deque<MovieFrame> frames_;
    std::thread thread_;
};

}  // namespace platform
