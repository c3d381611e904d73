// MoviePacket: a reference to a demuxed packet.
#include "platform/media/MoviePacket.h"

#include <utility>

extern "C" {
#include <libavcodec/packet.h>
}

namespace platform {

// Owns one AVPacket: the constructor moves the caller's reference into a newly allocated packet,
// and moves pass the pointer on and leave the source null. If the allocation fails, packet_ stays
// null and size() answers 0.
MoviePacket::MoviePacket(AVPacket* packet, Kind kind, double time) : packet_(av_packet_alloc()), kind_(kind), time_(time) {
    if (packet_) av_packet_move_ref(packet_, packet);
}

MoviePacket::~MoviePacket() { av_packet_free(&packet_); }

MoviePacket::MoviePacket(MoviePacket&& other) noexcept
    : packet_(std::exchange(other.packet_, nullptr)), kind_(other.kind_), time_(other.time_) {}

MoviePacket& MoviePacket::operator=(MoviePacket&& other) noexcept {
    // Without this test a self-move would free the packet and lose it.
    if (this != &other) {
        av_packet_free(&packet_);
        packet_ = std::exchange(other.packet_, nullptr);
        kind_ = other.kind_;
        time_ = other.time_;
    }
    return *this;
}

size_t MoviePacket::size() const { return packet_ && packet_->size > 0 ? static_cast<size_t>(packet_->size) : 0; }

}  // namespace platform
