// The movie player's decoding against FFmpeg's own command line on the same
// streams in the same run: the demo service's test movie and tone (H.264 and
// AAC, 30 frames a second, 4-second segments) at 1280x720 and 1920x1080,
// served as HLS playlists by the loopback origin.
//
// - speed: MovieDecoder reading and decoding every packet (video with
//   libavcodec's frame threads, audio too), against `ffmpeg -i URL -f null -`
//   with its default threads (goal at 1080p: at least 0.9);
// - the RGBA path: one decoding thread with every picture converted to RGBA
//   (one kept scaler), against `ffmpeg -threads 1 -f null` (goal: at least
//   0.95);
// - memory: a play of the whole stream by the movie player in a process of
//   its own (the system clock, the sound through SDL's dummy driver, the
//   shown picture made into RGBA at every step), its peak resident memory
//   against ffmpeg's on the same stream (goal: at most 1.3 times).
//
// Needs the ffmpeg program (Debian package "ffmpeg") for the references;
// without it only the player's figures are printed.
//
//   bench_movie_decode [seconds=12] [rounds=3]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/Image.h"
#include "platform/media/MovieAudioDecoder.h"
#include "platform/media/MovieDecoder.h"
#include "platform/media/MoviePlayerController.h"
#include "tests/support/LoopbackOrigin.h"
#include "tools/bench/BenchMeasure.h"
#include "tools/demo/DemoVideo.h"

extern char** environ;

using namespace platform;

namespace {

// Frames decoded (every packet read, the sound decoded too), or -1 on a failure.
long decodeAll(const std::string& url, int threads, bool rgba) {
    std::string error;
    auto decoder = MovieDecoder::open(url, nullptr, error, threads);
    if (!decoder) {
        std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), error.c_str());
        return -1;
    }
    auto audio = decoder->makeAudioDecoder(error);
    MovieAudioDecoder::Samples samples;
    std::vector<MovieFrame> frames;
    long count = 0;
    for (bool end = false; !end;) {
        MoviePacket packet;
        const MovieDecoder::Status read = decoder->read(packet);
        if (read == MovieDecoder::Status::Failed) return -1;
        end = read == MovieDecoder::Status::EndOfStream;
        if (!end && packet.kind() == MoviePacket::Kind::Audio) {
            if (audio) audio->decode(&packet, samples);
            continue;
        }
        if (decoder->decodeVideo(end ? nullptr : &packet, frames) == MovieDecoder::Status::Failed) return -1;
        for (const MovieFrame& frame : frames) {
            if (rgba && frame.bitmap().width() != frame.width()) return -1;
            ++count;
        }
        frames.clear();
    }
    return count;
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// The peak resident memory of a running process so far (VmHWM), in MiB.
double peakOf(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atof(line + 6);
    std::fclose(status);
    return kib / 1024.0;
}

// Runs a program to its end: its real time and its peak resident memory.
// The peak is read from the process itself while it runs: the rusage of a
// child started by posix_spawn (a vfork) also counts the parent's own peak.
Run runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    Run run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    for (;;) {
        run.peakMiB = std::max(run.peakMiB, peakOf(pid));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return run;
        usleep(2000);
    }
    run.seconds = BenchMeasure::seconds(start);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

Run ffmpeg(const std::string& url, const std::string& threads) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
    if (!threads.empty()) args.insert(args.end(), {"-threads", threads});
    args.insert(args.end(), {"-i", url, "-f", "null", "-"});
    return runProgram(args);
}

// The child's part: the movie player plays the address to its end.
int play(const std::string& url) {
    RunLoop::main().adoptCurrentThread();
    auto player = MoviePlayerController::create();
    bool over = false;
    NotificationCenter::defaultCenter().addObserver(MoviePlayerController::kPlaybackDidFinishNotification, player.get(),
                                                    [&](const Notification& n) {
                                                        over = true;
                                                        const int reason = n.userInfo.value(MoviePlayerController::kFinishReasonUserInfoKey, -1);
                                                        if (reason != 0) {
                                                            std::fprintf(stderr, "the play ended with reason %d\n", reason);
                                                            std::exit(1);
                                                        }
                                                    });
    player->setContentURL(url);
    player->play();
    // The picture shown, as a drawing of the view would make it.
    Timer drawing = RunLoop::main().every(MoviePlayerController::kTickSeconds, [&] { player->currentImage(); });
    RunLoop::main().runUntil([&] { return over; }, 600);
    return over ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0) return play(argv[2]);
    const int seconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 12;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool haveFfmpeg = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
    test::LoopbackOrigin origin;
    struct Size {
        const char* name;
        int width, height;
    };
    for (const Size& size : {Size{"720p", 1280, 720}, Size{"1080p", 1920, 1080}}) {
        const int segments = (seconds + 3) / 4;
        demo::DemoVideo video(demo::DemoVideo::defaultCacheFolder() / "bench",
                              demo::DemoVideo::Format{size.width, size.height, 30, 4});
        auto stream = video.stream(std::string("bench-") + size.name + "-" + std::to_string(segments), "12345", segments, 4242);
        if (!stream) {
            std::fprintf(stderr, "the %s test movie could not be encoded\n", size.name);
            return 1;
        }
        const std::string prefix = std::string("/") + size.name + "/";
        origin.serve(prefix + "index.m3u8", stream->playlist(), "application/vnd.apple.mpegurl");
        for (size_t k = 0; k < stream->segmentBytes.size(); ++k)
            origin.serveFile(prefix + "seg" + std::to_string(k) + ".ts", stream->folder / ("seg" + std::to_string(k) + ".ts"),
                             "video/mp2t");
        const std::string url = origin.url(prefix + "index.m3u8");

        double threaded = 1e9, single = 1e9, ffDefault = 1e9, ffOne = 1e9;
        long frames = 0;
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            frames = decodeAll(url, 0, false);
            if (frames <= 0) return 1;
            threaded = std::min(threaded, BenchMeasure::seconds(start));
            start = std::chrono::steady_clock::now();
            if (decodeAll(url, 1, true) != frames) return 1;
            single = std::min(single, BenchMeasure::seconds(start));
            if (!haveFfmpeg) continue;
            const Run all = ffmpeg(url, ""), one = ffmpeg(url, "1");
            if (!all.ok || !one.ok) return 1;
            ffDefault = std::min(ffDefault, all.seconds);
            ffOne = std::min(ffOne, one.seconds);
        }
        std::printf("%s: %d segments of %.0f s, %ld frames, %.1f MiB\n", size.name, segments, stream->segmentSeconds, frames,
                    static_cast<double>(stream->totalBytes()) / (1024.0 * 1024.0));
        const auto fps = [&](double s) { return static_cast<double>(frames) / s; };
        std::printf("  decoding, frame threads: %.0f frames/s", fps(threaded));
        if (haveFfmpeg)
            std::printf("   ffmpeg (default threads) -f null: %.0f frames/s   ratio %.2f (goal at 1080p >= 0.9)", fps(ffDefault),
                        ffDefault / threaded);
        std::printf("\n  RGBA path, one thread: %.0f frames/s", fps(single));
        if (haveFfmpeg)
            std::printf("   ffmpeg -threads 1 -f null: %.0f frames/s   ratio %.2f (goal >= 0.95)", fps(ffOne), ffOne / single);
        std::printf("\n");
        // Memory: one play each, in processes of their own.
        const Run ours = runProgram({"/proc/self/exe", "--play", url});
        if (!ours.ok) {
            std::fprintf(stderr, "the %s play failed\n", size.name);
            return 1;
        }
        std::printf("  a play's peak memory: %.1f MiB (%.1f s)", ours.peakMiB, ours.seconds);
        if (haveFfmpeg) {
            const Run reference = ffmpeg(url, "");
            if (!reference.ok) return 1;
            std::printf("   ffmpeg -f null: %.1f MiB   ratio %.2f (goal <= 1.3)", reference.peakMiB,
                        ours.peakMiB / reference.peakMiB);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
