// DemoTransportStream: builds the packets of one transport-stream segment.
#include "tools/demo/DemoTransportStream.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr uint8_t kStreamType = 0x06;  // PES packets of private data
constexpr uint8_t kStreamId = 0xBD;    // private_stream_1
constexpr size_t kPayloadSize = DemoTransportStream::kPacketSize - 4;
// The largest PES packet length field, which bounds one segment's size.
constexpr int kMaxPackets = 300;

void putHeader(std::string& out, bool unitStart, uint16_t pid, bool adaptation, uint8_t continuity) {
    out.push_back(static_cast<char>(DemoTransportStream::kSyncByte));
    out.push_back(static_cast<char>((unitStart ? 0x40 : 0x00) | ((pid >> 8) & 0x1F)));
    out.push_back(static_cast<char>(pid & 0xFF));
    out.push_back(static_cast<char>((adaptation ? 0x30 : 0x10) | (continuity & 0x0F)));
}

// One packet holding a whole table section after its pointer field, the rest
// stuffed with 0xFF.
void putSection(std::string& out, uint16_t pid, uint8_t continuity, std::string section) {
    uint32_t crc = DemoTransportStream::crc32(section);
    for (int shift = 24; shift >= 0; shift -= 8) section.push_back(static_cast<char>((crc >> shift) & 0xFF));
    size_t start = out.size();
    putHeader(out, true, pid, false, continuity);
    out.push_back('\0');  // pointer field
    out += section;
    out.append(start + DemoTransportStream::kPacketSize - out.size(), static_cast<char>(0xFF));
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v & 0xFF));
    return s;
}

std::string patSection() {
    const uint16_t pmt = DemoTransportStream::kPmtPid;
    // table 0, section length 13, stream id 1, version 0 current, one program (1) on the PMT's PID.
    return bytes({0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE0 | (pmt >> 8), pmt & 0xFF});
}

std::string pmtSection() {
    const uint16_t es = DemoTransportStream::kStreamPid;
    // table 2, section length 18, program 1, PCR on the stream's PID, no program
    // descriptors, one stream without descriptors.
    return bytes({0x02, 0xB0, 0x12, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE0 | (es >> 8), es & 0xFF, 0xF0, 0x00,
                  kStreamType, 0xE0 | (es >> 8), es & 0xFF, 0xF0, 0x00});
}

void putTimestamp(std::string& out, uint64_t pts) {
    out.push_back(static_cast<char>(0x21 | ((pts >> 29) & 0x0E)));
    out.push_back(static_cast<char>((pts >> 22) & 0xFF));
    out.push_back(static_cast<char>(((pts >> 14) & 0xFE) | 0x01));
    out.push_back(static_cast<char>((pts >> 7) & 0xFF));
    out.push_back(static_cast<char>(((pts << 1) & 0xFE) | 0x01));
}

}  // namespace

uint32_t DemoTransportStream::crc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

std::string DemoTransportStream::segment(uint32_t seed, int index, double startSeconds, int packets) {
    packets = std::clamp(packets, 3, kMaxPackets);
    const int streamPackets = packets - 2;
    std::string out;
    out.reserve(static_cast<size_t>(packets) * kPacketSize);

    const auto tableContinuity = static_cast<uint8_t>(index & 0x0F);
    putSection(out, 0x0000, tableContinuity, patSection());
    putSection(out, kPmtPid, tableContinuity, pmtSection());

    // 90 kHz clock; the PTS a little after the PCR, as a muxer would write it.
    const double start = std::isfinite(startSeconds) && startSeconds > 0 ? startSeconds : 0.0;
    const uint64_t pcr = static_cast<uint64_t>(start * 90000.0) & 0x1FFFFFFFFull;
    const uint64_t pts = (pcr + 9000) & 0x1FFFFFFFFull;

    // The first stream packet carries an 8-byte adaptation field (the PCR), so
    // the PES packet fills the stream packets exactly.
    const size_t pesBytes = (kPayloadSize - 8) + kPayloadSize * static_cast<size_t>(streamPackets - 1);
    const size_t pesLength = pesBytes - 6;  // the bytes after the length field

    std::string pes;
    pes.reserve(pesBytes);
    pes += bytes({0x00, 0x00, 0x01, kStreamId, static_cast<int>(pesLength >> 8), static_cast<int>(pesLength)});
    pes += bytes({0x84, 0x80, 0x05});  // data aligned; a PTS only
    putTimestamp(pes, pts);
    uint32_t state = seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u;
    while (pes.size() < pesBytes) {
        state = state * 1664525u + 1013904223u;
        pes.push_back(static_cast<char>(state >> 24));
    }

    size_t offset = 0;
    for (int i = 0; i < streamPackets; ++i) {
        const bool first = i == 0;
        putHeader(out, first, kStreamPid, first, static_cast<uint8_t>(i));
        size_t room = kPayloadSize;
        if (first) {
            // Length 7: discontinuity (each segment starts the counters anew),
            // random access, PCR; then the PCR with 6 reserved bits and extension 0.
            out += bytes({0x07, 0xD0, static_cast<int>(pcr >> 25), static_cast<int>(pcr >> 17),
                          static_cast<int>(pcr >> 9), static_cast<int>(pcr >> 1),
                          static_cast<int>(((pcr & 1) << 7) | 0x7E), 0x00});
            room -= 8;
        }
        out.append(pes, offset, room);
        offset += room;
    }
    return out;
}

}  // namespace demo
