// Decodes a movie's audio stream with libavcodec and converts it with
// libswresample to the sound output's format (interleaved signed 16-bit
// stereo at AudioOutput::kSampleRate), with the time of each decoded stretch
// on the pictures' time line. Used by one thread at a time (the loader's
// audio thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecParameters;

namespace platform {

class MoviePacket;

class MovieAudioDecoder {
public:
    // A decoded stretch of sound: interleaved samples and the time of the first.
    struct Samples {
        double time = 0;
        std::vector<int16_t> data;
        size_t frames() const { return data.size() / 2; }
    };

    // A decoder for the stream's parameters; `timeBase` is the stream's, and
    // `startTime` the time (in seconds) that is zero on the pictures' line.
    static std::unique_ptr<MovieAudioDecoder> open(const AVCodecParameters* parameters, double timeBase,
                                                   double startTime, std::string& error);
    ~MovieAudioDecoder();
    MovieAudioDecoder(const MovieAudioDecoder&) = delete;
    MovieAudioDecoder& operator=(const MovieAudioDecoder&) = delete;

    // Decodes a packet (nullptr: the end, which drains the decoder) into
    // `out` (replaced; empty when the packet completed no sound). False when
    // the packet cannot be decoded; the sound goes on with the next one.
    bool decode(const MoviePacket* packet, Samples& out);

    struct State;

private:
    explicit MovieAudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
