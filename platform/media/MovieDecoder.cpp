// MovieDecoder: FFmpeg's demuxer and video decoder behind a small pull interface.
#include "platform/media/MovieDecoder.h"

#include "platform/media/MovieAudioDecoder.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace platform {

namespace {

std::string errorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// "http://host:port/path" -> "host".
std::string hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    size_t start = scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        return close == std::string::npos ? authority : authority.substr(1, close - 1);
    }
    if (const size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    return authority;
}

bool isHttpAddress(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string head = lower(url.substr(0, 8));
    return (head.starts_with("http://") || head.starts_with("https://")) && !hostOf(url).empty();
}

// Opens every part of the movie through the demuxer's opener, noting the
// first that fails.
int openPart(AVFormatContext* format, AVIOContext** pb, const char* url, int flags, AVDictionary** options);

int interruptCallback(void* opaque) {
    auto* flag = static_cast<const std::atomic<bool>*>(opaque);
    return flag && flag->load() ? 1 : 0;
}

}  // namespace

struct MovieDecoder::State {
    // Set at opening, read by both halves.
    AVFormatContext* format = nullptr;
    int stream = -1;
    int audioStream = -1;
    double timeBase = 0;
    double startTime = 0;
    double holeSeconds = 0.5;
    double pictureDelay = 0;
    // The reading half: the demuxer's own opener, and the first part of the
    // movie (a segment) that could not be opened. The HLS demuxer skips such
    // a segment and plays on (and it may have read past it while probing,
    // so the packets before it still wait to be read): the play fails where
    // the video's timestamps jump over the hole, or at the end when nothing
    // follows it.
    AVPacket* packet = nullptr;
    int (*defaultOpen)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    std::string failedPart;
    double lastPacketTime = -1;
    bool readEnded = false;
    // The decoding half.
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    double dropBefore = -1;  // after a seek: pictures before this time are dropped
    bool draining = false;

    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

int openPart(AVFormatContext* format, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
    auto* state = static_cast<MovieDecoder::State*>(format->opaque);
    const int rc = state->defaultOpen(format, pb, url, flags, options);
    if (rc < 0 && state->failedPart.empty()) state->failedPart = std::string(url) + ": " + errorText(rc);
    return rc;
}

}  // namespace

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& url, const std::atomic<bool>* interrupt,
                                                 std::string& error, int threads) {
    if (!isHttpAddress(url)) {
        error = "only http and https addresses are played";
        return nullptr;
    }
    // Failures come back as values; FFmpeg's own messages stay quiet.
    av_log_set_level(AV_LOG_QUIET);
    auto state = std::make_unique<State>();
    state->format = avformat_alloc_context();
    if (!state->format) {
        error = "out of memory";
        return nullptr;
    }
    state->format->interrupt_callback = {interruptCallback, const_cast<std::atomic<bool>*>(interrupt)};
    state->format->opaque = state.get();
    state->defaultOpen = state->format->io_open;
    state->format->io_open = openPart;
    AVDictionary* options = nullptr;
    // The playlist's segments and keys are fetched over the web only.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    av_dict_set(&options, "rw_timeout", "15000000", 0);
    av_dict_set(&options, "reconnect", "0", 0);
    // The playlist's segments one after another: the next one is asked for
    // once the last is read, so a slow segment holds up only what follows it.
    av_dict_set(&options, "http_multiple", "0", 0);
    // The HLS demuxer probes each playlist's segments with a demuxer of its
    // own: half a second there too.
    av_dict_set(&options, "seg_format_options", "analyzeduration=500000", 0);
    int rc = avformat_open_input(&state->format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input frees the context on failure.
        state->format = nullptr;
        error = "cannot open: " + errorText(rc);
        return nullptr;
    }
    // Half a second of probing finds the streams' formats; more would read
    // (and wait for) segments far ahead before the first picture.
    state->format->max_analyze_duration = AV_TIME_BASE / 2;
    if ((rc = avformat_find_stream_info(state->format, nullptr)) < 0) {
        error = "cannot read the stream: " + errorText(rc);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (state->stream < 0 || !codec) {
        error = "no video in the stream";
        return nullptr;
    }
    const AVCodec* audioCodec = nullptr;
    state->audioStream = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, state->stream, &audioCodec, 0);
    if (state->audioStream < 0 || !audioCodec) state->audioStream = -1;
    // The demuxer may skip every other stream.
    for (unsigned i = 0; i < state->format->nb_streams; ++i)
        if (static_cast<int>(i) != state->stream && static_cast<int>(i) != state->audioStream)
            state->format->streams[i]->discard = AVDISCARD_ALL;
    AVStream* stream = state->format->streams[state->stream];
    state->codec = avcodec_alloc_context3(codec);
    if (!state->codec || avcodec_parameters_to_context(state->codec, stream->codecpar) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    state->codec->thread_count = std::max(0, threads);
    state->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if ((rc = avcodec_open2(state->codec, codec, nullptr)) < 0) {
        error = "cannot open the decoder: " + errorText(rc);
        return nullptr;
    }
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame) {
        error = "out of memory";
        return nullptr;
    }
    state->timeBase = av_q2d(stream->time_base);
    double frameSeconds = 0.04;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        frameSeconds = 1.0 / av_q2d(stream->avg_frame_rate);
        state->holeSeconds = std::max(0.5, 5.0 * frameSeconds);
    }
    // Frame threads hand out a picture once the threads after it have their packets.
    const int held = (state->codec->active_thread_type & FF_THREAD_FRAME) ? state->codec->thread_count - 1 : 0;
    state->pictureDelay = std::max(0, held + state->codec->has_b_frames) * frameSeconds;
    if (stream->start_time != AV_NOPTS_VALUE)
        state->startTime = static_cast<double>(stream->start_time) * state->timeBase;
    else if (state->format->start_time != AV_NOPTS_VALUE)
        state->startTime = static_cast<double>(state->format->start_time) / AV_TIME_BASE;
    auto decoder = std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
    decoder->server_ = hostOf(url);
    return decoder;
}

std::optional<double> MovieDecoder::duration() const {
    if (state_->format->duration == AV_NOPTS_VALUE || state_->format->duration <= 0) return std::nullopt;
    return static_cast<double>(state_->format->duration) / AV_TIME_BASE;
}

int MovieDecoder::width() const { return state_->codec->width; }
int MovieDecoder::height() const { return state_->codec->height; }
bool MovieDecoder::hasAudio() const { return state_->audioStream >= 0; }
double MovieDecoder::pictureDelaySeconds() const { return state_->pictureDelay; }

std::unique_ptr<MovieAudioDecoder> MovieDecoder::makeAudioDecoder(std::string& error) const {
    if (state_->audioStream < 0) {
        error = "no audio in the stream";
        return nullptr;
    }
    const AVStream* audio = state_->format->streams[state_->audioStream];
    return MovieAudioDecoder::open(audio->codecpar, av_q2d(audio->time_base), state_->startTime, error);
}

bool MovieDecoder::seek(double seconds) {
    if (!(seconds > 0)) return true;
    State& s = *state_;
    const auto target = static_cast<int64_t>((seconds + s.startTime) / s.timeBase);
    const int rc = av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        readError_ = "cannot seek: " + errorText(rc);
        return false;
    }
    avcodec_flush_buffers(s.codec);
    s.draining = false;
    s.lastPacketTime = -1;
    // Half a millisecond of slack: a frame stamped at the time itself counts.
    s.dropBefore = seconds - 0.0005;
    return true;
}

MovieDecoder::Status MovieDecoder::read(MoviePacket& out) {
    State& s = *state_;
    auto failedPart = [&] {
        readError_ = "cannot open " + s.failedPart;
        return Status::Failed;
    };
    if (s.readEnded) return s.failedPart.empty() ? Status::EndOfStream : failedPart();
    for (;;) {
        int rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) {
            s.readEnded = true;
            return s.failedPart.empty() ? Status::EndOfStream : failedPart();
        }
        if (rc < 0) {
            readError_ = "cannot read: " + errorText(rc);
            return Status::Failed;
        }
        const bool video = s.packet->stream_index == s.stream;
        if (!video && s.packet->stream_index != s.audioStream) {
            av_packet_unref(s.packet);
            continue;
        }
        const AVStream* stream = s.format->streams[s.packet->stream_index];
        const int64_t stamp = s.packet->dts != AV_NOPTS_VALUE ? s.packet->dts : s.packet->pts;
        double time = s.lastPacketTime >= 0 ? s.lastPacketTime : 0;
        if (stamp != AV_NOPTS_VALUE) time = static_cast<double>(stamp) * av_q2d(stream->time_base) - s.startTime;
        if (video && stamp != AV_NOPTS_VALUE) {
            const bool hole = s.lastPacketTime >= 0 && time - s.lastPacketTime > s.holeSeconds;
            s.lastPacketTime = time;
            if (hole && !s.failedPart.empty()) {
                av_packet_unref(s.packet);
                s.readEnded = true;
                return failedPart();
            }
        }
        out = MoviePacket(s.packet, video ? MoviePacket::Kind::Video : MoviePacket::Kind::Audio, std::max(0.0, time));
        return Status::Frame;
    }
}

MovieDecoder::Status MovieDecoder::decodeVideo(const MoviePacket* packet, std::vector<MovieFrame>& frames) {
    State& s = *state_;
    if (s.draining) return Status::EndOfStream;
    for (;;) {
        int rc = avcodec_send_packet(s.codec, packet ? packet->packet() : nullptr);
        const bool again = rc == AVERROR(EAGAIN);
        if (rc < 0 && !again && rc != AVERROR_EOF) {
            decodeError_ = "cannot decode: " + errorText(rc);
            return Status::Failed;
        }
        while ((rc = avcodec_receive_frame(s.codec, s.frame)) == 0) {
            int64_t pts = s.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = s.frame->pts;
            const double time = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * s.timeBase - s.startTime;
            if (s.dropBefore >= 0 && time < s.dropBefore) {
                av_frame_unref(s.frame);
                continue;
            }
            s.dropBefore = -1;
            frames.emplace_back(s.frame, std::max(0.0, time));
            av_frame_unref(s.frame);
        }
        if (rc == AVERROR_EOF) {
            s.draining = true;
            return Status::EndOfStream;
        }
        if (rc != AVERROR(EAGAIN)) {
            decodeError_ = "cannot decode: " + errorText(rc);
            return Status::Failed;
        }
        if (!again) return Status::Frame;
    }
}

MovieDecoder::Status MovieDecoder::next(MovieFrame& out) {
    std::vector<MovieFrame> frames;
    while (pending_.empty()) {
        if (nextEnd_) return *nextEnd_;
        MoviePacket packet;
        const Status status = read(packet);
        if (status == Status::Frame && packet.kind() != MoviePacket::Kind::Video) continue;
        // At the end (or where the stream breaks off) the pictures still in
        // the decoder come first.
        const Status decoded = decodeVideo(status == Status::Frame ? &packet : nullptr, frames);
        for (MovieFrame& frame : frames) pending_.push_back(std::move(frame));
        frames.clear();
        if (decoded == Status::Failed) nextEnd_ = Status::Failed;
        else if (status != Status::Frame) nextEnd_ = status;
        else if (decoded == Status::EndOfStream) nextEnd_ = Status::EndOfStream;
    }
    out = std::move(pending_.front());
    pending_.pop_front();
    return Status::Frame;
}

}  // namespace platform
