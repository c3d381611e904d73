// The demo service's video: a small moving test picture (a coloured field, a
// bar sweeping across, a bouncing square, and the item's label with the
// running second drawn in large digits) and a tone, encoded as a real
// service's streams are: H.264 video and AAC audio (MPEG-2 and MP2 where
// FFmpeg has no H.264 or AAC encoder) in MPEG-TS segments of a few seconds,
// one key frame at the start of each, with timestamps that run on from
// segment to segment.
//
// A stream is made once per key and kept in the cache folder (one sub-folder
// per key, made under a temporary name and renamed into place), so later
// requests and later runs read the files. Each folder holds the segments
// seg0.ts, seg1.ts, ... and all.ts, their concatenation, which the byte-range
// playlist addresses. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace demo {

class DemoVideo {
public:
    struct Format {
        int width = 320;
        int height = 180;
        int framesPerSecond = 10;
        int segmentSeconds = 4;
        bool audio = true;           // the tone
        bool legacyCodecs = false;   // MPEG-2 and MP2 even where H.264 and AAC can be made
    };
    // One encoded stream.
    struct Stream {
        std::filesystem::path folder;
        std::vector<uint64_t> segmentBytes;  // seg0.ts, seg1.ts, ...
        double segmentSeconds = 0;
        uint64_t totalBytes() const;
        // The media playlist naming the segment files.
        std::string playlist() const;
        // The media playlist addressing the segments as byte ranges of all.ts.
        std::string byteRangePlaylist() const;
    };
    static constexpr const char* kAllSegmentsName = "all.ts";
    // The tone: a sine of this pitch and level (of full scale) on both channels.
    static constexpr double kToneHertz = 440;
    static constexpr double kToneLevel = 0.25;
    static constexpr int kToneSampleRate = 44100;

    explicit DemoVideo(std::filesystem::path cacheFolder);
    DemoVideo(std::filesystem::path cacheFolder, Format format);

    // The stream of `key` (a plain name: letters, digits, "_" and "-"): made
    // now when the cache does not hold it. `label` is drawn in the picture
    // (digits and "-" are drawn; other characters are left out). Nothing when
    // encoding or writing fails.
    std::shared_ptr<const Stream> stream(const std::string& key, const std::string& label, int segments,
                                         uint32_t seed);

    // Encodes a stream into `folder` (which must not exist yet). The reason
    // for a failure comes back in `error`.
    static bool encode(const std::filesystem::path& folder, const Format& format, const std::string& label,
                       int segments, uint32_t seed, std::string& error);

    // The default cache folder: "kelvaro-demo-video" in the system's temporary folder.
    static std::filesystem::path defaultCacheFolder();

private:
    std::shared_ptr<const Stream> load(const std::filesystem::path& folder, int segments) const;

    std::filesystem::path cache_;
    Format format_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Stream>> streams_;
};

}  // namespace demo
