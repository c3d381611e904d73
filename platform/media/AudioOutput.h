// The movie player's sound output: an SDL2 audio device playing interleaved
// signed 16-bit stereo at kSampleRate, fed from a queue of decoded sound. The
// driver is the one SDL_AUDIODRIVER names (pulseaudio, alsa, disk, ...),
// else SDL's dummy driver, which plays at the pace of a real device and is
// heard by nobody (a machine without sound, CI, the console by default);
// tests use SDL's disk driver (SDL_DISKAUDIOFILE) to read back what was
// played.
//
// One stream plays at a time, on the pictures' time line: reset() starts it
// at a time, the loader's audio thread write()s decoded sound, the device's
// thread takes it as it plays, and clock() tells the time of the sound heard
// now, which the pictures follow. Under the app's manual clock the player
// sets a limit instead: the device is handed the sound only up to the
// playback time, so what was played matches the time that passed.
//
// Thread-safe; opened and closed on the main thread. The device's thread
// never waits for the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AudioOutput {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Sound queued ahead of what the device took (or of the limit).
    static constexpr double kAheadSeconds = 0.5;
    // Under a limit, sound further behind it than this was never taken by a
    // slow device: it is dropped, so that the queue never holds up the play.
    static constexpr double kLagSeconds = 2.0;

    // Opens the device; nothing (and the reason in `error`) when SDL has no
    // such driver or device.
    static std::shared_ptr<AudioOutput> open(std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The SDL driver playing ("dummy", "disk", "pulseaudio", ...).
    const std::string& driver() const { return driver_; }

    // A new stream from `time` on: what was queued is dropped.
    void reset(double time);
    // Queues sound that begins at `time` (sound before the stream's start is
    // dropped). Blocks while the queue is full, until `stop` is set; false then.
    bool write(const int16_t* samples, size_t frames, double time, const std::atomic<bool>& stop);
    // Nothing more comes for this stream.
    void endOfStream();

    // While not playing the device hears silence and takes nothing.
    void setPlaying(bool playing);
    // Muted, the device hears silence but takes the sound all the same.
    void setMuted(bool muted);
    // Under the manual clock: the sound is handed to the device only up to
    // this time (nothing: no limit).
    void setLimit(std::optional<double> until);

    // The time of the sound heard now; nothing before the stream's first
    // sound reached the device.
    std::optional<double> clock() const;
    // Where the queued sound ends, and where the sound handed to the device does.
    double queuedUntil() const;
    double playedUntil() const;
    // The device wanted sound while playing and none had come (since the last write).
    bool isStarved() const;
    // The stream ended and the device took all of it.
    bool isDrained() const;
    // Block (at most `realSeconds`) until the sound reaches `time` (or the stream ended).
    bool waitUntilQueued(double time, double realSeconds);
    bool waitUntilPlayed(double time, double realSeconds);

private:
    AudioOutput() = default;
    static void callback(void* self, uint8_t* stream, int length);
    void fill(int16_t* out, size_t frames);
    size_t queuedFrames() const { return count_ / kChannels; }
    // Frames the device may take now.
    size_t handable() const;
    void drop(size_t frames);
    double queuedUntilLocked() const { return handedUntil_ + static_cast<double>(queuedFrames()) / kSampleRate; }

    uint32_t device_ = 0;
    std::string driver_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // The queue: a ring of interleaved samples.
    std::vector<int16_t> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
    double start_ = 0;         // the stream's start
    double handedUntil_ = 0;   // the end of the sound handed out (the queue's start)
    bool started_ = false;     // some of the stream's sound reached the device
    bool ended_ = false;
    bool playing_ = false;
    bool muted_ = false;
    bool starved_ = false;
    bool closing_ = false;
    std::optional<double> limit_;
    // The last hand-out: how much sound and when, for the clock.
    size_t lastFrames_ = 0;
    std::chrono::steady_clock::time_point lastAt_;
};

}  // namespace platform
