// Transport-stream segments of the demo service: the MPEG-2 CRC, and the
// framing a demuxer checks (packet count, PIDs, continuity, PES start, PCR).
#include "tools/demo/DemoTransportStream.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

uint8_t byte(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }
uint16_t pid(const std::string& ts, size_t packet) {
    const size_t p = packet * DemoTransportStream::kPacketSize;
    return static_cast<uint16_t>(((byte(ts, p + 1) & 0x1F) << 8) | byte(ts, p + 2));
}

TEST(DemoTransportStream, CrcIsTheMpeg2Crc) {
    EXPECT_EQ(DemoTransportStream::crc32("123456789"), 0x0376E6E7u);
    EXPECT_EQ(DemoTransportStream::crc32(""), 0xFFFFFFFFu);
}

TEST(DemoTransportStream, SegmentIsOneProgramWithAContinuousTimedStream) {
    constexpr size_t n = DemoTransportStream::kPacketSize;
    struct Case {
        int packets;
        size_t expected;
    };
    for (Case c : {Case{20, 20}, Case{3, 3}, Case{1, 3}, Case{100000, 300}}) {
        SCOPED_TRACE(c.packets);
        const std::string ts = DemoTransportStream::segment(7, 2, 20.0, c.packets);
        ASSERT_EQ(ts.size(), c.expected * n);
        EXPECT_EQ(pid(ts, 0), 0x0000);
        EXPECT_EQ(pid(ts, 1), DemoTransportStream::kPmtPid);
        for (size_t k = 2; k < c.expected; ++k) {
            EXPECT_EQ(pid(ts, k), DemoTransportStream::kStreamPid);
            EXPECT_EQ(byte(ts, k * n + 3) & 0x0F, (k - 2) & 0x0F) << "continuity of packet " << k;
            EXPECT_EQ((byte(ts, k * n + 1) & 0x40) != 0, k == 2) << "only the first starts the PES packet";
        }
        // First stream packet: adaptation field with a PCR of 20 s (90 kHz), then the PES start code.
        const size_t first = 2 * n;
        ASSERT_EQ(byte(ts, first + 4), 7);
        EXPECT_TRUE(byte(ts, first + 5) & 0x10);
        const uint64_t pcr = (uint64_t(byte(ts, first + 6)) << 25) | (uint64_t(byte(ts, first + 7)) << 17) |
                             (uint64_t(byte(ts, first + 8)) << 9) | (uint64_t(byte(ts, first + 9)) << 1) |
                             (byte(ts, first + 10) >> 7);
        EXPECT_EQ(pcr, 20u * 90000u);
        EXPECT_EQ(ts.substr(first + 12, 3), std::string("\0\0\1", 3));
        // The PES length covers exactly the rest of the stream packets.
        const size_t pesLength = (byte(ts, first + 16) << 8) | byte(ts, first + 17);
        EXPECT_EQ(pesLength + 6, (n - 12) + (c.expected - 3) * (n - 4));
    }
    EXPECT_EQ(DemoTransportStream::segment(7, 2, 20.0, 20), DemoTransportStream::segment(7, 2, 20.0, 20));
    EXPECT_NE(DemoTransportStream::segment(7, 2, 20.0, 20), DemoTransportStream::segment(7, 3, 20.0, 20));
}

}  // namespace
}  // namespace demo
