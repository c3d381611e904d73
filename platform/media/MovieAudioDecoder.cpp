// MovieAudioDecoder: libavcodec's audio decoder and a resampler to the output's format.
#include "platform/media/MovieAudioDecoder.h"

#include <cmath>

#include "platform/media/AudioOutput.h"
#include "platform/media/MoviePacket.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {
// A decoded stretch whose time lies further than this from where the last one
// ended starts the count anew (a gap or an overlap in the stream).
constexpr double kResyncSeconds = 0.1;
}  // namespace

// Owns the FFmpeg objects. The free functions accept null pointers, so a state that open() gave up
// on halfway is released the same way.
struct MovieAudioDecoder::State {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    double timeBase = 0;
    double startTime = 0;
    // Negative until the first sound has come out.
    double nextTime = -1;  // where the converted sound handed out so far ends
    bool drained = false;

    ~State() {
        swr_free(&swr);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

MovieAudioDecoder::MovieAudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, as the unique_ptr needs to delete it.
MovieAudioDecoder::~MovieAudioDecoder() = default;

std::unique_ptr<MovieAudioDecoder> MovieAudioDecoder::open(const AVCodecParameters* parameters, double timeBase,
                                                           double startTime, std::string& error) {
    const AVCodec* codec = parameters ? avcodec_find_decoder(parameters->codec_id) : nullptr;
    if (!codec) {
        error = "no decoder for the audio";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->codec = avcodec_alloc_context3(codec);
    state->frame = av_frame_alloc();
    if (!state->codec || !state->frame || avcodec_parameters_to_context(state->codec, parameters) < 0 ||
        avcodec_open2(state->codec, codec, nullptr) < 0) {
        error = "cannot open the audio decoder";
        return nullptr;
    }
    state->timeBase = timeBase;
    state->startTime = startTime;
    return std::unique_ptr<MovieAudioDecoder>(new MovieAudioDecoder(std::move(state)));
}

// One packet may yield no frame or several; all that come out are joined in `out`. Each call
// receives until the codec has no more to give, which leaves it ready to accept the next packet.
bool MovieAudioDecoder::decode(const MoviePacket* packet, Samples& out) {
    State& s = *state_;
    out.data.clear();
    // After the end has been drained, further calls succeed with an empty result.
    if (s.drained) return true;
    int rc = avcodec_send_packet(s.codec, packet ? packet->packet() : nullptr);
    if (rc < 0 && rc != AVERROR_EOF) return false;
    bool ok = true;
    while ((rc = avcodec_receive_frame(s.codec, s.frame)) == 0) {
        // The converter is made for the first frame's format, and anew when it changes.
        if (!s.swr || s.codec->sample_rate != s.frame->sample_rate) {
            swr_free(&s.swr);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&s.swr, &stereo, AV_SAMPLE_FMT_S16, AudioOutput::kSampleRate, &s.frame->ch_layout,
                                    static_cast<AVSampleFormat>(s.frame->format), s.frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(s.swr) < 0) {
                // Without a converter this frame is lost and the call returns false, but the loop
                // goes on emptying the codec, and the next frame tries to make a converter again.
                swr_free(&s.swr);
                av_frame_unref(s.frame);
                ok = false;
                continue;
            }
        }
        int64_t pts = s.frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = s.frame->pts;
        // A frame without any timestamp is taken to follow on from the sound before it.
        const double time = pts == AV_NOPTS_VALUE ? s.nextTime : static_cast<double>(pts) * s.timeBase - s.startTime;
        // The converter holds back a few samples: they are the start of what comes out now.
        const double held = static_cast<double>(swr_get_delay(s.swr, AudioOutput::kSampleRate)) / AudioOutput::kSampleRate;
        // An upper bound that counts the held samples too: the buffer grows to it, and shrinks
        // after the conversion to what was really made.
        const int room = swr_get_out_samples(s.swr, s.frame->nb_samples);
        const size_t before = out.data.size();
        out.data.resize(before + static_cast<size_t>(std::max(0, room)) * 2);
        // Taken after the resize, which may move the data. Interleaved output has one plane, so
        // one pointer is enough.
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data.data() + before);
        const int made = swr_convert(s.swr, &dst, room, const_cast<const uint8_t**>(s.frame->extended_data),
                                     s.frame->nb_samples);
        out.data.resize(before + static_cast<size_t>(std::max(0, made)) * 2);
        av_frame_unref(s.frame);
        if (made <= 0) continue;
        // Only the first sound of a call sets the time; later frames are appended behind it.
        if (before == 0) {
            const double start = std::max(0.0, time - held);
            // Small differences in the stamps are ignored, so stretches join without jitter: after
            // an end at 2.000, a start of 2.003 stays 2.000, while one of 2.500 is taken as it is.
            out.time = s.nextTime < 0 || std::fabs(start - s.nextTime) > kResyncSeconds ? start : s.nextTime;
        }
        // Counted from the start of `out` over all its frames, so a second frame in the same call
        // is not added twice: 1024 frames from 2.0 end at about 2.0213.
        s.nextTime = out.time + static_cast<double>(out.frames()) / AudioOutput::kSampleRate;
    }
    if (rc == AVERROR_EOF) s.drained = true;
    return ok;
}

}  // namespace platform
