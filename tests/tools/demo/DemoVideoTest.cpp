// The demo service's streams as a real service's: H.264 video and AAC audio
// in MPEG-TS segments that each open with a key frame, MPEG-2 and MP2 when
// asked for the codecs FFmpeg always has, and no audio stream when there is
// no sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/demo/DemoVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The codec names of a segment's streams, and whether its first video packet is a key frame.
struct Probe {
    std::vector<std::string> codecs;
    bool opensWithKeyFrame = false;
};

Probe probe(const std::filesystem::path& file) {
    Probe result;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return result;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i)
            result.codecs.push_back(avcodec_get_name(format->streams[i]->codecpar->codec_id));
        AVPacket* packet = av_packet_alloc();
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE);
        while (av_read_frame(format, packet) >= 0) {
            const bool video = format->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            if (video) result.opensWithKeyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(packet);
            if (video) break;
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return result;
}

TEST(DemoVideo, EncodesH264AndAacOrTheLegacyCodecsInSegmentsThatOpenWithAKeyFrame) {
    const bool haveH264 = avcodec_find_encoder_by_name("libx264") != nullptr;
    struct Case {
        const char* what;
        bool audio;
        bool legacy;
        std::vector<std::string> codecs;
    };
    const std::vector<Case> cases = {
        {"as a service", true, false,
         haveH264 ? std::vector<std::string>{"h264", "aac"} : std::vector<std::string>{"mpeg2video", "mp2"}},
        {"legacy codecs", true, true, {"mpeg2video", "mp2"}},
        {"no sound", false, false, {haveH264 ? "h264" : "mpeg2video"}},
    };
    platform::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo::DemoVideo video(dir.path(), demo::DemoVideo::Format{160, 90, 10, 1, c.audio, c.legacy});
        auto stream = video.stream(c.legacy ? "legacy" : c.audio ? "service" : "silent", "7", 2, 7);
        ASSERT_TRUE(stream);
        for (const char* segment : {"seg0.ts", "seg1.ts"}) {
            const Probe p = probe(stream->folder / segment);
            EXPECT_EQ(p.codecs, c.codecs) << segment;
            EXPECT_TRUE(p.opensWithKeyFrame) << segment;
        }
    }
}

}  // namespace
