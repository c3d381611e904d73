// One compressed packet of a movie's video or audio stream, as the demuxer
// read it, and the time it is decoded at (seconds from the start of the
// stream). The loader buffers the stream ahead as packets, which cost a
// fraction of the decoded pictures. Move-only; handed between threads, used by
// one at a time.
#pragma once

#include <cstddef>

struct AVPacket;

namespace platform {

class MoviePacket {
public:
    enum class Kind { Video, Audio };

    MoviePacket() = default;
    // Takes over the packet's reference (the packet is left blank).
    MoviePacket(AVPacket* packet, Kind kind, double time);
    ~MoviePacket();
    MoviePacket(MoviePacket&& other) noexcept;
    MoviePacket& operator=(MoviePacket&& other) noexcept;
    MoviePacket(const MoviePacket&) = delete;
    MoviePacket& operator=(const MoviePacket&) = delete;

    Kind kind() const { return kind_; }
    double time() const { return time_; }
    // The compressed bytes it holds.
    size_t size() const;
    const AVPacket* packet() const { return packet_; }

private:
    AVPacket* packet_ = nullptr;
    Kind kind_ = Kind::Video;
    double time_ = 0;
};

}  // namespace platform
