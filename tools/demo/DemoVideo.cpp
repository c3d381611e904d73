// DemoVideo: drawing the test picture, encoding it and caching the segments.
#include "tools/demo/DemoVideo.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace demo {

namespace {

namespace fs = std::filesystem;

// 5 x 7 glyphs for the digits and "-", one row per entry, bit 4 on the left.
constexpr std::array<std::array<uint8_t, 7>, 11> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
}};

// One colour, 8 bits a channel; it has no alpha because Canvas writes 255 for that itself.
struct Rgb {
    uint8_t r, g, b;
};

// An RGBA picture in memory, four bytes a pixel and rows packed without padding, so a row is
// exactly width * 4 bytes. encode() passes that stride to the scaler, and the two must stay in
// step.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h * 4, 255) {}
    void fill(int x, int y, int w, int h, Rgb c) {
        // Clipping to the canvas lets callers pass rectangles that stick out or lie wholly
        // outside, as the moving bar does at the right edge; only the part inside is written.
        for (int yy = std::max(0, y); yy < std::min(h_, y + h); ++yy)
            for (int xx = std::max(0, x); xx < std::min(w_, x + w); ++xx) {
                uint8_t* p = &pixels_[(static_cast<size_t>(yy) * w_ + xx) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    }
    // Draws the digits and "-" of the text, `scale` pixels per glyph dot.
    void text(const std::string& s, int x, int y, int scale, Rgb c) {
        for (char ch : s) {
            int glyph = ch == '-' ? 10 : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
            // A character without a glyph is skipped before x moves on, so it leaves no gap: "a-1"
            // draws the same as "-1".
            if (glyph < 0) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (kGlyphs[static_cast<size_t>(glyph)][static_cast<size_t>(row)] & (0x10 >> col))
                        fill(x + col * scale, y + row * scale, scale, scale, c);
            // Five columns of dots and one blank column make up a character cell.
            x += 6 * scale;
        }
    }
    const uint8_t* data() const { return pixels_.data(); }

private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

// Repaints the whole canvas for frame `index`, so one canvas serves every frame and nothing of the
// last one shows through. The picture depends on the arguments alone. The frame rate must be above
// zero, since it divides here.
void drawFrame(Canvas& canvas, const DemoVideo::Format& f, const std::string& label, uint32_t seed, int index) {
    // Each channel takes its own bits of the seed and lands in 60 to 179, which keeps the field
    // apart from the near-white bar and the dark label.
    const Rgb field{static_cast<uint8_t>(60 + seed % 120), static_cast<uint8_t>(60 + (seed >> 8) % 120),
                    static_cast<uint8_t>(60 + (seed >> 16) % 120)};
    canvas.fill(0, 0, f.width, f.height, field);
    const int frames = f.framesPerSecond * 4;
    // The bar crosses the picture once in four seconds: at 25 frames a second and a width of 640,
    // frame 50 puts it at 50 * 640 / 100 = 320.
    const int barX = (index % frames) * f.width / frames;
    canvas.fill(barX, 0, f.width / 16, f.height, {240, 240, 240});
    const int side = f.height / 5;
    const int span = f.height - side;
    // The square moves one pixel a frame, down and then up again. With a height of 360 the side is
    // 72 and the span 288: frame 288 is the lowest point, and frame 300 draws it at 576 - 300 =
    // 276.
    const int bounce = index % (2 * span);
    canvas.fill(f.width - side - 8, bounce < span ? bounce : 2 * span - bounce, side, side, {230, 60, 40});
    const int scale = std::max(1, f.height / 45);
    canvas.text(label, 8, 8, scale, {20, 20, 20});
    // Whole seconds since the start of the stream, not of the segment, at twice the label's scale.
    // The y is worked out from the bottom so that 8 pixels stay free below the digits.
    canvas.text(std::to_string(index / f.framesPerSecond), 8, f.height - 8 - 7 * scale * 2, scale * 2, {255, 255, 0});
}

std::string errorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// The muxer, load() and both playlists get the names from here, counted from 0; a playlist line
// therefore matches the file on disk.
std::string segmentName(size_t k) { return "seg" + std::to_string(k) + ".ts"; }


// The video encoder: H.264 (libx264) when there is one, else MPEG-2. One key
// frame (an IDR picture) opens every segment and none comes between.
AVCodecContext* openVideoEncoder(const DemoVideo::Format& f, std::string& name, std::string& error) {
    const int framesPerSegment = f.framesPerSecond * f.segmentSeconds;
    // With legacyCodecs the first candidate is null, so the loop skips it and goes straight to
    // MPEG-2.
    const AVCodec* h264 = f.legacyCodecs ? nullptr : avcodec_find_encoder_by_name("libx264");
    for (const AVCodec* codec : {h264, avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO)}) {
        if (!codec) continue;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c) continue;
        c->width = f.width;
        c->height = f.height;
        // One tick is one frame. encode() relies on this when it uses the frame number as pts and
        // compares packet times with frame counts.
        c->time_base = {1, f.framesPerSecond};
        c->framerate = {f.framesPerSecond, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = framesPerSegment;
        AVDictionary* options = nullptr;
        if (codec == h264) {
            c->keyint_min = framesPerSegment;
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "forced-idr", "1", 0);
            av_dict_set(&options, "x264-params", "scenecut=0:log=-1", 0);
        } else {
            // Without B-frames, packets leave in display order. The flag selects a fixed
            // quantiser, and global_quality gives its value in lambda units, hence the factor.
            c->max_b_frames = 0;
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * 10;
        }
        const int rc = avcodec_open2(c, codec, &options);
        // avcodec_open2 leaves the entries it did not use in the dictionary, so it is freed
        // whether or not the encoder opened.
        av_dict_free(&options);
        if (rc >= 0) {
            name = codec->name;
            return c;
        }
        error = "cannot open the encoder " + std::string(codec->name) + ": " + errorText(rc);
        avcodec_free_context(&c);
    }
    if (error.empty()) error = "no video encoder";
    return nullptr;
}

// The audio encoder: AAC when there is one, else MP2; stereo at 44.1 kHz.
AVCodecContext* openAudioEncoder(const DemoVideo::Format& f, std::string& name, std::string& error) {
    const AVCodec* aac = f.legacyCodecs ? nullptr : avcodec_find_encoder(AV_CODEC_ID_AAC);
    for (const AVCodec* codec : {aac, avcodec_find_encoder(AV_CODEC_ID_MP2)}) {
        if (!codec) continue;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c) continue;
        c->sample_rate = DemoVideo::kToneSampleRate;
        // One tick is one sample, so sample positions serve directly as timestamps in encode().
        c->time_base = {1, c->sample_rate};
        // AAC gets planar floats, one array a channel; MP2 gets interleaved 16-bit samples. The
        // tone loop in encode() handles just these two layouts, so another format here needs a
        // branch there.
        c->sample_fmt = codec == aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        c->bit_rate = codec == aac ? 96000 : 128000;
        av_channel_layout_default(&c->ch_layout, 2);
        const int rc = avcodec_open2(c, codec, nullptr);
        if (rc >= 0) {
            name = codec->name;
            return c;
        }
        error = "cannot open the encoder " + std::string(codec->name) + ": " + errorText(rc);
        avcodec_free_context(&c);
    }
    if (error.empty()) error = "no audio encoder";
    return nullptr;
}

// One encoded packet, the stream it belongs to and its decoding time.
struct Coded {
    AVPacket* packet;
    int stream;
    double dts;
};

// Writes every segment's packets through one MPEG-TS muxer into all.ts (so
// continuity counters and timestamps run on across segments), flushing at
// each segment's end and having the tables sent again at each start, then
// cuts all.ts into the segment files at those offsets.
bool muxSegments(const fs::path& folder, const std::vector<const AVCodecContext*>& codecs,
                 const std::vector<std::vector<Coded>>& segments, std::string& error) {
    const fs::path allPath = folder / DemoVideo::kAllSegmentsName;
    AVFormatContext* out = nullptr;
    int rc = avformat_alloc_output_context2(&out, nullptr, "mpegts", allPath.c_str());
    if (rc < 0 || !out) return error = "no muxer: " + errorText(rc), false;
    bool ok = true;
    for (const AVCodecContext* codec : codecs) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        ok = ok && stream && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
        // Only a proposal: writing the header may replace it with the muxer's own time base, which
        // is why packets are rescaled later from the codec's base to the stream's.
        if (ok) stream->time_base = codec->time_base;
    }
    if (ok && (rc = avio_open(&out->pb, allPath.c_str(), AVIO_FLAG_WRITE)) < 0) ok = false, error = errorText(rc);
    if (ok && (rc = avformat_write_header(out, nullptr)) < 0) ok = false, error = errorText(rc);
    std::vector<int64_t> ends;
    for (size_t k = 0; ok && k < segments.size(); ++k) {
        // The first segment gets its tables from the start of the stream; each later one needs
        // them again, or a player that begins there could not find the streams.
        if (k > 0) av_opt_set(out->priv_data, "mpegts_flags", "+resend_headers", 0);
        for (const Coded& coded : segments[k]) {
            // The rescaling and the stream index change the packet, so they are done on a clone
            // and the caller's packet keeps its own times.
            AVPacket* p = av_packet_clone(coded.packet);
            av_packet_rescale_ts(p, codecs[static_cast<size_t>(coded.stream)]->time_base,
                                 out->streams[coded.stream]->time_base);
            p->stream_index = coded.stream;
            if ((rc = av_write_frame(out, p)) < 0) ok = false, error = errorText(rc);
            av_packet_free(&p);
            if (!ok) break;
        }
        // A null packet makes the muxer write out what it still buffers. Without it, the end of
        // this segment's data would land after the offset noted below and so in the next file.
        if (ok && (rc = av_write_frame(out, nullptr)) < 0) ok = false, error = errorText(rc);
        avio_flush(out->pb);
        ends.push_back(avio_tell(out->pb));
    }
    if (ok && (rc = av_write_trailer(out)) < 0) ok = false, error = errorText(rc);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    if (!ok) return false;
    // The trailer may add packets: they belong to the last segment.
    std::error_code ec;
    // The loop above ran to its end if this is reached, so there is one offset for each segment.
    ends.back() = static_cast<int64_t>(fs::file_size(allPath, ec));
    std::ifstream all(allPath, std::ios::binary);
    int64_t start = 0;
    // Each segment runs from the previous end to its own. With ends 1880 and 4136 the first file
    // gets bytes 0 to 1879 and the second 2256 bytes from 1880 on, so the files joined together
    // equal all.ts.
    for (size_t k = 0; k < ends.size(); ++k) {
        std::string bytes(static_cast<size_t>(ends[k] - start), '\0');
        all.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream seg(folder / segmentName(k), std::ios::binary);
        seg.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A short read sets the fail state of `all`, so a truncated all.ts is caught here as well
        // as a failed write.
        if (!all || !seg) return error = "cannot write " + segmentName(k), false;
        start = ends[k];
    }
    return true;
}

}  // namespace

uint64_t DemoVideo::Stream::totalBytes() const {
    uint64_t total = 0;
    for (uint64_t b : segmentBytes) total += b;
    return total;
}

namespace {

// The head of a VOD media playlist, and one segment's duration line.
std::string playlistHead(int version, double segmentSeconds) {
    return "#EXTM3U\n#EXT-X-VERSION:" + std::to_string(version) + "\n#EXT-X-TARGETDURATION:" +
           std::to_string(static_cast<int>(segmentSeconds + 0.999)) +
           "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
}

std::string extinf(double segmentSeconds) {
    char line[64];
    std::snprintf(line, sizeof line, "#EXTINF:%.3f,\n", segmentSeconds);
    return line;
}

}  // namespace

// Lists the segments as separate files. Every one gets the same duration, as encode() fills each
// with the same number of frames.
std::string DemoVideo::Stream::playlist() const {
    std::string text = playlistHead(3, segmentSeconds);
    for (size_t k = 0; k < segmentBytes.size(); ++k) text += extinf(segmentSeconds) + segmentName(k) + "\n";
    return text + "#EXT-X-ENDLIST\n";
}

// Lists the same segments as ranges of the one file all.ts, in the form length@offset: sizes 1880
// and 2256 give 1880@0 and 2256@1880. The offsets hold because the segments lie in that file
// without gaps. Byte ranges need playlist version 4.
std::string DemoVideo::Stream::byteRangePlaylist() const {
    std::string text = playlistHead(4, segmentSeconds);
    uint64_t offset = 0;
    for (uint64_t bytes : segmentBytes) {
        text += extinf(segmentSeconds) + "#EXT-X-BYTERANGE:" + std::to_string(bytes) + "@" + std::to_string(offset) +
                "\n" + kAllSegmentsName + "\n";
        offset += bytes;
    }
    return text + "#EXT-X-ENDLIST\n";
}

DemoVideo::DemoVideo(fs::path cacheFolder) : DemoVideo(std::move(cacheFolder), Format()) {}

// Nothing is made on disk here; folders appear when stream() first has to encode.
DemoVideo::DemoVideo(fs::path cacheFolder, Format format) : cache_(std::move(cacheFolder)), format_(format) {}

fs::path DemoVideo::defaultCacheFolder() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : tmp) / "kelvaro-demo-video";
}

// Reads back a finished folder, or returns null if it is not complete for this segment count. It
// looks at sizes only, not at contents.
std::shared_ptr<const DemoVideo::Stream> DemoVideo::load(const fs::path& folder, int segments) const {
    auto stream = std::make_shared<Stream>();
    stream->folder = folder;
    stream->segmentSeconds = format_.segmentSeconds;
    std::error_code ec;
    for (int k = 0; k < segments; ++k) {
        const uintmax_t size = fs::file_size(folder / segmentName(static_cast<size_t>(k)), ec);
        if (ec || size == 0) return nullptr;
        stream->segmentBytes.push_back(size);
    }
    // The sum must match all.ts exactly. This also refuses a folder made with more segments than
    // asked for: the first files exist, but all.ts is larger than their total.
    if (fs::file_size(folder / kAllSegmentsName, ec) != stream->totalBytes() || ec) return nullptr;
    return stream;
}

// Looks in memory, then on disk, and encodes only when both fail. Null means a bad argument or a
// failed encoding; failures are not remembered, so the next call tries again.
std::shared_ptr<const DemoVideo::Stream> DemoVideo::stream(const std::string& key, const std::string& label,
                                                           int segments, uint32_t seed) {
    // The key becomes a folder name, so only characters that cannot form a path separator or ".."
    // are let through.
    if (key.empty() || key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
                           std::string::npos || segments <= 0)
        return nullptr;
    // Held during the encoding too: a second caller with the same key waits and then finds the
    // stream, but callers with other keys wait as well.
    std::lock_guard lock(mutex_);
    // The key alone decides. Label, segment count and seed are ignored once it is known, so a key
    // must stand for one set of them.
    if (auto it = streams_.find(key); it != streams_.end()) return it->second;
    // Each format has its own folder, for example 640x360-25fps-4s-tone-v4, so streams of
    // different formats do not meet under one key.
    const std::string formatName = std::to_string(format_.width) + "x" + std::to_string(format_.height) + "-" +
                                   std::to_string(format_.framesPerSecond) + "fps-" +
                                   std::to_string(format_.segmentSeconds) + "s" +
                                   (format_.legacyCodecs ? "-mpeg2" : "") + (format_.audio ? "-tone" : "") + "-v4";
    const fs::path folder = cache_ / formatName / key;
    auto stream = load(folder, segments);
    if (!stream) {
        std::error_code ec;
        // A folder is only ever renamed into place whole, so one that does
        // not load lost files since: it is made again.
        if (fs::exists(folder, ec)) fs::remove_all(folder, ec);
        fs::create_directories(folder.parent_path(), ec);
        std::ostringstream suffix;
        // Process and thread id keep two writers apart. The partial folder sits beside the final
        // one, so the rename stays within one file system.
        suffix << ".partial-" << ::getpid() << "-" << std::this_thread::get_id();
        fs::path partial = folder;
        partial += suffix.str();
        // encode() refuses a folder that already exists, so leftovers under the same name have to
        // go first.
        fs::remove_all(partial, ec);
        std::string error;
        // Another process (a test running beside this one) may have put its
        // copy there first; the rename then fails and that copy is read.
        if (encode(partial, format_, label, segments, seed, error)) fs::rename(partial, folder, ec);
        // After a successful rename there is nothing left to remove; after a failed encoding or a
        // lost race this clears the partial copy.
        fs::remove_all(partial, ec);
        stream = load(folder, segments);
    }
    if (stream) streams_[key] = stream;
    return stream;
}

// Encodes all the video, then all the audio, sorting packets into segments on the way, and hands
// them to muxSegments. All packets stay in memory until then, so memory grows with the length of
// the stream.
bool DemoVideo::encode(const fs::path& folder, const Format& f, const std::string& label, int segments,
                       uint32_t seed, std::string& error) {
    std::error_code ec;
    // create_directories also answers false for a folder that is already there, so `folder` must
    // be new.
    if (!fs::create_directories(folder, ec)) return error = "cannot make " + folder.string(), false;
    // Failures come back as values; the encoders' own reports stay quiet.
    av_log_set_level(AV_LOG_QUIET);
    std::string videoName, audioName;
    AVCodecContext* video = openVideoEncoder(f, videoName, error);
    if (!video) return false;
    AVCodecContext* audio = f.audio ? openAudioEncoder(f, audioName, error) : nullptr;
    if (f.audio && !audio) {
        avcodec_free_context(&video);
        return false;
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = video->pix_fmt;
    frame->width = f.width;
    frame->height = f.height;
    av_frame_get_buffer(frame, 0);
    SwsContext* sws = sws_getContext(f.width, f.height, AV_PIX_FMT_RGBA, f.width, f.height, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    const int framesPerSegment = f.framesPerSecond * f.segmentSeconds;
    const double totalSeconds = static_cast<double>(segments) * f.segmentSeconds;
    std::vector<std::vector<Coded>> packets(static_cast<size_t>(segments));
    AVPacket* packet = av_packet_alloc();
    bool ok = sws != nullptr;
    int rc = 0;
    // Video packets come in decoding order: each segment runs from the key
    // frame that opens it to the next one. Audio packets go by their time.
    int videoSegment = -1;
    // Takes every packet the encoder has ready and files it under its segment. It has to run after
    // each frame sent, since an encoder with a full output refuses further input.
    auto drain = [&](AVCodecContext* c, int stream) {
        while ((rc = avcodec_receive_packet(c, packet)) == 0) {
            if (stream == 1) {
                // The encoder's priming samples come before zero; the stream starts with them.
                packet->pts += c->initial_padding;
                // Both times move by the same amount, in samples: with a padding of 1024 the first
                // packet goes from -1024 to 0.
                packet->dts += c->initial_padding;
            }
            const double dts = static_cast<double>(packet->dts) * av_q2d(c->time_base);
            int k;
            if (stream == 0) {
                // A key frame opens the next segment only once its time has reached that segment's
                // start. At 100 frames a segment, the key frame at 0 moves the index from -1 to 0
                // and the one at 100 moves it to 1; one at 60 would stay in segment 0. The check
                // against `segments` keeps the index in range.
                if ((packet->flags & AV_PKT_FLAG_KEY) && videoSegment + 1 < segments &&
                    packet->pts >= static_cast<int64_t>(videoSegment + 1) * framesPerSegment)
                    ++videoSegment;
                k = std::max(0, videoSegment);
            } else {
                const double pts = static_cast<double>(packet->pts) * av_q2d(c->time_base);
                // Audio shifted by the padding can start at or after the end: with two segments of
                // 4 s, a packet at 8.01 s gives 2 and is clamped to 1.
                k = std::clamp(static_cast<int>(pts / f.segmentSeconds), 0, segments - 1);
            }
            packets[static_cast<size_t>(k)].push_back({av_packet_clone(packet), stream, dts});
            av_packet_unref(packet);
        }
        // "Send more" and "finished" are the two normal ends; any other code is an encoder failure
        // and stops the loops below.
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
    };
    Canvas canvas(f.width, f.height);
    for (int i = 0; ok && i < framesPerSegment * segments; ++i) {
        drawFrame(canvas, f, label, seed, i);
        // The encoder may still hold the buffer of an earlier frame. This gives the frame a new
        // one in that case, so that drawing does not alter a picture waiting to be encoded.
        av_frame_make_writable(frame);
        const uint8_t* src[1] = {canvas.data()};
        const int srcStride[1] = {f.width * 4};
        sws_scale(sws, src, srcStride, 0, f.height, frame->data, frame->linesize);
        frame->pts = i;
        // Asks for a key frame at each segment's start. The frame object is reused, so the type
        // has to be set back for the others.
        frame->pict_type = i % framesPerSegment == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        ok = avcodec_send_frame(video, frame) >= 0 && drain(video, 0);
    }
    // A null frame tells the encoder that the input has ended, which releases the pictures it was
    // holding back.
    if (ok) ok = avcodec_send_frame(video, nullptr) >= 0 && drain(video, 0);
    if (ok && audio) {
        // The tone: a sine of kToneHertz on both channels.
        AVFrame* samples = av_frame_alloc();
        samples->format = audio->sample_fmt;
        samples->nb_samples = audio->frame_size;
        samples->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout);
        ok = av_frame_get_buffer(samples, 0) >= 0;
        const int64_t total = static_cast<int64_t>(totalSeconds * audio->sample_rate);
        // Whole encoder frames are sent, the last filled up with silence. For 8 s at 44100 Hz and
        // 1024 samples a frame, total is 352800: the last frame starts at 352256 and holds 544
        // samples of tone and 480 zeros.
        for (int64_t at = 0; ok && at < total; at += audio->frame_size) {
            av_frame_make_writable(samples);
            samples->pts = at;
            for (int s = 0; s < audio->frame_size; ++s) {
                // The phase comes from the absolute sample position, so the sine runs on without a
                // click across frames and segments.
                const double value = at + s < total ? kToneLevel * std::sin(2 * M_PI * kToneHertz * static_cast<double>(at + s) /
                                                                            audio->sample_rate)
                                                    : 0.0;
                for (int ch = 0; ch < 2; ++ch) {
                    if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
                        reinterpret_cast<float*>(samples->data[ch])[s] = static_cast<float>(value);
                    else
                        reinterpret_cast<int16_t*>(samples->data[0])[2 * s + ch] = static_cast<int16_t>(value * 32767);
                }
            }
            ok = avcodec_send_frame(audio, samples) >= 0 && drain(audio, 1);
        }
        if (ok) ok = avcodec_send_frame(audio, nullptr) >= 0 && drain(audio, 1);
        av_frame_free(&samples);
    }
    if (!ok) error = "encoding failed";
    // Audio was appended after all the video, and the muxer writes packets in the order given, so
    // they are interleaved by decoding time here. The stable sort keeps video first when times are
    // equal.
    for (auto& list : packets)
        std::stable_sort(list.begin(), list.end(), [](const Coded& a, const Coded& b) { return a.dts < b.dts; });
    // This order fixes the stream numbers: 0 for video and 1 for audio, as drain() was told.
    std::vector<const AVCodecContext*> codecs{video};
    if (audio) codecs.push_back(audio);
    if (ok) ok = muxSegments(folder, codecs, packets, error);
    // Runs after failures too, since packets may have been collected before one. The codec
    // contexts go last because muxSegments reads their parameters and time bases.
    for (auto& list : packets)
        for (Coded& c : list) av_packet_free(&c.packet);
    av_packet_free(&packet);
    sws_freeContext(sws);
    av_frame_free(&frame);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    return ok;
}

}  // namespace demo
