// MovieLoader: the demuxing, video and audio threads, the packet queues and
// the few decoded pictures.
#include "platform/media/MovieLoader.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/media/AudioOutput.h"
#include "platform/media/MovieAudioDecoder.h"
#include "platform/media/MovieDecoder.h"

namespace platform {

// Three threads share one mutex and one condition variable. demux() opens the stream and queues
// compressed packets, decodeVideo() turns them into a short queue of pictures, and decodeAudio()
// writes the sound to the attached output. Network reads and decoding run outside the lock; the
// queues, times and end flags change under it. The owner moves the playhead, which lets demux()
// read on and decodeVideo() discard passed pictures, and collects the due picture with
// takeFrameAt(). demux() and decodeVideo() call changed_ with the lock released, so it may call
// back into the loader.
MovieLoader::MovieLoader(std::string url, double startTime, std::function<void()> changed, double aheadSeconds)
    : changed_(std::move(changed)),
      ahead_(aheadSeconds),
      playhead_(startTime),
      videoReadUntil_(startTime),
      audioReadUntil_(startTime),
      decodedUntil_(-1) {
    // The threads start in the body, once the members they read have their initial values.
    demuxThread_ = std::thread([this, url = std::move(url), startTime]() mutable { demux(std::move(url), startTime); });
    videoThread_ = std::thread([this] { decodeVideo(); });
    audioThread_ = std::thread([this] { decodeAudio(); });
}

MovieLoader::~MovieLoader() {
    stop_ = true;
    wake_.notify_all();
    // Joining here keeps the members alive until the last thread has left them, and no changed_
    // call comes after it. A loading thread must not destroy the loader, as it would join itself.
    for (std::thread* t : {&demuxThread_, &videoThread_, &audioThread_})
        if (t->joinable()) t->join();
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

bool MovieLoader::hasAudio() const {
    std::lock_guard lock(mutex_);
    return hasAudio_;
}

// The caller holds mutex_, which is not recursive. With video read to 5.0, a delay of 0.5 and
// audio read to 4.2, the answer is min(4.5, 4.2) = 4.2.
double MovieLoader::readUntilLocked() const {
    // The last video packets read make pictures only once more follow them.
    const double video = readEnded_ ? videoReadUntil_ : videoReadUntil_ - pictureDelay_;
    return hasAudio_ ? std::min(video, audioReadUntil_) : video;
}

double MovieLoader::bufferedUntil() const {
    std::lock_guard lock(mutex_);
    // The estimate less the delay can lie behind pictures that are already decoded, hence the
    // maximum.
    return std::max(readUntilLocked(), decodedUntil_);
}

double MovieLoader::decodedUntil() const {
    std::lock_guard lock(mutex_);
    return decodedUntil_;
}

bool MovieLoader::isReadToTheEnd() const {
    std::lock_guard lock(mutex_);
    return readEnded_ && readError_.empty();
}

// Counts pictures from a millisecond before `seconds` on, so rounding does not exclude the one at
// that time. For 2.0, pictures at 2.00, 2.04 and 2.08 are enough.
bool MovieLoader::picturesReady(double seconds) const {
    std::lock_guard lock(mutex_);
    if (picturesOver_) return true;
    const auto ready = std::count_if(pictures_.begin(), pictures_.end(),
                                     [&](const MovieFrame& frame) { return frame.time() >= seconds - 1e-3; });
    return static_cast<size_t>(ready) >= kMaxPictures;
}

// Only the first call counts. A null output is accepted: the audio thread then decodes the packets
// and drops the sound, which keeps the queue moving.
void MovieLoader::attachAudio(std::shared_ptr<AudioOutput> output) {
    {
        std::lock_guard lock(mutex_);
        if (audioAttached_) return;
        audioAttached_ = true;
        audio_ = std::move(output);
    }
    wake_.notify_all();
}

void MovieLoader::setPlayhead(double seconds) {
    {
        std::lock_guard lock(mutex_);
        playhead_ = seconds;
    }
    // Both waits depend on the playhead: demux() may read further, and decodeVideo() may drop
    // pictures and decode new ones.
    wake_.notify_all();
}

std::optional<double> MovieLoader::firstBufferedTime() const {
    std::lock_guard lock(mutex_);
    if (pictures_.empty()) return std::nullopt;
    return pictures_.front().time();
}

std::optional<MovieFrame> MovieLoader::takeFrameAt(double seconds) {
    std::optional<MovieFrame> latest;
    {
        std::lock_guard lock(mutex_);
        // Later due pictures replace earlier ones: with 1.00, 1.04 and 1.08 held, asking for 1.05
        // discards 1.00, answers 1.04 and keeps 1.08.
        while (!pictures_.empty() && pictures_.front().time() <= seconds) {
            latest = std::move(pictures_.front());
            pictures_.pop_front();
        }
    }
    if (latest) wake_.notify_all();
    return latest;
}

// The caller holds mutex_.
bool MovieLoader::picturesCover(double seconds) const { return picturesOver_ || decodedUntil_ >= seconds; }

bool MovieLoader::waitUntilBuffered(double seconds, double realSeconds) {
    std::unique_lock lock(mutex_);
    // Raises the playhead, never lowers it; otherwise the threads could stay asleep at their
    // limits and the wait would run to its timeout.
    if (playhead_ < seconds) playhead_ = seconds;
    wake_.notify_all();
    wake_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] {
        return picturesCover(seconds) || phase_ == Phase::Failed;
    });
    // The wait also ends when the pictures are over, so the time is compared again: a stream that
    // ends before `seconds` gives false.
    return decodedUntil_ >= seconds;
}

void MovieLoader::demux(std::string url, double startTime) {
    std::string error;
    auto decoder = MovieDecoder::open(url, &stop_, error);
    // The reason is copied before reset() destroys the decoder that holds it.
    if (decoder && startTime > 0 && !decoder->seek(startTime)) error = decoder->lastError(), decoder.reset();
    std::unique_ptr<MovieAudioDecoder> audioDecoder;
    if (decoder && decoder->hasAudio()) {
        std::string audioError;
        audioDecoder = decoder->makeAudioDecoder(audioError);
    }
    // Taken before ownership moves to decoder_, which then stays set until the loader is
    // destroyed. It lets this thread read without the lock while the video thread decodes with the
    // same object.
    MovieDecoder* reader = decoder.get();
    {
        std::lock_guard lock(mutex_);
        if (!decoder) {
            phase_ = Phase::Failed;
            error_ = stop_ ? "stopped" : error;
            // Releases everyone who waits for a stream that will not come: the video thread and
            // waitUntilBuffered() see picturesOver_, and the audio thread leaves because the phase
            // is no longer Opening and hasAudio_ is false.
            picturesOver_ = readEnded_ = true;
        } else {
            phase_ = Phase::Open;
            duration_ = decoder->duration();
            server_ = decoder->serverAddress();
            // A stream whose sound cannot be decoded plays without it.
            hasAudio_ = audioDecoder != nullptr;
            audioDecoder_ = std::move(audioDecoder);
            pictureDelay_ = decoder->pictureDelaySeconds();
            decoder_ = std::move(decoder);
        }
    }
    wake_.notify_all();
    if (stop_) return;
    changed_();
    if (!reader) return;

    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // With the playhead at 10 and a look-ahead of 3, reading pauses once the stream read
            // least far reaches 13. The byte limit is tested before a read, so the queues can
            // exceed it by one packet.
            wake_.wait(lock, [&] { return stop_ || (packetBytes_ < kMaxPacketBytes && readUntilLocked() < playhead_ + ahead_); });
            if (stop_) return;
        }
        MoviePacket packet;
        const MovieDecoder::Status status = reader->read(packet);
        {
            std::lock_guard lock(mutex_);
            if (status == MovieDecoder::Status::Frame) {
                const bool video = packet.kind() == MoviePacket::Kind::Video;
                double& until = video ? videoReadUntil_ : audioReadUntil_;
                // A maximum, so a packet with an earlier time does not pull the mark back.
                until = std::max(until, packet.time());
                // Without an audio decoder nobody empties the audio queue; its bytes would stay in
                // packetBytes_ and finally block reading.
                if (video || hasAudio_) {
                    packetBytes_ += packet.size();
                    (video ? videoPackets_ : audioPackets_).push_back(std::move(packet));
                }
            } else {
                // Packets still queued are decoded first; the decoders act on this flag only when
                // their queue is empty.
                readEnded_ = true;
                if (status == MovieDecoder::Status::Failed) readError_ = stop_ ? "stopped" : reader->readError();
            }
        }
        wake_.notify_all();
        if (stop_) return;
        changed_();
        if (status != MovieDecoder::Status::Frame) return;
    }
}

void MovieLoader::decodeVideo() {
    MovieDecoder* decoder = nullptr;
    for (;;) {
        MoviePacket packet;
        bool end = false;
        {
            std::unique_lock lock(mutex_);
            // Pictures whose time has passed make room, all but the latest
            // (which may still be the one to show).
            auto ahead = [&] {
                while (pictures_.size() > 1 && pictures_[1].time() <= playhead_) pictures_.pop_front();
                // The picture being shown does not count. With the playhead at 1.05 and pictures
                // at 1.00, 1.04, 1.08 and 1.12, the first is dropped, 1.04 is the one shown, and
                // two are ahead, so one more packet is decoded.
                return pictures_.size() - (!pictures_.empty() && pictures_.front().time() <= playhead_ ? 1 : 0);
            };
            // Testing the condition also drops passed pictures, which is why it must run under the
            // lock. ahead() is reached only once decoder_ is set.
            wake_.wait(lock, [&] {
                return stop_ || picturesOver_ ||
                       (decoder_ && ahead() < kMaxPictures && (!videoPackets_.empty() || readEnded_));
            });
            if (stop_ || picturesOver_) return;
            decoder = decoder_.get();
            if (!videoPackets_.empty()) {
                packet = std::move(videoPackets_.front());
                videoPackets_.pop_front();
                packetBytes_ -= packet.size();
            } else {
                end = true;
            }
        }
        wake_.notify_all();
        std::vector<MovieFrame> frames;
        // One packet may complete no picture or several, so the picture queue can go beyond
        // kMaxPictures. At the end, nullptr is passed on each round until the decoder reports
        // EndOfStream.
        const MovieDecoder::Status status = decoder->decodeVideo(end ? nullptr : &packet, frames);
        {
            std::lock_guard lock(mutex_);
            for (MovieFrame& frame : frames) {
                decodedUntil_ = std::max(decodedUntil_, frame.time());
                pictures_.push_back(std::move(frame));
            }
            if (status == MovieDecoder::Status::Failed || (end && status == MovieDecoder::Status::EndOfStream)) {
                picturesOver_ = true;
                // After a full drain, readError_ tells a stream that broke off from one that
                // ended, so a read failure becomes Phase::Failed only when the pictures before the
                // break are out.
                const std::string why = status == MovieDecoder::Status::Failed ? decoder->decodeError() : readError_;
                phase_ = why.empty() ? Phase::Ended : Phase::Failed;
                error_ = stop_ ? "stopped" : why;
            }
        }
        wake_.notify_all();
        if (stop_) return;
        changed_();
    }
}

void MovieLoader::decodeAudio() {
    MovieAudioDecoder* decoder = nullptr;
    std::shared_ptr<AudioOutput> output;
    MovieAudioDecoder::Samples samples;
    for (;;) {
        MoviePacket packet;
        bool end = false;
        {
            std::unique_lock lock(mutex_);
            // Until an output is attached, audio packets stay queued and count towards the byte
            // limit. A stream opened without usable sound ends this thread.
            wake_.wait(lock, [&] {
                return stop_ || (phase_ != Phase::Opening && !hasAudio_) ||
                       (audioAttached_ && (!audioPackets_.empty() || readEnded_));
            });
            if (stop_ || !hasAudio_) return;
            decoder = audioDecoder_.get();
            output = audio_;
            if (!audioPackets_.empty()) {
                packet = std::move(audioPackets_.front());
                audioPackets_.pop_front();
                packetBytes_ -= packet.size();
            } else {
                end = true;
            }
        }
        wake_.notify_all();
        // The final nullptr call may still yield samples; they are written before endOfStream() is
        // announced.
        decoder->decode(end ? nullptr : &packet, samples);
        if (output && !samples.data.empty() && !output->write(samples.data.data(), samples.frames(), samples.time, stop_))
            return;
        if (end) {
            if (output) output->endOfStream();
            return;
        }
    }
}

}  // namespace platform
