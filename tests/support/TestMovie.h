// A small real movie for player tests: the demo service's test picture at
// 160x90 and 10 frames a second and its tone (H.264 and AAC, or MPEG-2 and
// MP2 with `legacyCodecs`; no sound without `audio`), in segments of
// `segmentSeconds`, encoded
// once (kept in the system's temporary folder between runs) and served by a
// loopback origin under "/NAME/": index.m3u8 (segment names), ranges.m3u8
// (byte ranges of all.ts), seg0.ts, seg1.ts, ... and all.ts. Header-only, for
// the test executables that link the demo service.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/LoopbackOrigin.h"
#include "tools/demo/DemoVideo.h"

namespace platform::test {

struct TestMovie {
    std::shared_ptr<const demo::DemoVideo::Stream> stream;
    std::string playlistURL;   // index.m3u8
    std::string rangesURL;     // ranges.m3u8
    std::string plainFileURL;  // all.ts
    std::string prefix;        // "/NAME/"

    double seconds() const { return stream ? stream->segmentSeconds * static_cast<double>(stream->segmentBytes.size()) : 0; }

    static TestMovie serve(LoopbackOrigin& origin, const std::string& name, int segments, int segmentSeconds = 1,
                           bool audio = true, bool legacyCodecs = false) {
        static const auto cache = demo::DemoVideo::defaultCacheFolder() / "tests";
        demo::DemoVideo video(cache, demo::DemoVideo::Format{160, 90, 10, segmentSeconds, audio, legacyCodecs});
        TestMovie movie;
        movie.stream = video.stream(name + "-" + std::to_string(segments), std::to_string(segments), segments,
                                    static_cast<uint32_t>(segments * 7919));
        EXPECT_TRUE(movie.stream) << "the test movie could not be encoded";
        if (!movie.stream) return movie;
        movie.prefix = "/" + name + "/";
        origin.serve(movie.prefix + "index.m3u8", movie.stream->playlist(), "application/vnd.apple.mpegurl");
        origin.serve(movie.prefix + "ranges.m3u8", movie.stream->byteRangePlaylist(), "application/vnd.apple.mpegurl");
        for (size_t k = 0; k < movie.stream->segmentBytes.size(); ++k) {
            const std::string segment = "seg" + std::to_string(k) + ".ts";
            origin.serveFile(movie.prefix + segment, movie.stream->folder / segment, "video/mp2t");
        }
        origin.serveFile(movie.prefix + "all.ts", movie.stream->folder / demo::DemoVideo::kAllSegmentsName, "video/mp2t");
        movie.playlistURL = origin.url(movie.prefix + "index.m3u8");
        movie.rangesURL = origin.url(movie.prefix + "ranges.m3u8");
        movie.plainFileURL = origin.url(movie.prefix + "all.ts");
        return movie;
    }
};

}  // namespace platform::test
