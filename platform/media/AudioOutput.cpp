// AudioOutput: the SDL2 audio device, its queue and its clock.
#include "platform/media/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The device asks for this many frames at a time (about 21 ms).
constexpr int kDeviceFrames = 1024;
// A device that would only hear silence is answered at most this often, so a
// driver that does not keep time (the disk driver without a delay) waits.
constexpr double kSilenceWaitSeconds = 0.02;
// Devices open now (main thread only).
int gOpenDevices = 0;

// SDL's audio, on the driver SDL_AUDIODRIVER names or the dummy one. While no
// device is open it is started anew when the wanted driver changed.
bool startAudio(std::string& error) {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    // An unset and an empty variable both mean the dummy driver.
    const std::string wanted = named && *named ? named : "dummy";
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        const char* current = SDL_GetCurrentAudioDriver();
        // While a device is open the running driver stays, whatever the variable says now:
        // quitting the subsystem would close that device under its owner.
        if (gOpenDevices > 0 || (current && wanted == current)) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // SDL ignores a hint of normal priority when the environment sets the same name, so a driver
    // named there still wins over this one.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::open(std::string& error) {
    if (!startAudio(error)) return nullptr;
    auto output = std::shared_ptr<AudioOutput>(new AudioOutput());
    // (0.5 + 2.0 + 0.5) * 48000 = 144000 frames, or 288000 samples: the lag and the lead allowed
    // around a limit, and half a second to spare. The cast comes before the factor kChannels, so
    // the ring holds whole frames.
    output->ring_.resize(static_cast<size_t>((kAheadSeconds + kLagSeconds + 0.5) * kSampleRate) * kChannels);
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = output.get();
    SDL_AudioSpec got{};
    // The last 0 allows no changes to the format: SDL converts for the hardware, and fill() can
    // count on 16-bit stereo at kSampleRate.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (output->device_ == 0) {
        error = std::string("cannot open the sound device: ") + SDL_GetError();
        return nullptr;
    }
    ++gOpenDevices;
    output->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    // SDL opens a device paused, so the callback gets sound to fill only from here on, with the
    // object set up.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

// Closing waits for a running callback, so closing_ first wakes a fill() that is waiting, and the
// mutex is released before the close: fill() needs it to finish. An object whose device never
// opened was not counted and leaves gOpenDevices alone.
AudioOutput::~AudioOutput() {
    if (device_ == 0) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    SDL_CloseAudioDevice(device_);
    --gOpenDevices;
}

void AudioOutput::callback(void* self, uint8_t* stream, int length) {
    static_cast<AudioOutput*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(length) / (sizeof(int16_t) * kChannels));
}

// Called with mutex_ held. With the limit at 1.0 and sound handed out until 0.99, 480 frames may
// go. A limit already passed gives 0, as a negative room must not be cast to size_t.
size_t AudioOutput::handable() const {
    if (!playing_) return 0;
    size_t frames = queuedFrames();
    if (limit_) {
        const double room = (*limit_ - handedUntil_) * kSampleRate;
        frames = std::min(frames, room > 0 ? static_cast<size_t>(std::llround(room)) : size_t{0});
    }
    return frames;
}

// Called with mutex_ held. The head and handedUntil_ move by the same frames, so the time where
// the queue ends stays as it was.
void AudioOutput::drop(size_t frames) {
    frames = std::min(frames, queuedFrames());
    head_ = (head_ + frames * kChannels) % ring_.size();
    count_ -= frames * kChannels;
    handedUntil_ += static_cast<double>(frames) / kSampleRate;
}

void AudioOutput::fill(int16_t* out, size_t frames) {
    std::unique_lock lock(mutex_);
    if (handable() == 0) {
        // Under a limit, or after the stream's end, an empty queue is expected and does not count
        // as starving.
        if (playing_ && !ended_ && !limit_ && queuedFrames() == 0) starved_ = true;
        changed_.wait_for(lock, std::chrono::duration<double>(kSilenceWaitSeconds),
                          [&] { return closing_ || handable() > 0; });
    }
    // Asked again, because the wait released the mutex and the queue, the limit or playing_ may
    // have changed meanwhile.
    const size_t n = closing_ ? 0 : std::min(frames, handable());
    for (size_t i = 0; i < n * kChannels; ++i) out[i] = muted_ ? 0 : ring_[(head_ + i) % ring_.size()];
    // Whatever the queue could not fill is silence: with 480 of 1024 frames there, the last 544
    // are zeroed.
    std::memset(out + n * kChannels, 0, (frames - n) * kChannels * sizeof(int16_t));
    if (n > 0) {
        drop(n);
        started_ = true;
        lastFrames_ = n;
        lastAt_ = std::chrono::steady_clock::now();
    } else {
        // With nothing handed out, clock() stands at handedUntil_.
        lastFrames_ = 0;
    }
    lock.unlock();
    changed_.notify_all();
}

// Playing, muting and the limit belong to the output, not to the stream, and carry over.
void AudioOutput::reset(double time) {
    {
        std::lock_guard lock(mutex_);
        head_ = count_ = 0;
        start_ = handedUntil_ = time;
        started_ = ended_ = starved_ = false;
        lastFrames_ = 0;
    }
    changed_.notify_all();
}

bool AudioOutput::write(const int16_t* samples, size_t frames, double time, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    if (time < start_) {
        // For a stream starting at 10.0, sound stamped 9.99 loses its first 480 frames.
        const auto skip = static_cast<size_t>(std::llround((start_ - time) * kSampleRate));
        if (skip >= frames) return true;
        samples += skip * kChannels;
        frames -= skip;
        time = start_;
    }
    // The stream's first sound sets where it begins (a stream may start late).
    if (!started_ && count_ == 0) handedUntil_ = std::max(start_, time);
    while (frames > 0) {
        // A device that lags behind the limit must not hold up the writer, so the lead is then
        // measured from the limit.
        const double base = limit_ ? std::max(handedUntil_, *limit_) : handedUntil_;
        const double roomSeconds = base + kAheadSeconds - queuedUntilLocked();
        const size_t room = std::min(ring_.size() / kChannels - queuedFrames(),
                                     roomSeconds > 0 ? static_cast<size_t>(roomSeconds * kSampleRate) : size_t{0});
        if (room == 0) {
            // Part of the sound may be queued already when this returns false. Setting `stop` does
            // not signal changed_, hence the short waits that look at it again.
            if (stop || closing_) return false;
            changed_.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        const size_t n = std::min(room, frames);
        const size_t tail = (head_ + count_) % ring_.size();
        for (size_t i = 0; i < n * kChannels; ++i) ring_[(tail + i) % ring_.size()] = samples[i];
        count_ += n * kChannels;
        samples += n * kChannels;
        frames -= n;
        starved_ = false;
        changed_.notify_all();
    }
    return true;
}

void AudioOutput::endOfStream() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

void AudioOutput::setPlaying(bool playing) {
    {
        std::lock_guard lock(mutex_);
        playing_ = playing;
        if (!playing) starved_ = false;
    }
    changed_.notify_all();
}

void AudioOutput::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

void AudioOutput::setLimit(std::optional<double> until) {
    {
        std::lock_guard lock(mutex_);
        limit_ = until;
        // With the limit at 10.0 and sound handed out until 7.5, half a second (24000 frames) is
        // dropped and handedUntil_ becomes 8.0.
        if (until && *until - kLagSeconds > handedUntil_)
            drop(static_cast<size_t>((*until - kLagSeconds - handedUntil_) * kSampleRate));
    }
    changed_.notify_all();
}

std::optional<double> AudioOutput::clock() const {
    std::lock_guard lock(mutex_);
    if (!started_) return std::nullopt;
    // The last sound handed out is being heard since it was handed out.
    const double last = static_cast<double>(lastFrames_) / kSampleRate;
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastAt_).count();
    // If 1024 frames (21.3 ms) ending at 5.0 were handed out 10 ms ago, 11.3 ms are still to be
    // heard and the clock says about 4.989. It stops at handedUntil_ until more is handed out.
    return handedUntil_ - std::max(0.0, last - since);
}

double AudioOutput::queuedUntil() const {
    std::lock_guard lock(mutex_);
    return queuedUntilLocked();
}

double AudioOutput::playedUntil() const {
    std::lock_guard lock(mutex_);
    return handedUntil_;
}

bool AudioOutput::isStarved() const {
    std::lock_guard lock(mutex_);
    return starved_;
}

bool AudioOutput::isDrained() const {
    std::lock_guard lock(mutex_);
    // An empty queue alone may only mean that the writer is late.
    return ended_ && count_ == 0;
}

bool AudioOutput::waitUntilQueued(double time, double realSeconds) {
    std::unique_lock lock(mutex_);
    // False when the time runs out first. The slack of a microsecond absorbs rounding in the
    // summed times and is far less than one frame (about 21 microseconds).
    return changed_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                             [&] { return ended_ || queuedUntilLocked() >= time - 1e-6; });
}

bool AudioOutput::waitUntilPlayed(double time, double realSeconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                             [&] { return (ended_ && count_ == 0) || handedUntil_ >= time - 1e-6; });
}

}  // namespace platform
