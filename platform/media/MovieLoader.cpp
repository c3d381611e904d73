// MovieLoader: the decoding thread and its bounded picture buffer.
#include "platform/media/MovieLoader.h"

#include <chrono>

#include "platform/media/MovieDecoder.h"

namespace platform {

MovieLoader::MovieLoader(std::string url, double startTime, std::function<void()> changed, double aheadSeconds)
    : changed_(std::move(changed)), ahead_(aheadSeconds), bufferedUntil_(startTime), playhead_(startTime) {
    thread_ = std::thread([this, url = std::move(url), startTime]() mutable { run(std::move(url), startTime); });
}

MovieLoader::~MovieLoader() {
    stop_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

MovieLoader::Phase MovieLoader::phase() const {
    std::lock_guard lock(mutex_);
    return phase_;
}

std::string MovieLoader::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::optional<double> MovieLoader::duration() const {
    std::lock_guard lock(mutex_);
    return duration_;
}

std::string MovieLoader::serverAddress() const {
    std::lock_guard lock(mutex_);
    return server_;
}

double MovieLoader::bufferedUntil() const {
    std::lock_guard lock(mutex_);
    return bufferedUntil_;
}

void MovieLoader::setPlayhead(double seconds) {
    {
        std::lock_guard lock(mutex_);
        playhead_ = seconds;
    }
    wake_.notify_all();
}

std::optional<double> MovieLoader::firstBufferedTime() const {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return std::nullopt;
    return frames_.front().time();
}

std::optional<MovieFrame> MovieLoader::takeFrameAt(double seconds) {
    std::optional<MovieFrame> latest;
    {
        std::lock_guard lock(mutex_);
        while (!frames_.empty() && frames_.front().time() <= seconds) {
            latest = std::move(frames_.front());
            frames_.pop_front();
        }
    }
    if (latest) wake_.notify_all();
    return latest;
}

bool MovieLoader::waitUntilBuffered(double seconds, double realSeconds) {
    std::unique_lock lock(mutex_);
    if (playhead_ < seconds) playhead_ = seconds;
    wake_.notify_all();
    wake_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] {
        return bufferedUntil_ >= seconds || phase_ == Phase::Ended || phase_ == Phase::Failed;
    });
    return bufferedUntil_ >= seconds;
}

void MovieLoader::run(std::string url, double startTime) {
    std::string error;
    auto decoder = MovieDecoder::open(url, &stop_, error);
    if (decoder && startTime > 0 && !decoder->seek(startTime)) error = decoder->lastError(), decoder.reset();
    {
        std::lock_guard lock(mutex_);
        if (!decoder) {
            phase_ = Phase::Failed;
            error_ = stop_ ? "stopped" : error;
        } else {
            phase_ = Phase::Open;
            duration_ = decoder->duration();
            server_ = decoder->serverAddress();
        }
    }
    wake_.notify_all();
    if (stop_) return;
    changed_();
    if (!decoder) return;

    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                return stop_ || (frames_.size() < kMaxFrames && bufferedUntil_ < playhead_ + ahead_);
            });
            if (stop_) return;
        }
        MovieFrame frame(nullptr, 0);
        const MovieDecoder::Status status = decoder->next(frame);
        {
            std::lock_guard lock(mutex_);
            if (status == MovieDecoder::Status::Frame) {
                bufferedUntil_ = std::max(bufferedUntil_, frame.time());
                frames_.push_back(std::move(frame));
            } else if (status == MovieDecoder::Status::EndOfStream) {
                phase_ = Phase::Ended;
            } else {
                phase_ = Phase::Failed;
                error_ = stop_ ? "stopped" : decoder->lastError();
            }
        }
        wake_.notify_all();
        if (stop_) return;
        changed_();
        if (status != MovieDecoder::Status::Frame) return;
    }
}

}  // namespace platform
