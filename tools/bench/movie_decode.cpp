// Decoding speed of the movie player's decoder against FFmpeg's own command
// line on the same stream in the same run: the demo service's test movie
// (320x180, 10 frames a second, 4-second segments; `segments` of them)
// served as an HLS playlist by the loopback origin, demuxed and decoded to
// the end by MovieDecoder, then by `ffmpeg -i URL -f null -` (one decoding
// thread, as the player uses, and FFmpeg's default threads). Prints frames
// per second of each and their ratio (the player should reach 0.8 of
// FFmpeg). Needs the ffmpeg program (Debian package "ffmpeg") for the
// reference; without it only the player's figure is printed.
//
//   bench_movie_decode [segments=60] [rounds=3]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/MovieDecoder.h"
#include "tests/support/LoopbackOrigin.h"
#include "tools/demo/DemoVideo.h"

using namespace platform;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Frames decoded, or -1 on a failure.
long decodeAll(const std::string& url) {
    std::string error;
    auto decoder = MovieDecoder::open(url, nullptr, error);
    if (!decoder) {
        std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), error.c_str());
        return -1;
    }
    MovieFrame frame(nullptr, 0);
    long frames = 0;
    for (;;) {
        const MovieDecoder::Status status = decoder->next(frame);
        if (status == MovieDecoder::Status::Frame) ++frames;
        else if (status == MovieDecoder::Status::EndOfStream) return frames;
        else return -1;
    }
}

bool ffmpegRuns(const std::string& url, const std::string& threads) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -threads " + threads + " -i '" + url +
                                "' -f null - >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int segments = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    demo::DemoVideo video(demo::DemoVideo::defaultCacheFolder() / "bench");
    auto stream = video.stream("bench-" + std::to_string(segments), "12345", segments, 4242);
    if (!stream) {
        std::fprintf(stderr, "the test movie could not be encoded\n");
        return 1;
    }
    test::LoopbackOrigin origin;
    origin.serve("/b/index.m3u8", stream->playlist(), "application/vnd.apple.mpegurl");
    for (size_t k = 0; k < stream->segmentBytes.size(); ++k)
        origin.serveFile("/b/seg" + std::to_string(k) + ".ts", stream->folder / ("seg" + std::to_string(k) + ".ts"),
                         "video/mp2t");
    const std::string url = origin.url("/b/index.m3u8");
    const bool haveFfmpeg = std::system("ffmpeg -version >/dev/null 2>&1") == 0;

    double best = 1e9, bestOne = 1e9, bestDefault = 1e9;
    long frames = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        frames = decodeAll(url);
        if (frames <= 0) return 1;
        best = std::min(best, seconds(start));
        if (!haveFfmpeg) continue;
        start = std::chrono::steady_clock::now();
        if (!ffmpegRuns(url, "1")) return 1;
        bestOne = std::min(bestOne, seconds(start));
        start = std::chrono::steady_clock::now();
        if (!ffmpegRuns(url, "0")) return 1;
        bestDefault = std::min(bestDefault, seconds(start));
    }
    const double ours = static_cast<double>(frames) / best;
    std::printf("stream: %d segments of %.0f s, %ld frames, %.1f KiB\n", segments, stream->segmentSeconds, frames,
                static_cast<double>(stream->totalBytes()) / 1024.0);
    std::printf("player decoder: %.0f frames/s (best of %d)\n", ours, rounds);
    if (!haveFfmpeg) {
        std::printf("ffmpeg not installed: no reference\n");
        return 0;
    }
    const double one = static_cast<double>(frames) / bestOne, all = static_cast<double>(frames) / bestDefault;
    std::printf("ffmpeg -threads 1 -f null: %.0f frames/s   ratio %.2f\n", one, ours / one);
    std::printf("ffmpeg (default threads) -f null: %.0f frames/s   ratio %.2f\n", all, ours / all);
    return 0;
}
