// MPEG transport-stream segments for the demo service's HLS items: whole
// 188-byte packets, each starting with the sync byte 0x47, beginning with a
// program association table and a program map table (both with their CRC-32)
// and followed by one PES packet of a private data stream carrying a PCR and a
// PTS. The payload bytes are filler: the stream is well framed, not a picture.
// Deterministic: the same seed and index always give the same bytes. Pure
// functions, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

class DemoTransportStream {
public:
    static constexpr size_t kPacketSize = 188;
    static constexpr uint8_t kSyncByte = 0x47;
    static constexpr uint16_t kPmtPid = 0x1000;
    static constexpr uint16_t kStreamPid = 0x0100;

    // The segment `index` of an item: `packets` packets in all (at least 3: the
    // two tables and one stream packet), timed from `startSeconds`.
    static std::string segment(uint32_t seed, int index, double startSeconds, int packets);

    // The MPEG-2 CRC-32 of a table section (polynomial 0x04C11DB7, initial
    // value all ones, no reflection). Over a section with its CRC appended it
    // answers 0.
    static uint32_t crc32(std::string_view bytes);
};

}  // namespace demo
